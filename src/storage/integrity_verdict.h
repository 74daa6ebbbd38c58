#pragma once

// SQLite's integrity check of the database file, run on a worker thread of
// its own beside the program. Its verdict gates every write: a write waits
// for it (as long as the write would wait for a lock), and a file found
// damaged is never written to. The check starts at once, or, when its start
// is left to the program, once the program starts it (after its window is
// up) or something waits for the verdict, whichever comes first.

#include <SQLiteCpp/Exception.h>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

struct sqlite3;

namespace gewinnrechner {

// A write that found the check still running when its wait ended. It carries
// SQLite's code for a busy database, so that whoever retries a write held
// back by a lock retries this one too.
class IntegrityCheckPendingError : public SQLite::Exception {
public:
    IntegrityCheckPendingError();
};

// When the check of a file that needs no upgrade starts.
enum class CheckStart {
    AT_ONCE,
    // When start() is called or something waits for the verdict: the check
    // then does not compete with the program's start for the processor, the
    // memory and the file's pages.
    WHEN_ASKED,
};

class IntegrityVerdict {
public:
    enum class State { UNDECIDED, SOUND, REFUSED };

    // Waits without a limit of its own (a lock of another connection that
    // keeps the check out still ends the wait after the busy timeout).
    static constexpr std::chrono::milliseconds UNTIL_DECIDED = std::chrono::milliseconds::max();

    // The verdict of a file that needs no check now: just created, or just
    // checked on the start path.
    IntegrityVerdict();
    // Checks the file on a worker thread, started as `start` says.
    explicit IntegrityVerdict(std::filesystem::path database_path, CheckStart start = CheckStart::AT_ONCE);
    // Stops a check that still runs (SQLite interrupts it) and joins the
    // worker.
    ~IntegrityVerdict();
    IntegrityVerdict(const IntegrityVerdict&) = delete;
    IntegrityVerdict& operator=(const IntegrityVerdict&) = delete;

    // Starts the check unless it has started already or there is nothing to
    // check. Safe from any thread.
    void start() const;
    // Whether the check has started (or there was nothing to check).
    bool started() const;

    State state() const;
    // The error that refuses every write: DamagedDatabaseError, or SQLite's
    // error when the check could not read the file (disk I/O, ...). Null
    // unless the state is REFUSED.
    std::exception_ptr refusal() const;
    // How long the check took, from the worker's start to the verdict; absent
    // while undecided and for a verdict given without a check.
    std::optional<std::chrono::steady_clock::duration> check_duration() const;

    // Waits at most `max_wait` for the verdict, starting the check first;
    // the state then.
    State wait(std::chrono::milliseconds max_wait) const;

    // Returns once the file may be written; starts the check first. Throws
    // the refusal; throws IntegrityCheckPendingError when the check is still
    // running after `max_wait`, and SQLite's busy error when another
    // connection's lock kept the check from the file for the busy timeout
    // meanwhile.
    void require_sound(std::chrono::milliseconds max_wait) const;

    // For tests: runs on the worker thread before each attempt of a check
    // (an empty function: none). Lets a test hold the verdict back.
    static void set_check_hook(std::function<void()> hook);

private:
    void _start_locked() const;
    void _run(std::filesystem::path database_path);
    bool _stop_requested() const;
    void _decide(State state, std::exception_ptr refusal);

    // The check's connection, while open; the destructor interrupts it.
    friend struct VerdictConnectionWatcher;
    void _attach(sqlite3* connection);
    void _detach();

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    State state_ = State::UNDECIDED;
    std::exception_ptr refusal_;
    // Attempts that a lock of another connection ended, and the last one's error.
    int busy_attempts_ = 0;
    std::exception_ptr busy_error_;
    std::optional<std::chrono::steady_clock::duration> duration_;
    bool stop_ = false;
    sqlite3* active_connection_ = nullptr;
    // The file still to check, until the worker starts on it.
    mutable std::optional<std::filesystem::path> unchecked_path_;
    mutable std::thread worker_;
};

}  // namespace gewinnrechner
