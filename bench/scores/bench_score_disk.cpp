// The end of one game that enters the score table at rank 1, the name box
// answered at once: everything the score board does with the settings file
// at the end of a game, and nothing else, so that a system-call trace of this
// program is the disk work of one game and an instruction count of it is the
// CPU work.
//
//   bench_score_disk <settings file>           one game
//   bench_score_disk --times <settings file>   also prints, in milliseconds,
//       the work before the name box (the first look at the table) and after
//       its OK (the row entered and on disk): "before_box_ms 1.2 after_ok_ms 3.4"
#include "ini/error.h"
#include "scores/ranking.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    const bool times = argc == 3 && std::strcmp(argv[1], "--times") == 0;
    if (argc != 2 && !times) {
        std::fprintf(stderr, "usage: %s [--times] <settings file>\n", argv[0]);
        return 2;
    }
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    Clock::time_point asked;
    try {
        const int rank = scores::EnterRanking(argv[argc - 1], 2999,
                                              [&](const std::string&, const std::string&, const std::string& defaultText) {
                                                  asked = Clock::now();
                                                  return defaultText;
                                              });
        const auto end = Clock::now();
        if (times) {
            const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
            std::printf("before_box_ms %.1f after_ok_ms %.1f\n", ms(asked - start), ms(end - asked));
        }
        return rank == 1 ? 0 : 1;
    } catch (const ini::Error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
