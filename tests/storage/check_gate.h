#pragma once

// Holds every database integrity check back on its worker thread until the
// gate is opened or destroyed; used by the store's and the window's tests.

#include <condition_variable>
#include <mutex>

#include "storage/integrity_verdict.h"

namespace gewinnrechner {

class CheckGate {
public:
    CheckGate() {
        IntegrityVerdict::set_check_hook([this] {
            std::unique_lock lock(mutex_);
            ++arrived_;
            changed_.notify_all();
            changed_.wait(lock, [this] { return open_; });
        });
    }
    ~CheckGate() {
        open();
        IntegrityVerdict::set_check_hook({});
    }
    CheckGate(const CheckGate&) = delete;
    CheckGate& operator=(const CheckGate&) = delete;

    void open() {
        {
            const std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    // Waits until a check stands at the gate.
    void wait_for_arrival() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return arrived_ > 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    int arrived_ = 0;
};

}  // namespace gewinnrechner
