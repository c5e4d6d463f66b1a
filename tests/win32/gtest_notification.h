#pragma once
// GoogleTest's Notification, the start signal it hands to threads of its
// own, is built on std::mutex and std::condition_variable, which the
// compiler's win32 thread flavour lacks. This one waits on an atomic flag
// instead; no test of the game starts GoogleTest's threads, so it only lets
// GoogleTest build. Included ahead of GoogleTest and every test source in the
// Windows build only; <windows.h> stays out, as in posix_shim.h.
#include <atomic>

extern "C" __declspec(dllimport) int __stdcall SwitchToThread(void);

namespace testing::internal {

class Notification {
public:
    Notification() = default;
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    void Notify() { notified_ = true; }
    void WaitForNotification() {
        while (!notified_) ::SwitchToThread();
    }

private:
    std::atomic<bool> notified_{false};
};

}  // namespace testing::internal

#define GTEST_HAS_NOTIFICATION_ 1
