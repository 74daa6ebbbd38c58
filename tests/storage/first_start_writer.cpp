// Opens the store of a data directory once, as the program's start does, and
// exits: status 0 when the store opened, 1 with the error on standard error
// when it failed. The first-start crash test kills it (or lets its disk run
// full through the file-size limit it inherits) while it creates the file.
//
// Usage: storage_first_start_writer DATA_DIR

#include <cstdio>
#include <exception>
#include <filesystem>

#include "storage/repository.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DATA_DIR\n", argv[0]);
        return 2;
    }
    try {
        const gewinnrechner::AppRepository repository{std::filesystem::path(argv[1])};
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "storage_first_start_writer: %s\n", error.what());
        return 1;
    }
}
