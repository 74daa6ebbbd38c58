#pragma once

// Child processes of the fault tests: a program whose output the test reads
// while it runs and kills at a chosen moment, and a writer killed with
// SIGKILL in the middle of a commit. No mocks: real processes, real signals.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace gewinnrechner::child_processes {

// A started program and the reading end of the pipe on its standard output.
struct PipedChild {
    pid_t pid = -1;
    int output = -1;
};

// Starts `program` with `arguments`, its standard output on a pipe.
inline PipedChild start_with_piped_output(const std::string& program,
                                          const std::vector<std::string>& arguments) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(pipe_fds[1], STDOUT_FILENO);
        close(pipe_fds[0]);
        close(pipe_fds[1]);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(pipe_fds[1]);
    return {pid, pipe_fds[0]};
}

// Kills the child with SIGKILL (if it still runs) and waits for it; its wait
// status. The pipe stays open for what is left in it.
inline int kill_and_wait(const PipedChild& child) {
    kill(child.pid, SIGKILL);
    int status = 0;
    waitpid(child.pid, &status, 0);
    return status;
}

// A child opens the database, writes more than its page cache holds inside
// one transaction, so that changed pages reach the file before the commit,
// and is killed there with SIGKILL: the journal stays behind. `first_sql`
// runs first inside the transaction. Returns the child's wait status.
inline int kill_writer_inside_a_commit(const std::filesystem::path& database,
                                       const std::string& first_sql = "") {
    const pid_t writer = fork();
    if (writer < 0) throw std::runtime_error("fork failed");
    if (writer == 0) {
        try {
            SQLite::Database db(database.string(), SQLite::OPEN_READWRITE);
            db.exec("PRAGMA cache_size=5");
            db.exec("BEGIN IMMEDIATE");
            if (!first_sql.empty()) db.exec(first_sql);
            SQLite::Statement insert(db, "INSERT INTO settings (key, value) VALUES (?, ?)");
            for (int i = 0; i < 400; ++i) {
                insert.bind(1, "fremd_" + std::to_string(i));
                insert.bind(2, std::string(2000, 'x'));
                insert.exec();
                insert.reset();
            }
            // Killed with the transaction open: nothing rolls it back here.
            raise(SIGKILL);
        } catch (...) {
            _exit(3);
        }
        _exit(4);
    }
    int status = 0;
    if (waitpid(writer, &status, 0) != writer) throw std::runtime_error("waitpid failed");
    return status;
}

}  // namespace gewinnrechner::child_processes
