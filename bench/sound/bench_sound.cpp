// What one sound start costs the UI thread, and what each engine costs to
// bring up, for the engines the game could use and for sound::PlaySoundAsync
// with each of its outputs.
//
// Run it against a real sound server for meaningful figures (a PulseAudio
// daemon with a null sink will do); without one the engines that need a
// device report "no device" and skip.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include "bench/sound/engines_qt.h"
#include "sound/player.h"
#include "sound/sound.h"
#include "tests/sound/wav_fixture.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// 200 ms of 22 kHz mono, like the game's own sound: a click at game speed
// lands while it still plays.
const std::string& ClipPath() {
    static const std::string path = [] {
        const auto dir = std::filesystem::temp_directory_path() / "pomuriko_bench_sound";
        std::filesystem::create_directories(dir);
        const auto p = dir / "munch.wav";
        sound_fixture::WriteFile(p, sound_fixture::MakeWav(200));
        return p.string();
    }();
    return path;
}

// Times `call` once per iteration; `between` runs untimed before each call.
// Reports the median, the 99th percentile and the worst call in microseconds.
void TimeCalls(benchmark::State& state, const std::function<void()>& between,
               const std::function<void()>& call) {
    std::vector<double> us;
    us.reserve(static_cast<size_t>(state.max_iterations));
    for (auto _ : state) {
        between();
        const auto t0 = Clock::now();
        call();
        const auto t1 = Clock::now();
        const double s = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(s);
        us.push_back(s * 1e6);
    }
    std::sort(us.begin(), us.end());
    auto at = [&us](double q) { return us[std::min(us.size() - 1, static_cast<size_t>(q * us.size()))]; };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = us.back();
}

