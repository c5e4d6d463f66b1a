#pragma once
// The text of the score display.
#include "scores/score_table.h"

#include <cstdint>
#include <string>

namespace scores {

// Whole seconds, a point and two digits of hundredths, cut and never rounded;
// unlike the time label, two decimals at every length.
std::string FormatScoreTime(std::int32_t time);

// An empty first line, then one line per rank: "1位 3.00s  マウスパパ", or
// its translation in the player's language.
std::string ScoreMessage(const ScoreTable& table);

}  // namespace scores
