// The ranking entry at the end of a game: which rank a time takes, what the
// player is asked, what the file holds afterwards, and that the entry is still
// there at the next look at the scores.
#include "score_file_fixture.h"

#include "ini/error.h"
#include "scores/ranking.h"

#include <sys/stat.h>

#include <vector>

namespace scores_test {
namespace {

using scores::DefaultScoreTable;
using scores::ScoreTable;

// Stands in for the input box: records each question and answers it, or
// closes the box without "OK" when it has no answer.
struct FakePrompt {
    std::optional<std::string> answer;
    std::vector<std::string> asked;  // caption | prompt | default text

    std::string operator()(const std::string& caption, const std::string& prompt, const std::string& defaultText) {
        asked.push_back(caption + "|" + prompt + "|" + defaultText);
        return answer.value_or(defaultText);
    }
};

struct RankingCase {
    const char* name;
    std::optional<std::string> file;
    std::int32_t elapsedMs;
    std::optional<std::string> answer;
    int rank;                // 0: no rank, and so no question
    std::string after;       // the file's text after the entry
    ScoreTable nextLook;     // what the next look at the scores shows
};

void PrintTo(const RankingCase& c, std::ostream* os) { *os << c.name; }

ScoreTable Table(std::initializer_list<scores::ScoreEntry> rows) {
    ScoreTable table;
    std::copy(rows.begin(), rows.end(), table.begin());
    return table;
}

const std::string kDefaultFile = FileOf(DefaultScoreTable);
const auto& D = DefaultScoreTable;

const ScoreTable kOuted = Table({{"パパ", 1500}, {"ママ", 2500}, {"あに", 3500}, {"あね", 4500}, {"じい", 5500}});
const ScoreTable kAfterOuted = Table({D[0], {"たろう", 2000}, {"ママ", 2500}, {"あに", 3500}, {"あね", 4500}});

const RankingCase kRankingCases[] = {
    {"rank_1", kDefaultFile, 2999, "たろう", 1, FileOf(Table({{"たろう", 2999}, D[0], D[1], D[2], D[3]})),
     Table({{"たろう", 2999}, D[0], D[1], D[2], D[3]})},
    // An equal time is not beaten: the new row goes below it.
    {"equal_time_goes_below", kDefaultFile, 3000, "たろう", 2, FileOf(Table({D[0], {"たろう", 3000}, D[1], D[2], D[3]})),
     Table({D[0], {"たろう", 3000}, D[1], D[2], D[3]})},
    {"rank_5", kDefaultFile, 6999, "たろう", 5, FileOf(Table({D[0], D[1], D[2], D[3], {"たろう", 6999}})),
     Table({D[0], D[1], D[2], D[3], {"たろう", 6999}})},
    {"no_rank", kDefaultFile, 7000, "たろう", 0, kDefaultFile, D},
    {"cancel_gives_default_name", kDefaultFile, 2999, std::nullopt, 1,
     FileOf(Table({{"ぼく", 2999}, D[0], D[1], D[2], D[3]})), Table({{"ぼく", 2999}, D[0], D[1], D[2], D[3]})},
    {"empty_name", kDefaultFile, 2999, "", 1, FileOf(Table({{"", 2999}, D[0], D[1], D[2], D[3]})),
     Table({{"", 2999}, D[0], D[1], D[2], D[3]})},
    // A game across the clock's restart comes out negative and beats every time.
    {"negative_time", kDefaultFile, -9996000, "たろう", 1,
     FileOf(Table({{"たろう", -9996000}, D[0], D[1], D[2], D[3]})),
     Table({{"たろう", -9996000}, D[0], D[1], D[2], D[3]})},
    // On a new file the rows are written from rank 5 upward, then the check.
    {"no_file_rank_1", std::nullopt, 2500, "たろう", 1,
     Row(5, D[3]) + Row(4, D[2]) + Row(3, D[1]) + Row(2, D[0]) + Row(1, "たろう", "2500") +
         Check(scores::ComputeCheckValue(2500, 3000, 4000, 5000, 6000)),
     Table({{"たろう", 2500}, D[0], D[1], D[2], D[3]})},
    // The rows above rank 3 are absent: they are written too, or the check
    // value would count them as 10000 and the next look would lose the entry.
    {"no_file_rank_3_keeps_its_entry", std::nullopt, 4500, "たろう", 3,
     Row(5, D[3]) + Row(4, D[2]) + Row(1, D[0]) + Row(2, D[1]) + Row(3, "たろう", "4500") +
         Check(scores::ComputeCheckValue(3000, 4000, 4500, 5000, 6000)),
     Table({D[0], D[1], {"たろう", 4500}, D[2], D[3]})},
    // A time that does not read as a number counts as 10000 in the check
    // value as well, and is mended the same way.
    {"unreadable_time_above_is_mended",
     DefaultRowsWith(1, "abc") + Check(52500), 4500, "たろう", 3,
     FileOf(Table({D[0], D[1], {"たろう", 4500}, D[2], D[3]})), Table({D[0], D[1], {"たろう", 4500}, D[2], D[3]})},
    // No rank on a new file: only the check value of five absent times.
    {"no_file_no_rank", std::nullopt, 8000, "たろう", 0, Check(91833), D},
    // Times changed from outside: the check writes the defaults back, and the
    // entry works on the times as loaded, so rank 1 keeps the default row.
    {"tampered_times", Rows(kOuted) + Check(52500), 2000, "たろう", 2, FileOf(kAfterOuted), kAfterOuted},
};

class RankingTest : public SettingsFileTest, public testing::WithParamInterface<RankingCase> {};

TEST_P(RankingTest, EntersTheTimeAndKeepsIt) {
    const RankingCase& c = GetParam();
    Put(c.file);
    FakePrompt prompt{c.answer};
    EXPECT_EQ(scores::EnterRanking(File(), c.elapsedMs, std::ref(prompt)), c.rank);
    if (c.rank == 0) {
        EXPECT_TRUE(prompt.asked.empty());
    } else {
        EXPECT_EQ(prompt.asked, std::vector<std::string>{"名前を入れてください|歴代" + std::to_string(c.rank) +
                                                        "位です|ぼく"});
    }
    EXPECT_EQ(Text(), c.after);
    EXPECT_EQ(scores::RunScoreSequence(File()), c.nextLook);
}

INSTANTIATE_TEST_SUITE_P(Scores, RankingTest, testing::ValuesIn(kRankingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A read-only settings file: the first write of the entry (before the box
// opens) and of the score display fail with the path, and nothing is lost.
TEST_F(SettingsFileTest, ReadOnlyFileReportsAndKeepsItsBytes) {
    Put(kDefaultFile);
    const std::string before = Bytes();
    ::chmod(Path().c_str(), 0444);
    const std::string message = Path().string() + " に書き込めません";

    FakePrompt prompt{"たろう"};
    try {
        scores::EnterRanking(File(), 2999, std::ref(prompt));
        ADD_FAILURE() << "the entry went through";
    } catch (const fw::Error& error) {
        EXPECT_EQ(error.what(), message);
    }
    EXPECT_TRUE(prompt.asked.empty());
    try {
        scores::RunScoreSequence(File());
        ADD_FAILURE() << "the check value was stored";
    } catch (const fw::Error& error) {
        EXPECT_EQ(error.what(), message);
    }
    EXPECT_EQ(Bytes(), before);
}

}  // namespace
}  // namespace scores_test
