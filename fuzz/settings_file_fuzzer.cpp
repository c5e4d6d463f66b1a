// Any bytes as the settings file, then everything the game does with it, in
// the game's order: the background read at start, the score display, a game
// that enters the table, a background choice. Afterwards the file must read
// back what was written last: the background, and the new row in a table
// that passes its check.
#include "ini/error.h"
#include "ini/inifile.h"
#include "fuzz/fuzz_support.h"
#include "scores/ranking.h"
#include "scores/score_table.h"
#include "scores/settings.h"

#include <algorithm>
#include <cstdint>
#include <string>

using fuzzsupport::Expect;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = fuzzsupport::WriteInput("pomuriko.ini", data, size);

    // The first byte picks the game's time, so that every rank and no rank
    // at all are reached. The second picks the name: a plain one, one with
    // blanks, quotes and a line break, or raw bytes from the input (not
    // always UTF-8, not always in code page 932), which must not break the
    // file either, though what they read back as is left open.
    const std::int32_t elapsed = size > 0 ? 500 + data[0] * 40 : 2500;
    const int nameKind = size > 1 ? data[1] % 3 : 0;
    std::string name = "たろう";
    std::string stored = name;
    if (nameKind == 1) {
        name = "\"た ろ\nう\"";
        stored = "た ろう";
    } else if (nameKind == 2) {
        name.assign(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 24));
    }
    const std::int32_t background = size > 2 ? data[2] % 8 - 1 : 3;

    try {
        const std::int32_t backgroundAtStart = scores::ReadBackgroundNo(path);
        (void)scores::RunScoreSequence(path);
        const int rank = scores::EnterRanking(path, elapsed, [&](const std::string&, const std::string&,
                                                                 const std::string&) { return name; });
        // The score rows and the background live apart: writing one leaves
        // what the other reads as it was.
        Expect(scores::ReadBackgroundNo(path) == backgroundAtStart, "a score write changed the background");
        const scores::ScoreTable beforeBackground = scores::LoadScoreTable(scores::OpenSettingsFile(path));
        scores::WriteBackgroundNo(path, background);
        Expect(scores::LoadScoreTable(scores::OpenSettingsFile(path)) == beforeBackground,
               "a background write changed the score table");

        Expect(scores::ReadBackgroundNo(path) == background, "the background written does not read back");
        // A new row leaves all five times in the file with a matching check
        // value: the next look at the scores shows the row and keeps it.
        // Without a new row the file may still lack times and be reset, as
        // intended.
        const scores::ScoreTable seen = scores::RunScoreSequence(path);
        if (rank > 0) {
            Expect(seen[rank - 1].Time == elapsed, "the new time is not in its rank");
            Expect(nameKind == 2 || seen[rank - 1].Name == stored, "the new name is not in its rank");
            Expect(scores::RunScoreSequence(path) == seen, "a table that passed its check was replaced");
        }
    } catch (const ini::Error&) {
        // A file that cannot be written (not possible here, but a read-only
        // file system would do it) ends the handler, as in the game.
    }
    return 0;
}
