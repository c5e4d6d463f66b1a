#pragma once
// The ranking entry at the end of a game: a time that beats a stored one gets
// a name from the player and enters the score table, the rows below moving down.
#include "scores/score_table.h"

#include <cstdint>
#include <functional>
#include <string>

namespace scores {

// Asks the player for a name: window title, prompt, default text in, name out.
// The program passes fw::InputBox; tests answer without a window.
using NamePrompt =
    std::function<std::string(const std::string& caption, const std::string& prompt, const std::string& defaultText)>;

// The rank (1 to 5) a time takes: the first whose time is slower. A time equal
// to a stored one goes below it. 0 when it beats none.
int FindRank(const ScoreTable& table, std::int32_t elapsedMs);

// Runs the score-file sequence on the file at |path| with the entry of
// |elapsedMs| as its own step. Gives the rank entered, or 0 when the time
// entered nowhere. The name is asked with the file let go and nothing
// written; the entry is then made in one write on the table as it stands
// after the box closed, where another copy may have entered results, so the
// rank entered may differ from the one the prompt showed, or be 0.
// |whileWaiting| runs while another copy holds the file (see ini::LockWait).
int EnterRanking(const std::string& path, std::int32_t elapsedMs, const NamePrompt& askName,
                 const ini::LockWait& whileWaiting = {});

}  // namespace scores
