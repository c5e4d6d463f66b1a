// The UI thread's share of the game: one click on the play button with its
// sound start and scene drawing, the same click arriving as a mouse event and
// painted, and DrawScene on its own. Every call is timed by itself, so that
// the table can give the median and the 99th percentile rather than a mean.
//
// The real sprites and sound come from the source tree's Tools/; the
// settings file is this program's own .ini, removed first so that every run
// starts on the default scene.
//
//   bench_perf [--perf_table=FILE] [benchmark flags]
#include "app/mainform.h"
#include "framework/application.h"
#include "framework/qt/native.h"
#include "framework/qt/toolkit.h"
#include "game/game.h"
#include "scores/settings.h"
#include "sound/sound.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Clicks 1 to 29 of a game: the 30th opens the name prompt, which is not
// part of a click's cost during play.
constexpr int kTimedClicksPerGame = game::kClicksPerGame - 1;
constexpr int kGames = 200;
constexpr double kClickGoalUs = 50.0;

// One call's time in microseconds: on the wall clock, which is what the player
// waits, and on the UI thread's own CPU clock, which leaves out the time the
// thread waited for a core that other programs held.
struct Sample {
    double wallUs = 0;
    double cpuUs = 0;
};

// Each call's times, per benchmark, gathered over all its runs.
std::map<std::string, std::vector<Sample>> samples;
Sample firstClick;

double ThreadCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

template <class Work>
Sample TimeUs(Work&& work) {
    const double cpu0 = ThreadCpuUs();
    const auto t0 = Clock::now();
    work();
    const auto t1 = Clock::now();
    return {std::chrono::duration<double, std::micro>(t1 - t0).count(), ThreadCpuUs() - cpu0};
}

double Quantile(const std::vector<Sample>& all, double Sample::*field, double q) {
    std::vector<double> values;
    for (const auto& s : all) values.push_back(s.*field);
    if (values.empty()) return 0;
    const auto k = static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5);
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
    return values[k];
}

void Record(benchmark::State& state, const std::string& name, Sample sample) {
    state.SetIterationTime(sample.wallUs / 1e6);
    samples[name].push_back(sample);
}

void Summarise(benchmark::State& state, const std::string& name) {
    state.counters["p50_us"] = Quantile(samples[name], &Sample::wallUs, 0.5);
    state.counters["p99_us"] = Quantile(samples[name], &Sample::wallUs, 0.99);
    state.counters["cpu_p50_us"] = Quantile(samples[name], &Sample::cpuUs, 0.5);
    state.counters["cpu_p99_us"] = Quantile(samples[name], &Sample::cpuUs, 0.99);
}

// Back to a fresh game between rounds, untimed, with the paint of the last
// click done so that no work is left queued for the next one.
void NewGameIfDue(TMainForm& form) {
    if (form.Game().ClickCount() < kTimedClicksPerGame) return;
    fw::Guarded([&] { form.FileStartMenuClick(&form.Button("Restart")); });
    QCoreApplication::processEvents();
}

// The handler as the button's binding runs it: inside the guard, with the
// real sound start and the scene drawn at its end.
void BM_Click(benchmark::State& state) {
    TMainForm& form = *MainForm;
    for (auto _ : state) {
        NewGameIfDue(form);
        const int before = form.Game().ClickCount();
        Record(state, "click", TimeUs([&] { fw::Guarded([&] { form.click_count(&form.Button("ClickButton")); }); }));
        if (form.Game().ClickCount() != before + 1) state.SkipWithError("a click was not counted");
    }
    Summarise(state, "click");
}
BENCHMARK(BM_Click)->UseManualTime()->Iterations(kTimedClicksPerGame * kGames)->Unit(benchmark::kMicrosecond);

// All the UI thread does for one click: the mouse press and release reach
// the button, the handler runs, and the window repaints the new scene.
void BM_ClickAndPaint(benchmark::State& state) {
    TMainForm& form = *MainForm;
    QWidget* button = fw::qt::WidgetOf(form.Button("ClickButton"));
    const QPoint centre = button->rect().center();
    for (auto _ : state) {
        NewGameIfDue(form);
        const int before = form.Game().ClickCount();
        Record(state, "click+paint", TimeUs([&] {
                   QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, centre);
                   QCoreApplication::processEvents();
               }));
        if (form.Game().ClickCount() != before + 1) state.SkipWithError("a click was not counted");
    }
    Summarise(state, "click+paint");
}
BENCHMARK(BM_ClickAndPaint)->UseManualTime()->Iterations(kTimedClicksPerGame * kGames)->Unit(benchmark::kMicrosecond);

