// Click-to-sound latency and the quiet of an idle game, seen from outside as
// a player hears it: programs are started in turn on an X server whose sound
// goes to a PulseAudio null sink; this program clicks the play button through
// the XTEST extension and records the sink's monitor, and takes the time from
// the click event to the first sound that reaches the monitor. Afterwards the
// game is left alone for a few seconds and the wake-ups of its threads other
// than the UI thread are counted.
//
//   bench_sound_latency [--clicks K] [--gap-ms G] [--rounds R] [--clip WAV] --monitor SOURCE --dir D label=program...
//
// Every click is made from silence, G ms after the one before, so that each
// one's sound starts alone. Times of recorded frames come from the recorder's
// stream: frame f is taken to have reached the monitor at t0 + f / rate, with
// t0 the earliest any read allows; the recorder's own constant delay of a few
// milliseconds is in every figure alike. Prints rows of a Markdown table.
//
// Each sound's first 20 ms are also held against the clip's own (--clip, by
// default Tools/musha.wav in D): the clip is brought to the monitor's rate and
// slid along the recording by up to 20 ms, and where it matches best says how
// much of its beginning the sink dropped. An attack counts as whole when the
// best match is within 1 ms of the clip's first sounding frame, with a
// correlation of at least 0.9 and at least 80 % of the clip's energy there.
#include "launch.h"
#include "sound/wav.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// What a click may take to sound, from the X event to the sink's monitor.
constexpr double kMedianGoalMs = 3;
constexpr double kP95GoalMs = 4;

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kRate = 44100;
// Loud enough to be the clip, far above the dither of a resampler.
constexpr int kThreshold = 64;
constexpr int kClientHeight = 120;
constexpr int kButtonX = 104 + 65 / 2;
constexpr int kButtonY = 56 + 57 / 2;

double Seconds(Clock::time_point t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); }

// The monitor's samples as they arrive, mono (left channel), with the time
// base that places frame f at base + f / kRate.
class Recorder {
public:
    explicit Recorder(const std::string& monitor) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], 1);
            execlp("parec", "parec", "--raw", "--format=s16le", "--rate=44100", "--channels=2", "--latency-msec=2",
                   ("--device=" + monitor).c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        fd_ = fds[0];
        reader_ = std::thread([this] { Read(); });
    }
    ~Recorder() {
        kill(pid_, SIGTERM);
        reader_.join();
        waitpid(pid_, nullptr, 0);
        close(fd_);
    }

    std::size_t Frames() {
        std::lock_guard lock(mutex_);
        return samples_.size();
    }
    double FrameTime(std::size_t f) {
        std::lock_guard lock(mutex_);
        return base_ + static_cast<double>(f) / kRate;
    }
    // First frame at or after `from` that sounds; none yet gives nothing.
    std::optional<std::size_t> FirstSound(std::size_t from) {
        std::lock_guard lock(mutex_);
        for (std::size_t f = from; f < samples_.size(); ++f) {
            if (std::abs(samples_[f]) >= kThreshold) return f;
        }
        return std::nullopt;
    }
    // A copy of the frames from `from`, as many as there are up to `count`.
    std::vector<std::int16_t> Samples(std::size_t from, std::size_t count) {
        std::lock_guard lock(mutex_);
        if (from >= samples_.size()) return {};
        const auto end = samples_.begin() + static_cast<std::ptrdiff_t>(std::min(samples_.size(), from + count));
        return {samples_.begin() + static_cast<std::ptrdiff_t>(from), end};
    }
    // Whether the last `frames` frames are all silent.
    bool QuietFor(std::size_t frames) {
        std::lock_guard lock(mutex_);
        if (samples_.size() < frames) return false;
        return std::all_of(samples_.end() - static_cast<std::ptrdiff_t>(frames), samples_.end(),
                           [](std::int16_t s) { return std::abs(s) < kThreshold; });
    }

