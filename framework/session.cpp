#include "framework/session.h"

#include <atomic>

#ifndef _WIN32
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#endif

namespace fw {

namespace {
std::atomic<bool> ending{false};
}  // namespace

bool SessionEnding() { return ending.load(); }

void BeginSessionEnd() { ending.store(true); }

void ThrowIfSessionEnding() {
    if (SessionEnding()) throw SessionEnded{};
}

#ifndef _WIN32

void KeepOffAbsentSessionBus() {
    if (::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr) return;
    // The library finds the user's bus here by itself, and starts one of its
    // own only when there is none.
    if (const char* runtime = ::getenv("XDG_RUNTIME_DIR")) {
        struct stat info {};
        if (::stat((std::string(runtime) + "/bus").c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) return;
    }
    // An address of no known kind: every connection fails at once, and the
    // game goes on without the bus, as it does on a desktop that has none.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

namespace {

int signalPipe[2] = {-1, -1};

// Only what is safe in a signal handler: one write, errno kept.
void OnEndSignal(int number) {
    const int saved = errno;
    const char byte = static_cast<char>(number);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

int CatchEndSignals() {
    if (signalPipe[0] >= 0) return signalPipe[0];
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        signalPipe[0] = signalPipe[1] = -1;
        return -1;
    }
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    ::sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(number, &action, nullptr);
    return signalPipe[0];
}

void TakeEndSignals(int fd) {
    char bytes[16];
    while (::read(fd, bytes, sizeof bytes) > 0) {
    }
    BeginSessionEnd();
}

#endif

}  // namespace fw
