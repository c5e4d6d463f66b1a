// Builds the main window from its definition, binds its handlers and hands it
// its services.
#include "app/mainform.h"

#include "app/aboutbox.h"
#include "app/definitions.h"
#include "framework/application.h"
#include "framework/dialogs.h"
#include "sound/sound.h"
#include "scores/executable_path.h"
#include "scores/settings.h"
#include "scores/settings_location.h"

// Connects the main window to the rest of the program. ProgramServices gathers the real clocks,
// sound, dialogs and settings path into one value, the constructor moves that value into the form,
// and the handlers reach the outside through it. The constructor only looks up controls and binds
// handlers; the settings, sprites and first scene wait for FormCreate. NameBox is static, so it
// finds the form through this pointer and allows for it being null.
TMainForm* MainForm = nullptr;

TMainForm::Services TMainForm::ProgramServices() {
    // ToolsFolder is not named here and so keeps its default, game::kToolsFolder. The ShowAbout
    // lambda reads AboutBox only when called, which matters because main creates that box after
    // this form.
    return {
        .SettingsFile = scores::SettingsFileToUse(scores::SettingsPathFor(scores::ExecutablePath()),
                                                 scores::PlayersSettingsPath),
        .GameClock = game::GameClockMs,
        .SteadyClock = game::SteadyClockMs,
        .PlaySound = sound::PlaySoundAsync,
        .AskName = NameBox,
        .ShowAbout = [] { AboutBox->ShowModal(); },
        .WhileLocked = fw::TApplication::PaintWhileWaiting,
    };
}

std::string TMainForm::NameBox(const std::string& caption, const std::string& prompt, const std::string& defaultText) {
    return fw::InputBox(caption, prompt, defaultText, MainForm != nullptr ? &MainForm->ButtonPushes() : nullptr);
}

// Members initialise in the order the class declares them, not the order listed here: Time_Clock
// must stay declared before TimeClockLeft_, which reads the label's designed edge through it.
TMainForm::TMainForm(Services services)
    : fw::TForm(kMainFormDefinition),
      Services_(std::move(services)),
      Time_Clock(Label("Time_Clock")),
      ClickButton(Button("ClickButton")),
      Restart(Button("Restart")),
      BackImage(Image("BackImage")),
      GameImage(Image("GameImage")),
      ClearLabel(Label("ClearLabel")),
      OshokujiLabel(Label("OshokujiLabel")),
      TimeClockLeft_(Time_Clock.BoundsRect().Left) {
    // The returned closure copies the handler pointer, since bind and its parameter are gone once
    // the constructor ends; it also holds this, so it must not be called after the form is
    // destroyed.
    const auto bind = [this](void (TMainForm::*handler)(fw::TObject*)) {
        return [this, handler](fw::TObject* sender) { (this->*handler)(sender); };
    };
    BindHandlers({
        {"click_count", bind(&TMainForm::click_count)},
        {"FormCreate", bind(&TMainForm::FormCreate)},
        {"FileExitMenuClick", bind(&TMainForm::FileExitMenuClick)},
        {"FileStartMenuClick", bind(&TMainForm::FileStartMenuClick)},
        {"HelpAboutMenuClick", bind(&TMainForm::HelpAboutMenuClick)},
        {"ScoreClick", bind(&TMainForm::ScoreClick)},
        {"A1Click", bind(&TMainForm::A1Click)},
        {"G1Click", bind(&TMainForm::G1Click)},
        {"S1Click", bind(&TMainForm::S1Click)},
        {"T1Click", bind(&TMainForm::T1Click)},
        {"W1Click", bind(&TMainForm::W1Click)},
    });
    // The time is the result that arrives by itself: a screen reader speaks it
    // when it shows, the player's focus staying on the button.
    Time_Clock.SetAccessibleRole(fw::TAccessibleRole::Notification);
}

TMainForm::~TMainForm() = default;