private:
    void Read() {
        std::vector<std::int16_t> buffer(4096);
        std::size_t pending_bytes = 0;
        for (;;) {
            const ssize_t n = read(fd_, reinterpret_cast<char*>(buffer.data()) + pending_bytes,
                                   buffer.size() * 2 - pending_bytes);
            const double now = Seconds(Clock::now());
            if (n <= 0) return;
            pending_bytes += static_cast<std::size_t>(n);
            const std::size_t frames = pending_bytes / 4;
            std::lock_guard lock(mutex_);
            for (std::size_t i = 0; i < frames; ++i) samples_.push_back(buffer[2 * i]);
            base_ = std::min(base_, now - static_cast<double>(samples_.size()) / kRate);
            const std::size_t rest = pending_bytes - frames * 4;
            std::memmove(buffer.data(), reinterpret_cast<char*>(buffer.data()) + frames * 4, rest);
            pending_bytes = rest;
        }
    }

    pid_t pid_ = -1;
    int fd_ = -1;
    std::thread reader_;
    std::mutex mutex_;
    std::vector<std::int16_t> samples_;
    double base_ = 1e300;
};

// The clip's first channel at the monitor's rate (linear interpolation), read
// as the game reads it; empty when the file cannot be read so.
std::vector<double> LoadClip(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::optional<sound::Clip> clip = sound::DecodeWav(bytes.data(), bytes.size());
    if (!clip || clip->Frames() == 0 || clip->rate == 0) return {};
    std::vector<double> frames;
    for (std::size_t f = 0; f < clip->Frames(); ++f) frames.push_back(clip->samples[f * clip->channels]);
    std::vector<double> out;
    const double step = static_cast<double>(clip->rate) / kRate;
    for (double x = 0; x + 1 < static_cast<double>(frames.size()); x += step) {
        const auto i = static_cast<std::size_t>(x);
        out.push_back(frames[i] + (frames[i + 1] - frames[i]) * (x - static_cast<double>(i)));
    }
    return out;
}

constexpr std::size_t kAttackFrames = kRate / 50;  // 20 ms
constexpr std::size_t kOneMs = kRate / 1000;

// How many milliseconds of the clip's beginning are missing from a sound
// whose first sounding frame is the first of `heard`, or nothing when no
// placement of the clip matches it (see the top of this file).
std::optional<double> AttackLostMs(const std::vector<double>& clip, const std::vector<std::int16_t>& heard) {
    if (heard.size() < kAttackFrames) return std::nullopt;
    std::size_t start = 0;
    while (start < clip.size() && std::abs(clip[start]) < kThreshold) ++start;
    double bestCorrelation = -1, bestEnergy = 0;
    std::size_t bestLag = 0;
    for (std::size_t lag = 0; lag <= kAttackFrames + kOneMs; ++lag) {
        // The clip from `lag` frames before its first sounding frame onwards
        // lies against the sound heard; lag kOneMs is the clip's own start.
        double dot = 0, clipEnergy = 0, heardEnergy = 0;
        for (std::size_t i = 0; i < kAttackFrames; ++i) {
            const std::size_t c = start + lag + i;
            const double a = c >= kOneMs && c - kOneMs < clip.size() ? clip[c - kOneMs] : 0.0;
            dot += a * heard[i];
            clipEnergy += a * a;
            heardEnergy += static_cast<double>(heard[i]) * heard[i];
        }
        const double correlation = clipEnergy > 0 && heardEnergy > 0 ? dot / std::sqrt(clipEnergy * heardEnergy) : 0;
        if (correlation > bestCorrelation) {
            bestCorrelation = correlation;
            bestLag = lag;
            bestEnergy = clipEnergy > 0 ? heardEnergy / clipEnergy : 0;
        }
    }
    if (bestCorrelation < 0.9 || bestEnergy < 0.8) return std::nullopt;
    return (static_cast<double>(bestLag) - static_cast<double>(kOneMs)) / kOneMs;
}

struct Program {
    std::string label;
    std::string path;
};

