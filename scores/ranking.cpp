#include "scores/ranking.h"

namespace scores {

int FindRank(const ScoreTable& table, std::int32_t elapsedMs) {
    for (int rank = 1; rank <= kRanks; ++rank) {
        if (table[rank - 1].Time > elapsedMs) return rank;
    }
    return 0;
}

int EnterRanking(const std::string& path, std::int32_t elapsedMs, const NamePrompt& askName) {
    int rank = 0;
    RunScoreSequence(path, [&](fw::TIniFile& file, const ScoreTable& loaded) {
        rank = FindRank(loaded, elapsedMs);
        if (rank == 0) return;
        for (int below = kRanks; below > rank; --below) WriteScoreRow(file, below, loaded[below - 2]);
        // A row above that the file lacks would count as 10000 in the check
        // value stored below, and the next check would then throw this entry
        // away with the default rows; writing it as loaded keeps both.
        for (int above = 1; above < rank; ++above) {
            if (!HoldsTime(file, above)) WriteScoreRow(file, above, loaded[above - 1]);
        }
        const std::string name = askName("名前を入れてください", "歴代" + std::to_string(rank) + "位です", "ぼく");
        WriteScoreRow(file, rank, {name, elapsedMs});
    });
    return rank;
}

}  // namespace scores
