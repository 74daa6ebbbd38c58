// Odd files where the database belongs: a named pipe, a folder, a socket,
// also behind a symlink or in place of a companion file, are refused before
// SQLite opens anything; an unfinished commit in a folder that allows no
// deleting fails with SQLite's delete error and leaves everything in place.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "child_processes.h"
#include "storage/database.h"
#include "storage/database_files.h"
#include "storage_test_support.h"

namespace gewinnrechner {
namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::StoreTest;

// Runs `body` in a child process and returns its exit status; a child that
// has not ended after `limit` is killed, and the status is then -1. A hang
// (a pipe opened for reading) thus fails the test instead of stopping it.
int run_in_child(const std::function<int()>& body, std::chrono::seconds limit = std::chrono::seconds(20)) {
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        int status = 99;
        try {
            status = body();
        } catch (...) {
            status = 98;
        }
        _exit(status);
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

void make_socket(const fs::path& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.string().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    close(fd);
}

class DatabaseFilesTest : public StoreTest {};

TEST_F(DatabaseFilesTest, AnythingButAPlainFileAtTheDatabaseOrACompanionPathIsRefusedUnopened) {
    const fs::path db = database_path();
    const fs::path journal = dir / "gewinnrechner.db-journal";
    struct Case {
        const char* name;
        std::function<void()> make;
        fs::path found;
        FileKind kind;
    };
    const Case cases[] = {
        {"a named pipe", [&] { ASSERT_EQ(mkfifo(db.c_str(), 0600), 0); }, db, FileKind::FIFO},
        {"a symlink to a named pipe",
         [&] {
             ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
             fs::create_symlink(dir / "pipe", db);
         },
         db, FileKind::FIFO},
        {"a folder", [&] { fs::create_directory(db); }, db, FileKind::DIRECTORY},
        {"a socket", [&] { make_socket(db); }, db, FileKind::SOCKET},
        {"a named pipe as the journal of a store",
         [&] {
             { const AppRepository store(dir.path()); }
             ASSERT_EQ(mkfifo(journal.c_str(), 0600), 0);
         },
         journal, FileKind::FIFO},
        {"a folder as the journal of a store",
         [&] {
             { const AppRepository store(dir.path()); }
             fs::create_directory(journal);
         },
         journal, FileKind::DIRECTORY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove_all(entry.path());
        c.make();
        // In a child: should the store open the pipe after all, the child
        // waits for good and is killed.
        const int status = run_in_child([&] {
            try {
                const AppRepository store(dir.path());
            } catch (const NotAPlainFileError& error) {
                if (error.path != c.found || error.database_path != db || error.kind != c.kind) return 2;
                if (error.getErrorCode() != SQLITE_CANTOPEN) return 3;
                return 0;
            } catch (...) {
                return 4;
            }
            return 1;
        });
        EXPECT_EQ(status, 0) << "-1: hung, 1: opened, 2: wrong file or kind, 3: wrong code, 4: other error";
        // Left where it was, as it was.
        EXPECT_NE(fs::status(c.found).type(), fs::file_type::regular);
        EXPECT_NE(fs::status(c.found).type(), fs::file_type::not_found);
    }
}

// Put in place while the program runs: the next operation is refused, and
// the pipe is not opened.
TEST_F(DatabaseFilesTest, APipePutInPlaceWhileTheStoreIsOpenIsRefusedByTheNextOperation) {
    const AppRepository store(dir.path());
    fs::rename(database_path(), dir / "weg.db");
    ASSERT_EQ(mkfifo(database_path().c_str(), 0600), 0);
    const int status = run_in_child([&] {
        try {
            store.list_presets();
        } catch (const NotAPlainFileError& error) {
            return error.kind == FileKind::FIFO ? 0 : 2;
        }
        return 1;
    });
    EXPECT_EQ(status, 0) << "-1: hung, 1: read, 2: wrong kind";
}

// A process killed in the middle of a commit leaves its journal; the next
// start must roll the commit back and delete the journal. In a folder that
// allows no deleting that fails with SQLite's delete error ("disk I/O error"),
// which the window explains as a folder's rights, not as a disk fault. The
// store runs as an unprivileged user, for whom the folder's mode counts.
TEST_F(DatabaseFilesTest, AnUnfinishedCommitInAFolderThatAllowsNoDeletingFailsWithTheDeleteError) {
    { const AppRepository store(dir.path()); }
    const int writer_status = child_processes::kill_writer_inside_a_commit(database_path());
    ASSERT_TRUE(WIFSIGNALED(writer_status));
    const fs::path journal = dir / "gewinnrechner.db-journal";
    ASSERT_TRUE(fs::exists(journal));

    // The user's own files in the user's own folder, which allows no changes.
    constexpr uid_t UNPRIVILEGED = 65534;
    const bool root = geteuid() == 0;
    if (root) {
        for (const fs::path& path : {dir.path(), database_path(), journal}) {
            ASSERT_EQ(chown(path.c_str(), UNPRIVILEGED, UNPRIVILEGED), 0);
        }
    }
    const std::string journal_before = read_file(journal);
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);

    const int status = run_in_child([&] {
        if (root && (setgid(UNPRIVILEGED) != 0 || setuid(UNPRIVILEGED) != 0)) return 5;
        try {
            const AppRepository store(dir.path());
        } catch (const SQLite::Exception& error) {
            return error.getExtendedErrorCode() == SQLITE_IOERR_DELETE ? 0 : 2;
        }
        return 1;
    });
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_EQ(status, 0) << "1: opened, 2: another error, 5: could not drop privileges";
    // The journal stays whole, so the rollback can still be finished.
    EXPECT_TRUE(fs::exists(journal));
    EXPECT_EQ(read_file(journal), journal_before);

    // Once the folder allows it, the next start finishes the rollback.
    const AppRepository store(dir.path());
    EXPECT_EQ(store.get_setting("fremd_0"), std::nullopt);
    EXPECT_FALSE(fs::exists(journal));
}

}  // namespace
}  // namespace gewinnrechner
