// The end that a POSIX desktop asks for: SIGTERM at a logout or a shutdown,
// SIGHUP when the terminal goes, SIGINT for Ctrl+C. The game ends as its
// "終了" does, with exit code 0.
#include "framework/qt/session.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>

namespace fw::qt {

namespace {

int signalPipe[2] = {-1, -1};
std::atomic<bool> loopRuns{false};
static_assert(std::atomic<bool>::is_always_lock_free, "read in a signal handler");

// How long the message loop has to take up an end signal. The main thread can
// be held inside a library that waits for the window system (a reply that
// never comes when the process has no file handle left, say); the end that
// was asked for comes all the same.
constexpr unsigned kSecondsToTakeTheEnd = 2;

[[noreturn]] void EndNow(int /*number*/) { ::_exit(0); }

// Only what is safe in a signal handler. Outside the message loop nothing of
// a game is under way (the start, or the end after the loop), and the main
// thread may be held inside a library that waits on the window system or the
// session bus: the process ends here and now, as the loop would have ended
// it. Inside the loop, one byte tells the loop, which ends the game.
void OnEndSignal(int number) {
    if (!loopRuns.load() || signalPipe[1] < 0) ::_exit(0);
    const int saved = errno;
    const char byte = static_cast<char>(number);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    ::alarm(kSecondsToTakeTheEnd);
    errno = saved;
}

}  // namespace

int CatchEndSignals() {
    if (signalPipe[0] >= 0) return signalPipe[0];
    // A write beyond the player's file-size limit fails with an error and is
    // reported and undone like one on a full disk; the signal would kill the
    // game halfway through it.
    ::signal(SIGXFSZ, SIG_IGN);
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) signalPipe[0] = signalPipe[1] = -1;
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    ::sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(number, &action, nullptr);
    action.sa_handler = EndNow;
    ::sigaction(SIGALRM, &action, nullptr);
    return signalPipe[0];
}

void SetLoopRuns(bool runs) { loopRuns.store(runs); }

bool TakeEndSignals(int fd) {
    // The loop has it; the game's own end takes its course.
    ::alarm(0);
    bool came = false;
    char bytes[16];
    while (::read(fd, bytes, sizeof bytes) > 0) came = true;
    return came;
}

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

}  // namespace fw::qt
