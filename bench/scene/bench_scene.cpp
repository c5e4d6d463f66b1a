// How long the scene takes to draw after a click, and how long the nine
// sprites take to read at start-up, with the real sprites from Tools/.
//
//   cmake --build <build dir> --target bench_scene && <build dir>/bench/scene/bench_scene
#include "app/mainform.h"
#include "framework/application.h"
#include "framework/qt/toolkit.h"
#include "game/game.h"
#include "game/scene_layout.h"

#include <QByteArray>

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace {

void BM_DrawSceneOneClick(benchmark::State& state) {
    TMainForm form({.SettingsFile = "/nonexistent/pomuriko.ini",
                    .ToolsFolder = POMURIKO_TOOLS_DIR,
                    .GameClock = [] { return 1000; },
                    .SteadyClock = [] { return std::int64_t{1000}; },
                    .PlaySound = [](const std::string&) {},
                    .AskName = {},
                    .ShowAbout = {},
                    .WhileLocked = {}});
    form.FormCreate(nullptr);
    // The middle of a game: chestnut and mouse both on the scene.
    for (int click = 0; click < 13; ++click) form.click_count(nullptr);
    for (auto _ : state) {
        form.DrawScene();
        benchmark::DoNotOptimize(form.Image("BackImage").Picture().Pixels.data());
    }
}
BENCHMARK(BM_DrawSceneOneClick);

void BM_LoadNineSprites(benchmark::State& state) {
    for (auto _ : state) {
        std::array<std::unique_ptr<canvas::TBitmap>, game::kSpriteFiles.size()> sprites;
        for (std::size_t i = 0; i < sprites.size(); ++i) {
            sprites[i] = std::make_unique<canvas::TBitmap>();
            sprites[i]->LoadFromFile(game::ToolsPath(POMURIKO_TOOLS_DIR, game::kSpriteFiles[i]));
        }
        benchmark::DoNotOptimize(sprites);
    }
}
BENCHMARK(BM_LoadNineSprites);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    fw::TApplication application(qtArgc, argv, fw::qt::NativeToolkit(), game::SteadyClockMs);
    application.Initialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
