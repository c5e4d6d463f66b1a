// The UI thread's cost of one click on the play button under Windows: the
// handler with its sound start and scene drawing, for clicks 1 to 29 of many
// games (the 30th opens the name box, which is no part of a click during
// play), each timed by itself. Prints the median and the 99th percentile in
// microseconds. Run it from a folder that holds Tools/. With --no-sound the
// clicks start no sound: the floor that the sound's share is measured from.
#include "app/aboutbox.h"
#include "app/mainform.h"
#include "framework/application.h"
#include "sound/sound.h"
#include "game/game.h"

#include <windows.h>
// The services' member, not the system's macro of that name.
#undef PlaySound

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    fw::TApplication application(argc, argv);
    application.Initialize();
    application.Title("ぽむりこ");
    TMainForm::Services services = TMainForm::ProgramServices();
    services.SettingsFile = "click_cost.ini";
    const bool silent = argc > 1 && std::strcmp(argv[1], "--no-sound") == 0;
    if (silent) services.PlaySound = [](const std::string&) {};
    application.CreateForm(MainForm, services);
    MainForm->Show();
    if (!silent) sound::PrepareSound();
    Sleep(200);

    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    constexpr int kGames = 100;
    std::vector<double> us;
    for (int g = 0; g < kGames; ++g) {
        MainForm->FileStartMenuClick(nullptr);
        for (int click = 1; click < game::kClicksPerGame; ++click) {
            LARGE_INTEGER start, end;
            QueryPerformanceCounter(&start);
            MainForm->click_count(nullptr);
            QueryPerformanceCounter(&end);
            us.push_back(static_cast<double>(end.QuadPart - start.QuadPart) * 1e6 /
                         static_cast<double>(frequency.QuadPart));
            // Let the window paint, as between a player's clicks.
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        }
    }
    std::sort(us.begin(), us.end());
    std::printf("clicks %zu median_us %.1f p99_us %.1f\n", us.size(), us[us.size() / 2], us[us.size() * 99 / 100]);
    DeleteFileA("click_cost.ini");
    return 0;
}
