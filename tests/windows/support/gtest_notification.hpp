#pragma once

// GoogleTest's Notification for the win32 thread model, which has no std::mutex: read before
// GoogleTest's own headers (-include), in place of the one they would make of std::mutex. Only
// GoogleTest's thread helper uses it; the tests start no threads.

#define GTEST_HAS_NOTIFICATION_ 1

#include <atomic>

namespace testing::internal {

class Notification {
public:
    void Notify() { notified_.store(true); }
    void WaitForNotification() {
        while (!notified_.load()) {
        }
    }

private:
    std::atomic<bool> notified_{false};
};

}  // namespace testing::internal
