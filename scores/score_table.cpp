#include "scores/score_table.h"

#include "scores/settings.h"

namespace scores {
namespace {

// StoreCheckValue counts an absent time as this, which is slower than every
// default time: a table that lost one of its times never passes as complete.
constexpr std::int32_t kMissingTime = 10000;

// The constants of the check value. Putting 10000 in place of the default
// time of one or more ranks moves the weighted sum by 14000 (2 × 7000, rank 1)
// at the least and by 118000 at the most: always more than the divisor can
// hide and never near a whole turn of 2^32. So whatever the other times are,
// the check value counted with absent times never matches the table loaded.
constexpr std::array<std::uint32_t, kRanks> kMultipliers = {2, 3, 5, 7, 11};
constexpr std::int32_t kDivisor = 3;
constexpr std::uint32_t kOffset = 1500;

std::string SectionOf(int rank) { return std::to_string(rank); }

}  // namespace

ScoreTable LoadScoreTable(const ini::TIniFile& file) {
    ScoreTable table;
    for (int rank = 1; rank <= kRanks; ++rank) {
        const ScoreEntry& fallback = DefaultScoreTable[rank - 1];
        table[rank - 1].Name = file.ReadString(SectionOf(rank), "Name", fallback.Name);
        table[rank - 1].Time = file.ReadInteger(SectionOf(rank), "Time", fallback.Time);
    }
    return table;
}

std::int32_t ComputeCheckValue(std::int32_t t1, std::int32_t t2, std::int32_t t3, std::int32_t t4, std::int32_t t5) {
    // Unsigned arithmetic wraps without undefined behaviour; the conversion
    // back to signed is two's complement.
    const std::array<std::int32_t, kRanks> times = {t1, t2, t3, t4, t5};
    std::uint32_t sum = 0;
    for (int i = 0; i < kRanks; ++i) sum += kMultipliers[i] * static_cast<std::uint32_t>(times[i]);
    const std::int32_t quotient = static_cast<std::int32_t>(sum) / kDivisor;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(quotient) - kOffset);
}

void VerifyScoreFile(ini::TIniFile& file, const ScoreTable& table) {
    const auto& d = DefaultScoreTable;
    const std::int32_t defaultCheck = ComputeCheckValue(d[0].Time, d[1].Time, d[2].Time, d[3].Time, d[4].Time);
    const std::int32_t stored = file.ReadInteger("Check", "Num", defaultCheck);
    const auto& t = table;
    if (stored == ComputeCheckValue(t[0].Time, t[1].Time, t[2].Time, t[3].Time, t[4].Time)) return;
    for (int rank = 1; rank <= kRanks; ++rank) WriteScoreRow(file, rank, DefaultScoreTable[rank - 1]);
}

void StoreCheckValue(ini::TIniFile& file) {
    std::array<std::int32_t, kRanks> t{};
    for (int rank = 1; rank <= kRanks; ++rank) t[rank - 1] = file.ReadInteger(SectionOf(rank), "Time", kMissingTime);
    file.WriteInteger("Check", "Num", ComputeCheckValue(t[0], t[1], t[2], t[3], t[4]));
}

void WriteScoreRow(ini::TIniFile& file, int rank, const ScoreEntry& entry) {
    file.WriteString(SectionOf(rank), "Name", entry.Name);
    file.WriteInteger(SectionOf(rank), "Time", entry.Time);
}

bool HoldsTime(const ini::TIniFile& file, int rank) {
    // Every default time differs from kMissingTime, so the two reads agree
    // exactly when the file holds a number.
    return file.ReadInteger(SectionOf(rank), "Time", kMissingTime) ==
           file.ReadInteger(SectionOf(rank), "Time", DefaultScoreTable[rank - 1].Time);
}

ScoreTable RunScoreSequence(const std::string& path, const ScoreStep& step, const ini::LockWait& whileWaiting) {
    ini::TIniFile file = OpenSettingsFile(path, whileWaiting);
    ScoreTable loaded;
    // Every access of the sequence works on the content read under the lock,
    // and the result goes to the file as one write at the end: a sequence cut
    // short leaves the file as it was, and another copy never sees half of it.
    file.Update([&] {
        loaded = LoadScoreTable(file);
        VerifyScoreFile(file, loaded);
        if (step) step(file, loaded);
        StoreCheckValue(file);
    });
    return loaded;
}

}  // namespace scores
