// Exports the stored history of a data directory once, for the tests that
// kill an export at random moments or let it run into a full disk.
//
// Usage: storage_export_writer DATA_DIR TARGET [FILE_SIZE_LIMIT]
// With FILE_SIZE_LIMIT no file of this process may grow beyond that many
// bytes (RLIMIT_FSIZE), as on a full disk. Exit status 0 after a complete
// export, 3 when it failed with a file-system error, 1 for anything else.

#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "storage/repository.h"

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s DATA_DIR TARGET [FILE_SIZE_LIMIT]\n", argv[0]);
        return 2;
    }
    try {
        const gewinnrechner::AppRepository repository{std::filesystem::path(argv[1])};
        if (argc == 4) {
            // A write beyond the limit then fails with EFBIG instead of a signal.
            signal(SIGXFSZ, SIG_IGN);
            const rlim_t limit = std::stoull(argv[3]);
            const rlimit file_size{limit, limit};
            if (setrlimit(RLIMIT_FSIZE, &file_size) != 0) return 1;
        }
        repository.export_calculations_to_csv(argv[2]);
        return 0;
    } catch (const std::filesystem::filesystem_error& error) {
        std::fprintf(stderr, "storage_export_writer: %s\n", error.what());
        return 3;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "storage_export_writer: %s\n", error.what());
        return 1;
    }
}
