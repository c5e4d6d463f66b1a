// Start-up time and peak memory of whole programs, seen from outside as a
// player sees them: on an X server, from the moment the process is started
// until its window is mapped and shows its first scene, and for memory also
// through a round of clicks on the play button. The programs under test need
// no hook: the first paint is noticed by reading back two pixels of the
// client area until they carry the first scene's silver.
//
//   bench_startup [--runs N] [--memory-runs M] [--clicks K] [--dir D] [--goals S,F,C]
//                 measured=program yardstick=program [session-yardstick=program]
//
// --goals gives the ratios the measured program must not exceed: start-up to
// the mapped window and to the first scene, memory at the first scene and
// memory over the clicks; 0 for none (default 1.05,0,1.1).
//
// A third program, when given, stands in for the yardstick in the rounds
// with clicks: a bare window that plays the game's sound in the same way, so
// that what the sound system costs is on both sides of that ratio.
// N rounds time the start alone; M rounds (memory varies far less) add the
// clicks. Each round starts both programs once, in an order that alternates
// from round to round, so that both see the same machine load, and a ratio
// is taken within each round: the table gives the median of those ratios.
// The first start-up round warms the file cache and is not counted. Prints
// rows of a Markdown table (figure, measured, yardstick, ratio, goal, met) on
// stdout and one line per start on stderr.
#include "launch.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr unsigned long kSceneSilver = 0xC0C0C0;
constexpr int kClientWidth = 189;
constexpr int kClientHeight = 120;
// Centre of the play button in the client area.
constexpr int kButtonX = 104 + 65 / 2;
constexpr int kButtonY = 56 + 57 / 2;
constexpr auto kGiveUp = 20s;

struct Program {
    std::string label;
    std::string path;
};

struct Start {
    double mappedMs = 0;
    double paintedMs = 0;
    double cpuMs = 0;       // CPU time of all the program's threads until its first scene
    long firstSceneKb = 0;  // peak resident memory when the first scene is on screen
    long sessionKb = 0;     // peak resident memory over the whole run, clicks included
};

double MsSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// A window that vanishes between two requests is no reason to stop measuring.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

long PeakResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

// Time on a CPU, summed over the process's threads: unlike the wall clock it
// does not grow when other programs hold the cores.
double CpuMs(pid_t pid) {
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    double ns = 0;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream schedstat(task.path() / "schedstat");
        double onCpu = 0;
        if (schedstat >> onCpu) ns += onCpu;
    }
    return ns / 1e6;
}

