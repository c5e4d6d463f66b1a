// Program entry: start the window system, build both windows, run until the
// main window closes. Every way the game ends gives exit code 0; a window
// system that cannot be reached, or is lost, gives fw::kExitCannotStart.
#include "app/aboutbox.h"
#include "app/mainform.h"
#include "app/toolkit.h"
#include "framework/application.h"
#include "framework/forms.h"
#include "game/game.h"
#include "i18n/i18n.h"
#include "sound/sound.h"

#include <exception>
#include <utility>

int main(int argc, char** argv) {
    // The toolkit first of all, so that no moment of the start is left to
    // the system's defaults: from here on the end that the desktop asks for
    // (a logout, Ctrl+C) ends the game with 0. The buttons and boxes read the
    // same steady clock as the game.
    fw::TApplication application(argc, argv, app::Toolkit(), game::SteadyClockMs);
    try {
        application.Initialize();
        application.Title(i18n::Tr("ぽむりこ"));
        application.CreateForm(MainForm, TMainForm::ProgramServices());
        // The About box exists from here on, hidden; its captions take their
        // fonts when it first shows.
        application.CreateForm(AboutBox);
        // The sound engine (a library and an audio device) comes up on its
        // own thread as the player first presses a button, so that a start
        // does only what the first frame needs; it is ready by the time the
        // button comes up and the click plays its sound.
        MainForm->OnButtonDown = [prepared = false]() mutable {
            if (!std::exchange(prepared, true)) sound::PrepareSound();
        };
        application.Run();
    } catch (const std::exception& error) {
        application.ShowException(error);
    } catch (...) {
        application.ShowException(i18n::Tr("Unknown error"));
    }
    return 0;
}
