#include "storage/integrity_verdict.h"

#include <sqlite3.h>

#include <utility>

#include "storage/database.h"

namespace gewinnrechner {

namespace {

std::mutex hook_mutex;
std::function<void()> check_hook;

// Pause between two attempts when a lock of another connection kept the
// check out.
constexpr std::chrono::milliseconds BUSY_RETRY_PAUSE{100};
constexpr int BUSY_SLEEP_MS = 10;

bool is_busy(const SQLite::Exception& error) {
    const int code = error.getErrorCode() & 0xFF;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

}  // namespace

IntegrityCheckPendingError::IntegrityCheckPendingError()
    : SQLite::Exception("database check still running", SQLITE_BUSY) {}

// Makes the check's connections stoppable: SQLite's busy handler and its
// progress handler ask for the stop, and the destructor interrupts a
// statement that runs.
struct VerdictConnectionWatcher final : CheckConnectionWatcher {
    explicit VerdictConnectionWatcher(IntegrityVerdict& verdict) : verdict_(verdict) {}

    void opened(sqlite3* connection) override {
        sqlite3_busy_handler(connection, &VerdictConnectionWatcher::_busy, this);
        sqlite3_progress_handler(connection, 1000, &VerdictConnectionWatcher::_progress, this);
        verdict_._attach(connection);
    }
    void closing(sqlite3*) override { verdict_._detach(); }

private:
    // Waits for a lock like a connection with the busy timeout would, unless
    // the check is to stop.
    static int _busy(void* self, int attempts) {
        auto* watcher = static_cast<VerdictConnectionWatcher*>(self);
        if (watcher->verdict_._stop_requested()) return 0;
        if (attempts * BUSY_SLEEP_MS >= BUSY_TIMEOUT_MS) return 0;
        sqlite3_sleep(BUSY_SLEEP_MS);
        return 1;
    }
    static int _progress(void* self) {
        return static_cast<VerdictConnectionWatcher*>(self)->verdict_._stop_requested() ? 1 : 0;
    }

    IntegrityVerdict& verdict_;
};

IntegrityVerdict::IntegrityVerdict() : state_(State::SOUND) {}

IntegrityVerdict::IntegrityVerdict(std::filesystem::path database_path, CheckStart start)
    : unchecked_path_(std::move(database_path)) {
    if (start == CheckStart::AT_ONCE) this->start();
}

void IntegrityVerdict::start() const {
    const std::lock_guard lock(mutex_);
    _start_locked();
}

void IntegrityVerdict::_start_locked() const {
    if (!unchecked_path_ || stop_) return;
    // Starting is const, since waiting for the verdict starts the check; the
    // verdict itself is never a const object (its manager owns it). The
    // worker first asks for a stop under the mutex held here, so it waits
    // until the start is complete.
    auto* self = const_cast<IntegrityVerdict*>(this);
    worker_ = std::thread([self, path = std::move(*unchecked_path_)]() mutable { self->_run(std::move(path)); });
    unchecked_path_.reset();
}

bool IntegrityVerdict::started() const {
    const std::lock_guard lock(mutex_);
    return !unchecked_path_;
}

IntegrityVerdict::~IntegrityVerdict() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
        // Safe from another thread while the connection is open; the worker
        // detaches it under the same mutex before closing it.
        if (active_connection_ != nullptr) sqlite3_interrupt(active_connection_);
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void IntegrityVerdict::set_check_hook(std::function<void()> hook) {
    const std::lock_guard lock(hook_mutex);
    check_hook = std::move(hook);
}

IntegrityVerdict::State IntegrityVerdict::state() const {
    const std::lock_guard lock(mutex_);
    return state_;
}

std::exception_ptr IntegrityVerdict::refusal() const {
    const std::lock_guard lock(mutex_);
    return refusal_;
}

std::optional<std::chrono::steady_clock::duration> IntegrityVerdict::check_duration() const {
    const std::lock_guard lock(mutex_);
    return duration_;
}

IntegrityVerdict::State IntegrityVerdict::wait(std::chrono::milliseconds max_wait) const {
    std::unique_lock lock(mutex_);
    _start_locked();
    const auto decided = [this] { return state_ != State::UNDECIDED || stop_; };
    if (max_wait == UNTIL_DECIDED) {
        changed_.wait(lock, decided);
    } else {
        changed_.wait_for(lock, max_wait, decided);
    }
    return state_;
}

void IntegrityVerdict::require_sound(std::chrono::milliseconds max_wait) const {
    std::unique_lock lock(mutex_);
    _start_locked();
    const int busy_before = busy_attempts_;
    const auto done = [&] { return state_ != State::UNDECIDED || stop_ || busy_attempts_ != busy_before; };
    if (max_wait == UNTIL_DECIDED) {
        changed_.wait(lock, done);
    } else {
        changed_.wait_for(lock, max_wait, done);
    }
    switch (state_) {
        case State::SOUND:
            return;
        case State::REFUSED:
            std::rethrow_exception(refusal_);
        case State::UNDECIDED:
            if (busy_attempts_ != busy_before && busy_error_) std::rethrow_exception(busy_error_);
            throw IntegrityCheckPendingError();
    }
}

bool IntegrityVerdict::_stop_requested() const {
    const std::lock_guard lock(mutex_);
    return stop_;
}

void IntegrityVerdict::_attach(sqlite3* connection) {
    const std::lock_guard lock(mutex_);
    active_connection_ = connection;
    if (stop_) sqlite3_interrupt(connection);
}

void IntegrityVerdict::_detach() {
    const std::lock_guard lock(mutex_);
    active_connection_ = nullptr;
}

void IntegrityVerdict::_decide(State state, std::exception_ptr refusal) {
    {
        const std::lock_guard lock(mutex_);
        state_ = state;
        refusal_ = std::move(refusal);
    }
    changed_.notify_all();
}

void IntegrityVerdict::_run(std::filesystem::path database_path) {
    const auto started = std::chrono::steady_clock::now();
    VerdictConnectionWatcher watcher(*this);
    while (!_stop_requested()) {
        {
            std::function<void()> hook;
            {
                const std::lock_guard lock(hook_mutex);
                hook = check_hook;
            }
            if (hook) hook();
        }
        try {
            check_database_file(database_path, &watcher);
            {
                const std::lock_guard lock(mutex_);
                duration_ = std::chrono::steady_clock::now() - started;
            }
            _decide(State::SOUND, nullptr);
            return;
        } catch (const SQLite::Exception& error) {
            if (_stop_requested()) return;  // interrupted: no verdict
            if (!is_busy(error)) {
                {
                    const std::lock_guard lock(mutex_);
                    duration_ = std::chrono::steady_clock::now() - started;
                }
                _decide(State::REFUSED, std::current_exception());
                return;
            }
            // Another program holds the file locked: note it for the writes
            // that wait, and try again.
            {
                const std::lock_guard lock(mutex_);
                ++busy_attempts_;
                busy_error_ = std::current_exception();
            }
            changed_.notify_all();
        } catch (const std::exception&) {
            if (_stop_requested()) return;
            _decide(State::REFUSED, std::current_exception());
            return;
        }
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, BUSY_RETRY_PAUSE, [this] { return stop_; });
    }
}

}  // namespace gewinnrechner