unsigned long PixelAt(Display* display, Window window, int x, int y) {
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return 0;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

void RunAndWait(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
}

Start StartOnce(Display* display, const Program& program, const std::string& dir, int clicks) {
    const Window root = DefaultRootWindow(display);
    const auto t0 = Clock::now();
    const pid_t child = launch::Start(display, dir, program.path);

    Start result;
    try {
        const Window window = launch::WaitForMap(display, child, t0 + kGiveUp);
        result.mappedMs = MsSince(t0);

        XWindowAttributes attributes{};
        XGetWindowAttributes(display, window, &attributes);
        // Under Wine with no window manager the X window holds the frame too,
        // the same border on the left, the right and below the client area.
        const int border = std::max(0, (attributes.width - kClientWidth) / 2);
        const int clientTop = attributes.height - border - kClientHeight;
        // Two far corners of the client area: Qt puts a window's first frame
        // on screen in one piece, so both change together.
        for (;;) {
            if (PixelAt(display, window, border + 1, clientTop + 1) == kSceneSilver &&
                PixelAt(display, window, attributes.width - border - 2, attributes.height - border - 2) ==
                    kSceneSilver) {
                break;
            }
            if (Clock::now() - t0 > kGiveUp) throw std::runtime_error("the first scene never showed");
            if (launch::Exited(child)) throw std::runtime_error("the program ended before its first scene");
            std::this_thread::sleep_for(200us);
        }
        result.paintedMs = MsSince(t0);
        result.cpuMs = CpuMs(child);
        result.firstSceneKb = PeakResidentKb(child);

        if (clicks > 0) {
            // Let work that was put off until after the first frame finish,
            // then play a round the way a player does.
            std::this_thread::sleep_for(500ms);
            int x = 0, y = 0;
            Window unused;
            XTranslateCoordinates(display, window, root, border + kButtonX, clientTop + kButtonY, &x, &y, &unused);
            // A --sync move waits for the pointer to move, for ever when it
            // stands there already: it is first moved off the spot.
            RunAndWait({"xdotool", "mousemove", std::to_string(x + 40), std::to_string(y + 40)});
            RunAndWait({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "--repeat",
                        std::to_string(clicks), "--delay", "30", "1"});
            std::this_thread::sleep_for(500ms);
        }
    } catch (...) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        throw;
    }

    // A program that does not end on SIGTERM within two seconds is killed.
    kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    const auto stopAsked = Clock::now();
    while (wait4(child, &status, WNOHANG, &usage) == 0) {
        if (Clock::now() - stopAsked > 2s) {
            kill(child, SIGKILL);
            wait4(child, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(10ms);
    }
    result.sessionKb = usage.ru_maxrss;
    return result;
}

template <class Get>
std::vector<double> Column(const std::vector<Start>& starts, Get get) {
    std::vector<double> values;
    for (const auto& s : starts) values.push_back(get(s));
    std::sort(values.begin(), values.end());
    return values;
}

double Quantile(const std::vector<double>& sorted, double q) {
    return sorted[static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1) + 0.5)];
}

// The median over the rounds of the measured program's figure divided by the
// yardstick's in the same round.
template <class Get>
double PairedRatio(const std::vector<Start>& a, const std::vector<Start>& b, Get get) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) ratios.push_back(get(a[i]) / get(b[i]));
    std::sort(ratios.begin(), ratios.end());
    return Quantile(ratios, 0.5);
}

// The goals, each a ratio the measured program must not exceed; 0 for none.
struct Goals {
    double start = 1.05;
    double firstScene = 0;
    double session = 1.1;
};

void Row(const std::string& figure, const std::string& a, const std::string& b, double ratio, double goal = 0) {
    char goalText[32] = "";
    if (goal > 0) std::snprintf(goalText, sizeof goalText, "≤ %g", goal);
    std::printf("| %s | %s | %s | %.2f | %s | %s |\n", figure.c_str(), a.c_str(), b.c_str(), ratio, goalText,
                goal <= 0 ? "" : ratio <= goal ? "yes" : "**no**");
}