// Context switches of every thread but the first (the UI thread).
long BackgroundSwitches(pid_t pid) {
    long total = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        if (task.path().filename() == std::to_string(pid)) continue;
        std::ifstream status(task.path() / "status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
                total += std::strtol(line.c_str() + line.find(':') + 1, nullptr, 10);
            }
        }
    }
    return total;
}

struct Result {
    std::vector<double> latencyMs;
    std::vector<double> attackLostMs;  // of each sound heard whose beginning matched the clip's
    int attackUnmatched = 0;           // sounds heard that matched no placement of the clip
    double wakeupsPerSecond = 0;
    int silent = 0;  // clicks whose sound never came
};

Result PlayOnce(Display* display, const Program& program, const std::string& dir, const std::string& monitor,
                const std::vector<double>& clip, int clicks, int gapMs) {
    const Window root = DefaultRootWindow(display);
    const pid_t child = launch::Start(display, dir, program.path);
    Result result;
    try {
        const Window window = launch::WaitForMap(display, child, Clock::now() + 20s);
        // The sound output comes up after the first frame; a player's first
        // click comes later still.
        std::this_thread::sleep_for(1s);
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, window, &attributes);
        int x = 0, y = 0;
        Window unused;
        XTranslateCoordinates(display, window, root, kButtonX, attributes.height - kClientHeight + kButtonY, &x, &y,
                              &unused);
        XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
        XFlush(display);

        Recorder recorder(monitor);
        while (recorder.Frames() < kRate / 10) std::this_thread::sleep_for(5ms);
        for (int i = 0; i < clicks; ++i) {
            const auto quietSince = Clock::now();
            while (!recorder.QuietFor(kRate / 20) && Clock::now() - quietSince < 2s) std::this_thread::sleep_for(5ms);
            const std::size_t from = recorder.Frames();
            const auto click = Clock::now();
            XTestFakeButtonEvent(display, 1, True, CurrentTime);
            XTestFakeButtonEvent(display, 1, False, CurrentTime);
            XFlush(display);
            std::optional<std::size_t> heard;
            while (!(heard = recorder.FirstSound(from)) && Clock::now() - click < std::chrono::milliseconds(gapMs)) {
                std::this_thread::sleep_for(1ms);
            }
            if (heard) {
                result.latencyMs.push_back((recorder.FrameTime(*heard) - Seconds(click)) * 1000.0);
            } else {
                ++result.silent;
            }
            std::this_thread::sleep_until(click + std::chrono::milliseconds(gapMs));
            if (heard && !clip.empty()) {
                if (const auto lost = AttackLostMs(clip, recorder.Samples(*heard, kAttackFrames))) {
                    result.attackLostMs.push_back(*lost);
                } else {
                    ++result.attackUnmatched;
                }
            }
        }
        // Quiet: the sound has ended and nobody clicks.
        std::this_thread::sleep_for(1s);
        const long before = BackgroundSwitches(child);
        std::this_thread::sleep_for(5s);
        result.wakeupsPerSecond = static_cast<double>(BackgroundSwitches(child) - before) / 5.0;
    } catch (...) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        throw;
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    return result;
}

double Quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5)];
}

}  // namespace

