// The UI thread's cost of one click on the play button under Windows: the
// handler with its sound start and scene drawing, for clicks 1 to 29 of many
// games (the 30th opens the name box, which is no part of a click during
// play), each timed by itself. Prints the median and the 99th percentile in
// microseconds, for games whose clicks start the sound and, taking turns with
// them, games whose clicks start none: the floor the sound's share is
// measured from. Run it from a folder that holds Tools/.
#include "app/aboutbox.h"
#include "app/mainform.h"
#include "framework/application.h"
#include "framework/win32/toolkit.h"
#include "sound/sound.h"
#include "game/game.h"

#include <windows.h>
// The services' member, not the system's macro of that name.
#undef PlaySound

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Print(const char* label, std::vector<double>& us) {
    std::sort(us.begin(), us.end());
    std::printf("%s: clicks %zu median_us %.1f p99_us %.1f\n", label, us.size(), us[us.size() / 2],
                us[us.size() * 99 / 100]);
}

}  // namespace

int main(int argc, char** argv) {
    fw::TApplication application(argc, argv, fw::win32::NativeToolkit(), game::SteadyClockMs);
    application.Initialize();
    application.Title("ぽむりこ");
    TMainForm::Services services = TMainForm::ProgramServices();
    services.SettingsFile = "click_cost.ini";
    // Games with and without the sound take turns, so both see the same machine.
    bool withSound = true;
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    const auto microseconds = [&frequency](const LARGE_INTEGER& start, const LARGE_INTEGER& end) {
        return static_cast<double>(end.QuadPart - start.QuadPart) * 1e6 / static_cast<double>(frequency.QuadPart);
    };
    // The sound start alone: the hand-over to the sound thread.
    std::vector<double> handOver;
    services.PlaySound = [&](const std::string& path) {
        if (!withSound) return;
        LARGE_INTEGER start, end;
        QueryPerformanceCounter(&start);
        sound::PlaySoundAsync(path);
        QueryPerformanceCounter(&end);
        handOver.push_back(microseconds(start, end));
    };
    application.CreateForm(MainForm, services);
    MainForm->Show();
    sound::PrepareSound();
    Sleep(200);

    constexpr int kGames = 60;
    // Between clicks, the pause given as the first argument, in ms (default none).
    const DWORD pauseMs = argc > 1 ? static_cast<DWORD>(std::atoi(argv[1])) : 0;
    std::vector<double> sound, silent;
    for (int g = 0; g < kGames; ++g) {
        withSound = g % 2 == 0;
        std::vector<double>& us = withSound ? sound : silent;
        MainForm->FileStartMenuClick(nullptr);
        for (int click = 1; click < game::kClicksPerGame; ++click) {
            LARGE_INTEGER start, end;
            QueryPerformanceCounter(&start);
            MainForm->click_count(nullptr);
            QueryPerformanceCounter(&end);
            us.push_back(microseconds(start, end));
            // Let the window paint, as between a player's clicks, which come
            // at most about 30 a second.
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
            Sleep(pauseMs);
        }
    }
    Print("with sound", sound);
    Print("without", silent);
    Print("sound start alone", handOver);
    DeleteFileA("click_cost.ini");
    return 0;
}