std::string Fmt(const char* format, double a, double b = 0, double c = 0) {
    char text[128];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 30;
    int memoryRuns = 5;
    int clicks = 29;
    std::string dir = ".";
    Goals goals;
    std::vector<Program> programs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--memory-runs" && i + 1 < argc) memoryRuns = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--clicks" && i + 1 < argc) clicks = std::max(0, std::atoi(argv[++i]));
        else if (arg == "--dir" && i + 1 < argc) dir = argv[++i];
        else if (arg == "--goals" && i + 1 < argc &&
                 std::sscanf(argv[i + 1], "%lf,%lf,%lf", &goals.start, &goals.firstScene, &goals.session) == 3) ++i;
        else if (const auto eq = arg.find('='); eq != std::string::npos) programs.push_back({arg.substr(0, eq), arg.substr(eq + 1)});
        else {
            std::fprintf(stderr,
                         "usage: %s [--runs N] [--memory-runs M] [--clicks K] [--dir D] [--goals S,F,C] label=program "
                         "label=program "
                         "[label=program]\n",
                         argv[0]);
            return 2;
        }
    }
    if (programs.size() != 2 && programs.size() != 3) {
        std::fprintf(stderr,
                     "%s: give two programs, the one measured and its yardstick, and optionally the yardstick of "
                     "the rounds with clicks\n",
                     argv[0]);
        return 2;
    }
    const std::vector<Program> startPrograms{programs[0], programs[1]};
    const std::vector<Program> sessionPrograms{programs[0], programs.back()};
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "%s: no X display\n", argv[0]);
        return 1;
    }
    XSetErrorHandler(IgnoreXError);

    // Both phases keep one Start per program and round, in round order.
    auto play = [&](const std::vector<Program>& programs, int rounds, int clicksPerRun, bool warmUp,
                    std::vector<std::vector<Start>>& starts) {
        starts.assign(programs.size(), {});
        for (int round = warmUp ? 0 : 1; round <= rounds; ++round) {
            for (std::size_t k = 0; k < programs.size(); ++k) {
                const std::size_t p = round % 2 == 0 ? k : programs.size() - 1 - k;
                const Start s = StartOnce(display, programs[p], dir, clicksPerRun);
                std::fprintf(stderr,
                             "%-12s round %2d, %2d clicks: mapped %7.1f ms, first scene %7.1f ms (CPU %6.1f ms), "
                             "peak %6ld KiB then %6ld KiB%s\n",
                             programs[p].label.c_str(), round, clicksPerRun, s.mappedMs, s.paintedMs, s.cpuMs,
                             s.firstSceneKb, s.sessionKb, round == 0 ? " (warm-up, not counted)" : "");
                if (round > 0) starts[p].push_back(s);
            }
        }
    };
    std::vector<std::vector<Start>> starts, sessions;
    try {
        play(startPrograms, runs, 0, true, starts);
        play(sessionPrograms, memoryRuns, clicks, false, sessions);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }

    const auto& a = starts[0];
    const auto& b = starts[1];
    const auto painted = [](const Start& s) { return s.paintedMs; };
    const auto mapped = [](const Start& s) { return s.mappedMs; };
    const auto cpu = [](const Start& s) { return s.cpuMs; };
    const auto firstScene = [](const Start& s) { return s.firstSceneKb / 1024.0; };
    const auto session = [](const Start& s) { return s.sessionKb / 1024.0; };
    const auto paintA = Column(a, painted), paintB = Column(b, painted);
    auto median = [](const std::vector<Start>& starts, auto get) { return Quantile(Column(starts, get), 0.5); };

    Row("Start-up to first shown scene, ms (median; p10–p90 of " + std::to_string(runs) + " starts)",
        Fmt("%.1f (%.1f–%.1f)", Quantile(paintA, 0.5), Quantile(paintA, 0.1), Quantile(paintA, 0.9)),
        Fmt("%.1f (%.1f–%.1f)", Quantile(paintB, 0.5), Quantile(paintB, 0.1), Quantile(paintB, 0.9)),
        PairedRatio(a, b, painted), goals.start);
    Row("Start-up to window mapped, ms (median)", Fmt("%.1f", median(a, mapped)), Fmt("%.1f", median(b, mapped)),
        PairedRatio(a, b, mapped), goals.start);
    Row("CPU time to first shown scene, all threads, ms (median)", Fmt("%.1f", median(a, cpu)),
        Fmt("%.1f", median(b, cpu)), PairedRatio(a, b, cpu));
    Row("Peak memory at first scene, MiB (median VmHWM)", Fmt("%.1f", median(a, firstScene)),
        Fmt("%.1f", median(b, firstScene)), PairedRatio(a, b, firstScene), goals.firstScene);
    Row("Peak memory over start-up and " + std::to_string(clicks) + " clicks, MiB (median max RSS of " +
            std::to_string(memoryRuns) + " runs" +
            (programs.size() == 3 ? "; yardstick: " + programs.back().label : std::string()) + ")",
        Fmt("%.1f", median(sessions[0], session)), Fmt("%.1f", median(sessions[1], session)),
        PairedRatio(sessions[0], sessions[1], session), goals.session);
    return 0;
}