int main(int argc, char** argv) {
    int clicks = 29;
    int gapMs = 400;
    int rounds = 3;
    std::string monitor;
    std::string dir = ".";
    std::string clipPath;
    std::vector<Program> programs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--clicks" && i + 1 < argc) clicks = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--gap-ms" && i + 1 < argc) gapMs = std::max(50, std::atoi(argv[++i]));
        else if (arg == "--rounds" && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--monitor" && i + 1 < argc) monitor = argv[++i];
        else if (arg == "--dir" && i + 1 < argc) dir = argv[++i];
        else if (arg == "--clip" && i + 1 < argc) clipPath = argv[++i];
        else if (const auto eq = arg.find('='); eq != std::string::npos) programs.push_back({arg.substr(0, eq), arg.substr(eq + 1)});
        else {
            std::fprintf(stderr, "usage: %s [--clicks K] [--gap-ms G] [--rounds R] [--clip WAV] --monitor SOURCE --dir D label=program...\n", argv[0]);
            return 2;
        }
    }
    Display* display = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (display == nullptr || monitor.empty() || programs.empty() ||
        !XTestQueryExtension(display, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "%s: needs an X display with XTEST, a monitor source and programs\n", argv[0]);
        return 2;
    }
    if (clipPath.empty()) clipPath = dir + "/Tools/musha.wav";
    const std::vector<double> clip = LoadClip(clipPath);
    if (clip.empty()) {
        std::fprintf(stderr, "%s: cannot read the clip %s\n", argv[0], clipPath.c_str());
        return 2;
    }
    std::vector<Result> results(programs.size());
    try {
        // Rounds alternate the order, so that both see the same machine load.
        for (int round = 0; round < rounds; ++round) {
            for (std::size_t k = 0; k < programs.size(); ++k) {
                const std::size_t p = round % 2 == 0 ? k : programs.size() - 1 - k;
                const Result r = PlayOnce(display, programs[p], dir, monitor, clip, clicks, gapMs);
                std::fprintf(stderr, "%-12s round %d: latency median %.1f ms over %zu clicks (%d silent), %.1f wake-ups/s idle\n",
                             programs[p].label.c_str(), round + 1, Quantile(r.latencyMs, 0.5), r.latencyMs.size(),
                             r.silent, r.wakeupsPerSecond);
                results[p].latencyMs.insert(results[p].latencyMs.end(), r.latencyMs.begin(), r.latencyMs.end());
                results[p].silent += r.silent;
                results[p].attackLostMs.insert(results[p].attackLostMs.end(), r.attackLostMs.begin(), r.attackLostMs.end());
                results[p].attackUnmatched += r.attackUnmatched;
                results[p].wakeupsPerSecond += r.wakeupsPerSecond / rounds;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    for (std::size_t p = 0; p < programs.size(); ++p) {
        const Result& r = results[p];
        if (r.latencyMs.empty()) continue;  // a program without the play button: the yardstick
        const double median = Quantile(r.latencyMs, 0.5), p95 = Quantile(r.latencyMs, 0.95);
        const bool quick = r.silent == 0 && median <= kMedianGoalMs && p95 <= kP95GoalMs;
        std::printf("| Click to sound, %s: X click event to first sound in the sink's monitor, ms: median / p95 / p99 of %zu "
                    "clicks (%d silent), each after %d ms of quiet | %.1f / %.1f / %.1f | | | median ≤ %g, p95 ≤ %g, "
                    "none silent | %s |\n",
                    programs[p].label.c_str(), r.latencyMs.size(), r.silent, gapMs, median, p95,
                    Quantile(r.latencyMs, 0.99), kMedianGoalMs, kP95GoalMs, quick ? "yes" : "**no**");
        const auto whole = std::count_if(r.attackLostMs.begin(), r.attackLostMs.end(), [](double ms) { return ms <= 1.0; });
        const double worst = r.attackLostMs.empty() ? 0 : *std::max_element(r.attackLostMs.begin(), r.attackLostMs.end());
        const bool intact = static_cast<std::size_t>(whole) == r.latencyMs.size() && r.attackUnmatched == 0;
        std::printf("| Attack, %s: sounds whose first 20 ms match the clip's from its first sounding frame (within 1 ms), "
                    "of those heard; the most of the clip's beginning missing, ms; sounds like no part of the clip | "
                    "%ld of %zu; %.1f; %d | | | every one | %s |\n",
                    programs[p].label.c_str(), static_cast<long>(whole), r.latencyMs.size(), worst, r.attackUnmatched,
                    intact ? "yes" : "**no**");
    }
    for (std::size_t p = 0; p < programs.size(); ++p) {
        std::printf("| Idle wake-ups per second, %s: all threads but the UI thread, 5 s after the last sound (mean of %d) "
                    "| %.1f | | | | |\n",
                    programs[p].label.c_str(), rounds, results[p].wakeupsPerSecond);
    }
    return 0;
}
