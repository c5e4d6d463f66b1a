// The main window's handlers. Each is a few lines that call into its
// subsystem: the game's rules, the scene, the score board.
#include "app/mainform.h"

#include "framework/accessibility.h"
#include "framework/dialogs.h"
#include "game/scene_layout.h"
#include "scene/scene.h"
#include "scores/score_table.h"
#include "scores/score_text.h"
#include "scores/settings.h"

#include <algorithm>
#include <string_view>

void TMainForm::FormCreate(fw::TObject* /*Sender*/) {
    BackgroundNo_ = scores::ReadBackgroundNo(Services_.SettingsFile);
    Game_.NewGame();
    LoadSprites();
    DrawScene();
}

void TMainForm::click_count(fw::TObject* /*Sender*/) {
    Services_.PlaySound(game::ToolsPath(Services_.ToolsFolder, game::kMunchSoundFile));

    if (Game_.ClickCount() == 0) OshokujiLabel.Show();
    if (Game_.Click(Services_.GameClock, Services_.SteadyClock) == game::ClickOutcome::Finished) {
        OshokujiLabel.Hide();
        ClearLabel.Show();
        ShowTime(game::FormatGameTime(Game_.ElapsedMs()));
        Restart.Show();
        ClickButton.Hide();
        // The finished scene stands behind the name prompt.
        DrawScene();
        EnterRanking();
    }
    DrawScene();
}

void TMainForm::FileStartMenuClick(fw::TObject* /*Sender*/) {
    Game_.NewGame();
    ClearLabel.Hide();
    Time_Clock.Hide();
    Restart.Hide();
    ClickButton.Show();
    // The keyboard player goes on where the mouse player clicks.
    ClickButton.SetFocus();
    OshokujiLabel.Hide();
    DrawScene();
}

void TMainForm::ShowTime(const std::string& caption) {
    // A long game writes a wider time than the label was designed for; all of
    // it must show, so the label grows to the left and, past the client
    // area's width, its font narrows.
    Time_Clock.SetCaption(caption);
    const canvas::TRect bounds = Time_Clock.BoundsRect();
    Time_Clock.SetLeft(game::LabelLeftToFit(TimeClockLeft_, bounds.Width(), game::kSceneWidth));
    Time_Clock.Show();
    // A player who cannot see the window hears the result as it arrives.
    Time_Clock.Announce();
}

void TMainForm::FileExitMenuClick(fw::TObject* /*Sender*/) { Close(); }

void TMainForm::HelpAboutMenuClick(fw::TObject* /*Sender*/) { Services_.ShowAbout(); }

void TMainForm::EnterRanking() {
    scores::EnterRanking(Services_.SettingsFile, Game_.ElapsedMs(), Services_.AskName, Services_.WhileLocked);
}

void TMainForm::ScoreClick(fw::TObject* /*Sender*/) {
    // The file is let go before the box opens.
    const scores::ScoreTable loaded = scores::RunScoreSequence(Services_.SettingsFile, {}, Services_.WhileLocked);
    fw::ShowMessage(scores::ScoreMessage(loaded));
}

void TMainForm::SetBackground(std::int32_t number) {
    // The number is in force before the write: should the write fail, the new
    // colour still shows from the next redraw while the file keeps the old one.
    BackgroundNo_ = number;
    scores::WriteBackgroundNo(Services_.SettingsFile, number, Services_.WhileLocked);
    DrawScene();
    // The menu shows no sign of the choice; a player who cannot see the
    // colour hears the scene with its new background.
    BackImage.Announce();
}

namespace {

// The number that the choice of a background item stores: its place in the
// game's list, whose colour game::BackgroundColor gives. Evaluated while
// compiling, so a handler that names no item of the list does not build.
consteval std::int32_t BackgroundNumberOf(std::string_view item) {
    const auto found = std::find_if(game::kBackgroundChoices.begin(), game::kBackgroundChoices.end(),
                                    [item](const game::BackgroundChoice& choice) { return choice.Item == item; });
    if (found == game::kBackgroundChoices.end()) throw "not an item of the background menu";
    return static_cast<std::int32_t>(found - game::kBackgroundChoices.begin());
}

}  // namespace

void TMainForm::S1Click(fw::TObject* /*Sender*/) { SetBackground(BackgroundNumberOf("S1")); }
void TMainForm::A1Click(fw::TObject* /*Sender*/) { SetBackground(BackgroundNumberOf("A1")); }
void TMainForm::G1Click(fw::TObject* /*Sender*/) { SetBackground(BackgroundNumberOf("G1")); }
void TMainForm::T1Click(fw::TObject* /*Sender*/) { SetBackground(BackgroundNumberOf("T1")); }
void TMainForm::W1Click(fw::TObject* /*Sender*/) { SetBackground(BackgroundNumberOf("W1")); }

void TMainForm::LoadSprites() {
    // Each bitmap exists before its file is read: when a file fails, the ones
    // before it stay loaded, the failing one stays empty and the rest are
    // never made.
    for (std::size_t i = 0; i < Sprites_.size(); ++i) {
        Sprites_[i] = std::make_unique<canvas::TBitmap>();
        Sprites_[i]->LoadFromFile(game::ToolsPath(Services_.ToolsFolder, game::kSpriteFiles[i]));
    }
}

void TMainForm::DrawScene() {
    scene::Sprites sprites{};
    for (std::size_t i = 0; i < Sprites_.size(); ++i) sprites[i] = Sprites_[i].get();
    const game::SceneLayout layout = game::LayoutScene(Game_.ClickCount(), Game_.MouseTop(), BackgroundNo_);
    scene::ComposeScene(GameImage.Canvas(), GameImage.ClientRect(), sprites, layout,
                        [this](canvas::TCanvas& target, const canvas::TBitmap& sprite, canvas::TColor key, int x, int y) {
                            DrawTransparent(target, sprite, key, x, y);
                        });
    // The visible image changes in one copy, so it never shows a half-drawn
    // scene; the copy also asks it to repaint.
    BackImage.Canvas().CopyRect(BackImage.ClientRect(), GameImage.Canvas(), GameImage.ClientRect());
    // A screen reader names the scene by how much of the chestnut is left.
    BackImage.SetAccessibleName(game::SceneName(layout));
}

void TMainForm::DrawTransparent(canvas::TCanvas& target, const canvas::TBitmap& sprite, canvas::TColor keyColor, int x, int y) {
    scene::DrawTransparent(target, sprite, keyColor, x, y);
}
