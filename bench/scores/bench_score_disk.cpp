// The end of one game that enters the score table at rank 1, the name box
// answered at once: everything the score board does with the settings file
// at the end of a game, and nothing else, so that a system-call trace of this
// program is the disk work of one game.
//
//   bench_score_disk <settings file>
#include "ini/error.h"
#include "scores/ranking.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <settings file>\n", argv[0]);
        return 2;
    }
    try {
        const int rank = scores::EnterRanking(argv[1], 2999, [](const std::string&, const std::string&,
                                                                const std::string& defaultText) { return defaultText; });
        return rank == 1 ? 0 : 1;
    } catch (const ini::Error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
