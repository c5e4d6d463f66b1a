#include "scores/score_text.h"

#include "i18n/i18n.h"

namespace scores {

std::string FormatScoreTime(std::int32_t time) {
    // Division truncates toward zero and the remainder keeps the sign of the
    // time, so a negative time (a game across the clock's restart) shows its
    // sign in both parts.
    const std::int32_t seconds = time / 1000;
    const std::int32_t rest = time % 1000;
    const std::string whole = std::to_string(seconds);
    if (rest == 0) return whole + ".00";
    if (time % 100 == 0) return whole + "." + std::to_string(rest / 10);
    if (rest < 100) return whole + ".0" + std::to_string(rest / 10);
    return whole + "." + std::to_string(rest / 10);
}

std::string ScoreMessage(const ScoreTable& table) {
    std::string text;
    for (int rank = 1; rank <= kRanks; ++rank) {
        const ScoreEntry& row = table[rank - 1];
        // TRANSLATORS: one row of the score table: the rank, the time in
        // seconds and the name the player gave; マウス says the name is the
        // mouse's.
        text += "\n" + i18n::Format(i18n::Tr("%s位 %ss  マウス%s"),
                                    {std::to_string(rank), FormatScoreTime(row.Time), row.Name});
    }
    return text;
}

}  // namespace scores
