#pragma once
// The score table in the settings file and the check value over its five
// times, which notices times changed outside the game and puts the default
// rows back in their place.
#include "ini/inifile.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace scores {

constexpr int kRanks = 5;

struct ScoreEntry {
    std::string Name;
    std::int32_t Time = 0;  // milliseconds

    bool operator==(const ScoreEntry&) const = default;
};

// Five rows, rank 1 first.
using ScoreTable = std::array<ScoreEntry, kRanks>;

// The rows that stand in for missing keys and that a failed check writes back.
inline const ScoreTable DefaultScoreTable = {{
    {"パパ", 3000},
    {"ママ", 4000},
    {"あに", 5000},
    {"あね", 6000},
    {"じい", 7000},
}};

// Reads "Name" and then "Time" of sections "1" to "5"; what is missing or
// unreadable comes from DefaultScoreTable.
ScoreTable LoadScoreTable(const ini::TIniFile& file);

// A weighted sum of the five times (rank 1 first), divided and shifted, in
// wrapping 32-bit arithmetic.
std::int32_t ComputeCheckValue(std::int32_t t1, std::int32_t t2, std::int32_t t3, std::int32_t t4, std::int32_t t5);

// Compares "Num" of "Check" with the check value of |table| as loaded, and on
// a mismatch writes DefaultScoreTable into the file. |table| is not changed.
void VerifyScoreFile(ini::TIniFile& file, const ScoreTable& table);

// Writes "Num" of "Check" from the times the file holds now, an absent or
// unreadable time counting as 10000.
void StoreCheckValue(ini::TIniFile& file);

// Writes "Name" and then "Time" of the section of |rank| (1 to 5).
void WriteScoreRow(ini::TIniFile& file, int rank, const ScoreEntry& entry);

// Whether the time of |rank| in the file reads as a number, so that the check
// value stored now and the table loaded next count the same time for it.
bool HoldsTime(const ini::TIniFile& file, int rank);

// The whole score-file sequence: open the settings file at |path|, load the table,
// verify it, run |step| (may be empty) on the file and the table as loaded,
// store the check value and let the file go. Gives the table as loaded. The
// sequence holds the file's lock and writes once, at its end, only what
// changed; when anything fails nothing is written. |step| must not wait on
// the player, since the lock keeps every other copy of the game waiting.
// |whileWaiting| runs while another copy holds the file (see ini::LockWait).
using ScoreStep = std::function<void(ini::TIniFile& file, const ScoreTable& loaded)>;
ScoreTable RunScoreSequence(const std::string& path, const ScoreStep& step = {},
                            const ini::LockWait& whileWaiting = {});

}  // namespace scores
