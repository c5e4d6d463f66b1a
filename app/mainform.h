#pragma once
// The main window: the scene, the button the player hammers, the time, the
// notices and the menu. Handlers stay short and call into their subsystem;
// their bodies live beside the subsystem they belong to (game/, scene/, scores/).
#include "framework/forms.h"
#include "framework/graphics.h"
#include "game/game.h"
#include "sound/sound.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TMainForm : public fw::TForm {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // Components of the window definition, bound by name when the window is built.
    QMenuBar* MainMenu = nullptr;
    QMenu* FileMenu = nullptr;
    QAction* FileStartMenu = nullptr;
    QAction* FileExitMenu = nullptr;
    QMenu* HelpMenu = nullptr;
    QAction* HelpAboutMenu = nullptr;
    QLabel* Time_Clock = nullptr;
    QAction* Score = nullptr;
    QPushButton* ClickButton = nullptr;
    QPushButton* Restart = nullptr;
    fw::TImage* BackImage = nullptr;
    fw::TImage* GameImage = nullptr;
    QLabel* ClearLabel = nullptr;
    QAction* G1 = nullptr;
    QAction* A1 = nullptr;
    QAction* S1 = nullptr;
    QAction* T1 = nullptr;
    QAction* W1 = nullptr;
    QLabel* OshokujiLabel = nullptr;

    // Event handlers.
    void click_count(QObject* Sender);
    void FormCreate(QObject* Sender);
    void FileExitMenuClick(QObject* Sender);
    void FileStartMenuClick(QObject* Sender);
    void HelpAboutMenuClick(QObject* Sender);
    void ScoreClick(QObject* Sender);
    void A1Click(QObject* Sender);
    void G1Click(QObject* Sender);
    void S1Click(QObject* Sender);
    void T1Click(QObject* Sender);
    void W1Click(QObject* Sender);

    void DrawScene();
    void DrawTransparent(fw::TCanvas& target, fw::TBitmap& sprite, fw::TColor keyColor, int x, int y);
    void EnterRanking();

    // ClickCount, ElapsedMs, StartMs, EndMs and MouseTop of the running game.
    game::GameState Game;
    std::int32_t BackgroundNo = 0;

    std::unique_ptr<fw::TBitmap> MouseBitmap1;
    std::unique_ptr<fw::TBitmap> MouseBitmap2;
    std::unique_ptr<fw::TBitmap> MouseBitmap3;
    std::unique_ptr<fw::TBitmap> ChestnutBitmap1;
    std::unique_ptr<fw::TBitmap> ChestnutBitmap2;
    std::unique_ptr<fw::TBitmap> ChestnutBitmap3;
    std::unique_ptr<fw::TBitmap> ChestnutBitmap4;
    std::unique_ptr<fw::TBitmap> ChestnutBitmap5;
    std::unique_ptr<fw::TBitmap> ChestnutBitmap6;

    // Outside services, replaceable so that tests need no sound card and no
    // waiting for the wall clock.
    std::function<std::int32_t()> ReadGameClock = game::GameClockMs;
    std::function<void(const std::string&)> PlaySound = sound::PlaySoundAsync;

private:
    void LoadSprites();
    void SetBackground(std::int32_t number);
};

extern TMainForm* MainForm;