// Lets the clip play a little and lets Qt deliver its timers, untimed.
void PlayOn() {
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

constexpr int kCalls = 1000;

// --- one start of the sound, as the click handler makes it -----------------

void BM_Click_QSoundEffect_Restart(benchmark::State& state) {
    sound_bench::SoundEffectEngine e(ClipPath());
    if (!e.Ready()) return state.SkipWithError("no device");
    e.Play();
    TimeCalls(state, PlayOn, [&] { e.Play(); });
    e.Stop();
}

void BM_Click_QSoundEffect_FromSilence(benchmark::State& state) {
    sound_bench::SoundEffectEngine e(ClipPath());
    if (!e.Ready()) return state.SkipWithError("no device");
    TimeCalls(state, [&] { e.Stop(); }, [&] { e.Play(); });
    e.Stop();
}

void BM_Click_QAudioSinkStream(benchmark::State& state) {
    sound_bench::StreamEngine e(ClipPath());
    if (!e.Ready()) return state.SkipWithError("no device");
    TimeCalls(state, PlayOn, [&] { e.Play(); });
}

// The player with one output only: the hand-over to its thread, clicks at
// game speed, the clip still playing.
template <sound::Outputs kOutputs>
void BM_Click_Player(benchmark::State& state) {
    const std::string path = ClipPath();
    sound::Player player(kOutputs);
    player.Play(path);
    if (player.Settle().source != path) return state.SkipWithError("no device");
    TimeCalls(state, PlayOn, [&] { player.Play(path); });
}

void BM_Click_PlaySoundAsync(benchmark::State& state) {
    const std::string path = ClipPath();
    sound::PlaySoundAsync(path);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    TimeCalls(state, PlayOn, [&] { sound::PlaySoundAsync(path); });
}

// Clicks faster than the engine can follow: the call still only hands over.
void BM_Click_PlaySoundAsync_Burst(benchmark::State& state) {
    const std::string path = ClipPath();
    TimeCalls(state, [] {}, [&] { sound::PlaySoundAsync(path); });
}

// A missing file costs the caller no more than a present one.
void BM_Click_PlaySoundAsync_Missing(benchmark::State& state) {
    TimeCalls(state, PlayOn, [] { sound::PlaySoundAsync("no/such/sound.wav"); });
}

BENCHMARK(BM_Click_QSoundEffect_Restart)->UseManualTime()->Iterations(kCalls);
BENCHMARK(BM_Click_QSoundEffect_FromSilence)->UseManualTime()->Iterations(300);
BENCHMARK(BM_Click_QAudioSinkStream)->UseManualTime()->Iterations(kCalls);
BENCHMARK_TEMPLATE(BM_Click_Player, sound::Outputs::PulseOnly)->UseManualTime()->Iterations(kCalls);
BENCHMARK_TEMPLATE(BM_Click_Player, sound::Outputs::AlsaOnly)->UseManualTime()->Iterations(kCalls);

// --- bringing an engine up inside a running program ------------------------

template <class Engine>
void BM_Open(benchmark::State& state) {
    const std::string path = ClipPath();
    for (auto _ : state) {
        std::optional<Engine> e;
        e.emplace(path);
        const bool ready = e->Ready();
        state.PauseTiming();  // closing is not part of the start
        e.reset();
        state.ResumeTiming();
        if (!ready) {
            state.SkipWithError("no device");
            break;
        }
    }
}

BENCHMARK_TEMPLATE(BM_Open, sound_bench::SoundEffectEngine)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_TEMPLATE(BM_Open, sound_bench::StreamEngine)->Unit(benchmark::kMillisecond)->Iterations(10);

// A player brought up and its first clip started, the output's library
// already loaded by an earlier round.
template <sound::Outputs kOutputs>
void BM_Open_Player(benchmark::State& state) {
    const std::string path = ClipPath();
    for (auto _ : state) {
        std::optional<sound::Player> player;
        player.emplace(kOutputs);
        player->Play(path);
        const bool ready = player->Settle().source == path;
        state.PauseTiming();
        player.reset();
        state.ResumeTiming();
        if (!ready) {
            state.SkipWithError("no device");
            break;
        }
    }
}
BENCHMARK_TEMPLATE(BM_Open_Player, sound::Outputs::PulseOnly)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_TEMPLATE(BM_Open_Player, sound::Outputs::AlsaOnly)->Unit(benchmark::kMillisecond)->Iterations(10);

// What the first call (or sound::PrepareSound) adds on top of a hand-over: the
// sound thread's start. The engine itself opens on that thread.
void BM_FirstCall_ThreadStart(benchmark::State& state) {
    std::optional<sound::Player> player;
    TimeCalls(state, [&] { player.reset(); }, [&] { player.emplace(); });
}
BENCHMARK(BM_FirstCall_ThreadStart)->UseManualTime()->Iterations(200);

// The game's own call last: its player stays open to the end of the program.
BENCHMARK(BM_Click_PlaySoundAsync)->UseManualTime()->Iterations(kCalls);
BENCHMARK(BM_Click_PlaySoundAsync_Burst)->UseManualTime()->Iterations(kCalls);
BENCHMARK(BM_Click_PlaySoundAsync_Missing)->UseManualTime()->Iterations(kCalls);

// --- a whole program start, library loading included -----------------------
// Each probe is a tiny Qt program that links one engine, brings it up and
// ends; the bare probe links none. The difference is the engine's share of
// the game's start-up.

struct Probe {
    const char* name;
    const char* program;
    const char* mode;
};

const Probe kProbes[] = {
    {"bare", SOUND_PROBE_BARE, "start"},
    {"qtmultimedia_linked", SOUND_PROBE_QSOUNDEFFECT, "linked"},
    {"qsoundeffect_started", SOUND_PROBE_QSOUNDEFFECT, "start"},
    {"qaudiosink_started", SOUND_PROBE_QAUDIOSINK, "start"},
    {"preparesound_returned", SOUND_PROBE_PLAYER, "start"},
    {"preparesound_started", SOUND_PROBE_PLAYER_READY, "start"},
    {"pulse_started", SOUND_PROBE_PULSE_READY, "start"},
    {"alsa_started", SOUND_PROBE_ALSA_READY, "start"},
};

// Milliseconds from starting the probe to its end; negative when it failed.
double RunProbe(const Probe& probe, const std::string& path) {
    char* argv[] = {const_cast<char*>(probe.program), const_cast<char*>(path.c_str()),
                    const_cast<char*>(probe.mode), nullptr};
    const auto t0 = Clock::now();
    pid_t pid = 0;
    int status = 0;
    if (posix_spawn(&pid, probe.program, nullptr, nullptr, argv, environ) != 0) return -1;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Each round starts every probe once, so that a change in the machine's load
// falls on all of them alike. Reports the bare probe's median start and, for
// each other probe, the median over rounds of its extra time over the bare one.
void BM_ProcessStart(benchmark::State& state) {
    const std::string path = ClipPath();
    std::vector<std::vector<double>> extra(std::size(kProbes));
    for (auto _ : state) {
        double bare = 0;
        for (size_t i = 0; i < std::size(kProbes); ++i) {
            const double ms = RunProbe(kProbes[i], path);
            if (ms < 0) return state.SkipWithError(kProbes[i].name);
            if (i == 0) bare = ms;
            extra[i].push_back(i == 0 ? ms : ms - bare);
        }
    }
    for (size_t i = 0; i < std::size(kProbes); ++i) {
        std::sort(extra[i].begin(), extra[i].end());
        state.counters[std::string(i == 0 ? "" : "+") + kProbes[i].name + "_ms"] = extra[i][extra[i].size() / 2];
    }
}

BENCHMARK(BM_ProcessStart)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Qt Multimedia's PulseAudio backend takes its connection down as the
    // process exits while its own thread may still be reading from it, and
    // the sound library then aborts. Every figure is out by now: the bench
    // ends without the libraries' exit work.
    std::fflush(nullptr);
    std::_Exit(0);
}
