#pragma once
// Starting a program under test from outside, as a player's desktop does, and
// noticing its window: shared by the benchmarks that watch programs on an X
// server.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

namespace launch {

inline bool Exited(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

// The process that says it owns |window|, if it says.
inline std::optional<long> WindowPid(Display* display, Window window) {
    static const Atom netWmPid = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<long> pid;
    if (XGetWindowProperty(display, window, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data) == Success &&
        data != nullptr && items == 1 && format == 32) {
        pid = *reinterpret_cast<long*>(data);
    }
    if (data != nullptr) XFree(data);
    return pid;
}

// Starts |path| in |dir| on the display's own platform, after telling the X
// server that the windows mapped from now on are to be reported.
inline pid_t Start(Display* display, const std::string& dir, const std::string& path) {
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, True);  // forget the events of earlier runs
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        unsetenv("QT_QPA_PLATFORM");
        execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

// Waits until the child's top-level window is mapped, at most until |giveUp|.
inline Window WaitForMap(Display* display, pid_t child, std::chrono::steady_clock::time_point giveUp) {
    const int fd = ConnectionNumber(display);
    while (std::chrono::steady_clock::now() < giveUp) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != MapNotify || event.xmap.override_redirect) continue;
            const auto owner = WindowPid(display, event.xmap.window);
            if (!owner || *owner == child) return event.xmap.window;
        }
        if (Exited(child)) throw std::runtime_error("the program ended before its window appeared");
        pollfd wait{fd, POLLIN, 0};
        poll(&wait, 1, 5);
    }
    throw std::runtime_error("no window appeared");
}

}  // namespace launch
