#pragma once
// The main window: the scene, the button the player hammers, the time, the
// notices and the menu. Its definition is data (app/definitions.cpp); this
// class adds the handlers, each a few lines that call into its subsystem.
#include "framework/forms.h"
#include "canvas/graphics.h"
#include "game/game.h"
#include "game/scene_layout.h"
#include "scores/ranking.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TMainForm : public fw::TForm {
public:
    // What the window needs from outside, handed in when it is made, so that
    // tests need no sound card, no wall clock, no real dialog, no file of the
    // program's own and no particular working directory.
    struct Services {
        std::string SettingsFile;
        // The folder the sprites and the sound are read from.
        std::string ToolsFolder = game::kToolsFolder;
        std::function<std::int32_t()> GameClock;
        // A clock that only runs forward, for the game's time.
        std::function<std::int64_t()> SteadyClock;
        std::function<void(const std::string&)> PlaySound;
        scores::NamePrompt AskName;
        std::function<void()> ShowAbout;
        // What the window does while another copy of the game holds the
        // settings file: it goes on painting.
        ini::LockWait WhileLocked;
    };
    // The program's own services: the settings file that SettingsFileToUse
    // chooses, ./Tools in the working directory, the wall clock, the sound
    // thread, the input box, the About box and the application's paints while
    // it waits.
    static Services ProgramServices();
    // The name box of the program: the presses of the game that just ended
    // stay out of it. A box that the end of the session closed gives no name,
    // and nothing is stored (fw::SessionEnded).
    static std::string NameBox(const std::string& caption, const std::string& prompt, const std::string& defaultText);

    explicit TMainForm(Services services);
    ~TMainForm() override;

    // Event handlers, bound by name from the definition.
    void click_count(fw::TObject* Sender);
    void FormCreate(fw::TObject* Sender);
    void FileExitMenuClick(fw::TObject* Sender);
    void FileStartMenuClick(fw::TObject* Sender);
    void HelpAboutMenuClick(fw::TObject* Sender);
    void ScoreClick(fw::TObject* Sender);
    void A1Click(fw::TObject* Sender);
    void G1Click(fw::TObject* Sender);
    void S1Click(fw::TObject* Sender);
    void T1Click(fw::TObject* Sender);
    void W1Click(fw::TObject* Sender);

    void DrawScene();
    void DrawTransparent(canvas::TCanvas& target, const canvas::TBitmap& sprite, canvas::TColor keyColor, int x, int y);
    void EnterRanking();

    // What the tests look at; nothing outside changes it.
    const game::GameState& Game() const { return Game_; }
    std::int32_t BackgroundNo() const { return BackgroundNo_; }
    // The sprite at a place of game::kSpriteFiles: null until start-up made it.
    const canvas::TBitmap* Sprite(std::size_t index) const { return Sprites_.at(index).get(); }

private:
    void LoadSprites();
    void SetBackground(std::int32_t number);
    void ShowTime(const std::string& caption);

    Services Services_;

    fw::TLabel& Time_Clock;
    fw::TButton& ClickButton;
    fw::TButton& Restart;
    fw::TImage& BackImage;
    fw::TImage& GameImage;
    fw::TLabel& ClearLabel;
    fw::TLabel& OshokujiLabel;

    // ClickCount, ElapsedMs, StartMs, EndMs and MouseTop of the running game.
    game::GameState Game_;
    std::int32_t BackgroundNo_ = 0;
    // The time label's left edge as designed, before a long time moves it.
    int TimeClockLeft_ = 0;
    // The mice and the chestnuts, in the order of game::kSpriteFiles.
    std::array<std::unique_ptr<canvas::TBitmap>, 9> Sprites_;
};

extern TMainForm* MainForm;
