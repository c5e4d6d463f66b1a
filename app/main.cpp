// Program entry: start the window system, build both windows, run until the
// main window closes. Every way the game ends gives exit code 0; a window
// system that cannot be reached, or is lost, gives fw::kExitCannotStart.
#include "app/aboutbox.h"
#include "app/mainform.h"
#include "app/toolkit.h"
#include "framework/application.h"
#include "framework/forms.h"
#include "game/game.h"
#include "sound/sound.h"

#ifndef _WIN32
#include "framework/session.h"

#include <signal.h>
#endif

#include <exception>
#include <string>

int main(int argc, char** argv) {
#ifndef _WIN32
    // First of all, so that no moment of the start is left to the default
    // actions. A logout or Ctrl+C while the window system is still being set
    // up ends the game as any other end does, from the message loop once it
    // runs. A write beyond the player's file-size limit fails with an error
    // and is reported and undone like one on a full disk; the signal would
    // kill the game halfway through it.
    fw::CatchEndSignals();
    ::signal(SIGXFSZ, SIG_IGN);
#endif
    // The buttons and boxes read the same steady clock as the game.
    fw::TApplication application(argc, argv, app::Toolkit(), game::SteadyClockMs);
    try {
        application.Initialize();
        application.Title("ぽむりこ");
        application.CreateForm(MainForm, TMainForm::ProgramServices());
        // The About box and the sound engine (a library and an audio device)
        // are made once the first frame is on screen: the box's captions are
        // measured in fonts of their own, and either would delay that frame,
        // while both are ready long before a player can reach them.
        application.AfterFirstPaint([&application] {
            fw::Guarded([&application] { application.CreateForm(AboutBox); });
            sound::PrepareSound();
        });
        application.Run();
    } catch (const std::exception& error) {
        application.ShowException(error);
    } catch (...) {
        application.ShowException(std::string("Unknown error"));
    }
    return 0;
}