// The sound start by itself, as every click makes it.
void BM_SoundStart(benchmark::State& state) {
    for (auto _ : state) Record(state, "sound", TimeUs([] { sound::PlaySoundAsync(POMURIKO_TOOLS_DIR "/musha.wav"); }));
    Summarise(state, "sound");
}
BENCHMARK(BM_SoundStart)->UseManualTime()->Iterations(kTimedClicksPerGame * kGames)->Unit(benchmark::kMicrosecond);

// DrawScene alone, through every stage of a game in turn.
void BM_DrawScene(benchmark::State& state) {
    TMainForm& form = *MainForm;
    fw::Guarded([&] { form.FileStartMenuClick(nullptr); });
    for (auto _ : state) {
        // The next stage, untimed: a click, or a new game after the last one.
        if (form.Game().ClickCount() == game::kClicksPerGame) fw::Guarded([&] { form.FileStartMenuClick(nullptr); });
        else fw::Guarded([&] { form.click_count(nullptr); });
        Record(state, "draw", TimeUs([&] { form.DrawScene(); }));
    }
    Summarise(state, "draw");
    fw::Guarded([&] { form.FileStartMenuClick(nullptr); });
}
BENCHMARK(BM_DrawScene)->UseManualTime()->Iterations(kTimedClicksPerGame * kGames)->Unit(benchmark::kMicrosecond);

void WriteTable(const char* path) {
    std::FILE* out = std::fopen(path, "w");
    if (out == nullptr) return;
    auto row = [&](const char* figure, const std::string& name, bool goal) {
        const auto& s = samples[name];
        if (s.empty()) return;
        const double p99 = Quantile(s, &Sample::wallUs, 0.99);
        std::fprintf(out, "| %s, µs: wall median / p99 (UI thread CPU median / p99) of %zu | %.1f / %.1f (%.1f / %.1f) | | | %s | %s |\n",
                     figure, s.size(), Quantile(s, &Sample::wallUs, 0.5), p99, Quantile(s, &Sample::cpuUs, 0.5),
                     Quantile(s, &Sample::cpuUs, 0.99), goal ? "p99 ≤ 50 µs" : "",
                     !goal ? "" : p99 <= kClickGoalUs ? "yes" : "**no**");
    };
    row("One click on the UI thread: `click_count` with sound start and `DrawScene` (clicks 1–29)", "click", true);
    std::fprintf(out, "| First click of the process, sound engine not started before it, µs: wall (UI thread CPU) | %.1f (%.1f) | | | | |\n",
                 firstClick.wallUs, firstClick.cpuUs);
    row("One click as a mouse event, handler and repaint of the window", "click+paint", false);
    row("Sound start alone (`sound::PlaySoundAsync`)", "sound", true);
    row("`DrawScene` alone, over all 31 stages", "draw", false);
    std::fclose(out);
}

}  // namespace

int main(int argc, char** argv) {
    const char* table = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--perf_table=", 13) == 0) {
            table = argv[i] + 13;
            std::copy(argv + i + 1, argv + argc + 1, argv + i);
            --argc;
            break;
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

    int qtArgc = 1;
    fw::TApplication application(qtArgc, argv, fw::qt::NativeToolkit(), game::SteadyClockMs);
    application.Initialize();
    application.Title("ぽむりこ");
    // A settings file of the benchmark's own, and a name box that answers
    // at once for the games that end inside the scene benchmark.
    TMainForm::Services services = TMainForm::ProgramServices();
    services.ToolsFolder = POMURIKO_TOOLS_DIR;
    services.SettingsFile = (QDir::tempPath() + QStringLiteral("/pomuriko-bench.ini")).toStdString();
    services.AskName = [](const std::string&, const std::string&, const std::string& name) { return name; };
    QFile::remove(QString::fromStdString(services.SettingsFile));
    application.CreateForm(MainForm, services);
    MainForm->Show();
    QCoreApplication::processEvents();

    // The first click of a process: its sound start also starts the sound
    // thread, which the program itself does earlier, after its first frame.
    firstClick = TimeUs([] { fw::Guarded([] { MainForm->click_count(&MainForm->Button("ClickButton")); }); });
    fw::Guarded([] { MainForm->FileStartMenuClick(&MainForm->Button("Restart")); });
    QCoreApplication::processEvents();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (table != nullptr) WriteTable(table);
    return 0;
}
