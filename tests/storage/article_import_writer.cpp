// Imports an article CSV file through the store and prints, flushed at once,
// the number of rows written so far inside the import's transaction, then
// "fertig" once the import has returned. The crash test kills it on the way.
//
// Usage: storage_article_import_writer DATA_DIR CSV_FILE

#include <cstdio>
#include <exception>
#include <filesystem>

#include "storage/article_store.h"

using namespace gewinnrechner;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DATA_DIR CSV_FILE\n", argv[0]);
        return 2;
    }
    try {
        const AppRepository repository{std::filesystem::path(argv[1])};
        const ArticleStore store(repository);
        const ArticleImportPreview preview = store.preview_import(argv[2]);
        store.commit_import(preview, [](int done, int) {
            std::printf("%d\n", done);
            std::fflush(stdout);
        });
        std::printf("fertig\n");
        std::fflush(stdout);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "storage_article_import_writer: %s\n", error.what());
        return 1;
    }
}
