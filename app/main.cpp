// Program entry: start the window system, build both windows, run until the
// main window closes. Every way the game ends gives exit code 0; a window
// system that cannot be reached, or is lost, gives fw::kExitCannotStart.
#include "app/aboutbox.h"
#include "app/mainform.h"
#include "app/toolkit.h"
#include "framework/application.h"
#include "game/game.h"
#include "sound/sound.h"

#include <exception>
#include <string>

int main(int argc, char** argv) {
    // The buttons and boxes read the same steady clock as the game.
    fw::TApplication application(argc, argv, app::Toolkit(), game::SteadyClockMs);
    try {
        application.Initialize();
        application.Title("ぽむりこ");
        application.CreateForm(MainForm, TMainForm::ProgramServices());
        application.CreateForm(AboutBox);
        // The sound engine (a library and an audio device) starts once the
        // first frame is on screen: loading it while the window is still
        // being shown would delay that frame, and it is still ready long
        // before a player clicks.
        application.AfterFirstPaint(sound::PrepareSound);
        application.Run();
    } catch (const std::exception& error) {
        application.ShowException(error);
    } catch (...) {
        application.ShowException(std::string("Unknown error"));
    }
    return 0;
}
