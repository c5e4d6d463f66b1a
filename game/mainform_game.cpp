// The play button and the new-game command of the main window.
#include "app/mainform.h"

#include "framework/fonts.h"
#include "scene/scene.h"

namespace {
const std::string kMunchSound = "./Tools/musha.wav";
}

void TMainForm::click_count(QObject* /*Sender*/) {
    PlaySound(kMunchSound);

    if (Game.ClickCount == 0) OshokujiLabel->show();
    if (Game.Click(ReadGameClock, ReadSteadyClock) == game::ClickOutcome::Finished) {
        OshokujiLabel->hide();
        ClearLabel->show();
        ShowTime(game::FormatGameTime(Game.ElapsedMs));
        Restart->show();
        ClickButton->hide();
        // The finished scene stands behind the name prompt.
        DrawScene();
        EnterRanking();
    }
    DrawScene();
}

void TMainForm::FileStartMenuClick(QObject* /*Sender*/) {
    Game.NewGame();
    ClearLabel->hide();
    Time_Clock->hide();
    Restart->hide();
    ClickButton->show();
    // The keyboard player goes on where the mouse player clicks.
    ClickButton->setFocus();
    OshokujiLabel->hide();
    DrawScene();
}

void TMainForm::ShowTime(const std::string& caption) {
    // A long game writes a wider time than the label was designed for; all of
    // it must show, so the label grows to the left and, past the client
    // area's width, its font narrows.
    const QString text = QString::fromStdString(caption);
    Time_Clock->setFont(fw::FitFontToWidth(timeClockFont_, text, scene::kSceneWidth));
    Time_Clock->setText(text);
    Time_Clock->adjustSize();
    Time_Clock->move(game::LabelLeftToFit(timeClockLeft_, Time_Clock->width(), scene::kSceneWidth), Time_Clock->y());
    Time_Clock->show();
}
