// The play button and the new-game command of the main window.
#include "app/mainform.h"

namespace {
const std::string kMunchSound = "./Tools/musha.wav";
}

void TMainForm::click_count(QObject* /*Sender*/) {
    PlaySound(kMunchSound);

    if (Game.ClickCount == 0) OshokujiLabel->show();
    if (Game.Click(ReadGameClock) == game::ClickOutcome::Finished) {
        OshokujiLabel->hide();
        ClearLabel->show();
        Time_Clock->setText(QString::fromStdString(game::FormatGameTime(Game.ElapsedMs)));
        Time_Clock->adjustSize();
        Time_Clock->show();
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
    OshokujiLabel->hide();
    DrawScene();
}
