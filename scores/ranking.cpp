#include "scores/ranking.h"

#include "i18n/i18n.h"
#include "scores/settings.h"

namespace scores {

int FindRank(const ScoreTable& table, std::int32_t elapsedMs) {
    for (int rank = 1; rank <= kRanks; ++rank) {
        if (table[rank - 1].Time > elapsedMs) return rank;
    }
    return 0;
}

namespace {

// The rows below |rank| move down by one and the new row takes its place.
void EnterRow(ini::TIniFile& file, const ScoreTable& loaded, int rank, const ScoreEntry& row) {
    for (int below = kRanks; below > rank; --below) WriteScoreRow(file, below, loaded[below - 2]);
    // A row above that the file lacks would count as 10000 in the check
    // value stored below, and the next check would then throw this entry
    // away with the default rows; writing it as loaded keeps both.
    for (int above = 1; above < rank; ++above) {
        if (!HoldsTime(file, above)) WriteScoreRow(file, above, loaded[above - 1]);
    }
    WriteScoreRow(file, rank, row);
}

}  // namespace

int EnterRanking(const std::string& path, std::int32_t elapsedMs, const NamePrompt& askName,
                 const ini::LockWait& whileWaiting) {
    // The name box may stay open for minutes, and the game may be killed or
    // closed while it is: so nothing is written and no lock is held before
    // the name is known. The first look only decides whether to ask.
    ini::TIniFile file = OpenSettingsFile(path, whileWaiting);
    int asked = 0;
    file.Update([&] {
        const ScoreTable loaded = LoadScoreTable(file);
        VerifyScoreFile(file, loaded);
        asked = FindRank(loaded, elapsedMs);
        if (asked == 0) {
            StoreCheckValue(file);
        } else {
            // The whole sequence runs again once the name is known. The player
            // is not asked for a name that could not be saved.
            file.Revert();
            file.CheckWritable();
        }
    });
    if (asked == 0) return 0;

    // The name offered is stored as it stands, whatever the player's language.
    const std::string name = askName(i18n::Tr("名前を入れてください"),
                                     i18n::Format(i18n::Tr("歴代%s位です"), {std::to_string(asked)}), "ぼく");

    // Another copy of the game may have entered a result while the box was
    // open, so the rank is decided again on the table as it stands now. With
    // no other copy this is the table the first look saw, and the file ends
    // exactly as if the whole entry had run at once.
    int rank = 0;
    RunScoreSequence(path, [&](ini::TIniFile& held, const ScoreTable& loaded) {
        rank = FindRank(loaded, elapsedMs);
        if (rank != 0) EnterRow(held, loaded, rank, {name, elapsedMs});
    }, whileWaiting);
    return rank;
}

}  // namespace scores
