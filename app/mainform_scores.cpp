// The score board's handlers of the main window: the ranking entry at the end
// of a game and the score display. The rules live in the score board; these
// only bring in the player's boxes.
#include "app/mainform.h"
#include "framework/dialogs.h"
#include "scores/ranking.h"
#include "scores/score_text.h"

void TMainForm::EnterRanking() { scores::EnterRanking(SettingsPath(), Game.ElapsedMs, fw::InputBox); }

void TMainForm::ScoreClick(QObject* /*Sender*/) {
    // The file is let go before the box opens.
    const scores::ScoreTable loaded = scores::RunScoreSequence(SettingsPath());
    fw::ShowMessage(scores::ScoreMessage(loaded));
}
