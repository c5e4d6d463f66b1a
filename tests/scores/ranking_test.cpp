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
    std::vector<std::string> asked = {};  // caption | prompt | default text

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

// A read-only settings file: what changes nothing goes through, so a look
// at a valid table shows it; what needs a write is refused with the path,
// a ranked game before the name box opens; the file keeps its bytes.
TEST_F(SettingsFileTest, ReadOnlyFileShowsItsTableAndRefusesChanges) {
    const std::string message = Path().string() + " に書き込めません";
    for (const std::string& file : {kDefaultFile, Rows(DefaultScoreTable)}) {
        SCOPED_TRACE(file);
        Put(file);
        ::chmod(Path().c_str(), 0444);
        const bool valid = file == kDefaultFile;

        FakePrompt prompt{"たろう"};
        try {
            scores::EnterRanking(File(), 2999, std::ref(prompt));
            ADD_FAILURE() << "the entry went through";
        } catch (const ini::Error& error) {
            EXPECT_EQ(error.what(), message);
        }
        EXPECT_TRUE(prompt.asked.empty());
        if (valid) {
            EXPECT_EQ(scores::RunScoreSequence(File()), DefaultScoreTable);
            EXPECT_EQ(scores::EnterRanking(File(), 8000, std::ref(prompt)), 0) << "a time that enters nowhere";
        } else {
            // The check value is missing and must be added.
            EXPECT_THROW(scores::RunScoreSequence(File()), ini::Error);
        }
        EXPECT_EQ(Text(), file);
        ::chmod(Path().c_str(), 0644);
    }
}

// The game ended while the name box was open (the prompt never returns):
// nothing was written, not even the default rows of a failed check, and a
// file that did not exist still does not.
TEST_F(SettingsFileTest, NameBoxLeftUnansweredWritesNothing) {
    struct Closed {};
    for (const std::optional<std::string>& file :
         {std::optional<std::string>(kDefaultFile), std::optional<std::string>(Rows(kOuted) + Check(52500)),
          std::optional<std::string>()}) {
        std::filesystem::remove(Path());
        Put(file);
        bool asked = false;
        EXPECT_THROW(scores::EnterRanking(File(), 1000,
                                          [&](const std::string&, const std::string&, const std::string&) -> std::string {
                                              asked = true;
                                              throw Closed{};
                                          }),
                     Closed);
        EXPECT_TRUE(asked);
        EXPECT_EQ(std::filesystem::exists(Path()), file.has_value());
        if (file) {
            EXPECT_EQ(Text(), *file);
        }
    }
}

// Another copy of the game enters its results while this one's name box is
// open: the rank is decided again on the table as it stands when the box
// closes, so both results stand in time order, and one pushed out of the
// five by the other copy enters nowhere.
struct OverlapCase {
    const char* name;
    std::int32_t elapsedMs;
    std::vector<std::int32_t> othersMs;  // games of the other copy, each answered at once
    int asked;                           // the rank the prompt showed
    int entered;
    ScoreTable after;
};

void PrintTo(const OverlapCase& c, std::ostream* os) { *os << c.name; }

const OverlapCase kOverlapCases[] = {
    {"other_faster_pushes_this_down", 2999, {2500}, 1, 2, Table({{"B", 2500}, {"A", 2999}, D[0], D[1], D[2]})},
    {"other_slower_goes_below", 2500, {2999}, 1, 1, Table({{"A", 2500}, {"B", 2999}, D[0], D[1], D[2]})},
    {"other_fills_the_table", 6999, {1000, 1001, 1002, 1003, 1004}, 5, 0,
     Table({{"B", 1000}, {"B", 1001}, {"B", 1002}, {"B", 1003}, {"B", 1004}})},
};

class OverlapTest : public SettingsFileTest, public testing::WithParamInterface<OverlapCase> {};

TEST_P(OverlapTest, RankDecidedAgainWhenTheBoxCloses) {
    const OverlapCase& c = GetParam();
    Put(kDefaultFile);
    std::vector<std::string> asked;
    const int entered = scores::EnterRanking(
        File(), c.elapsedMs, [&](const std::string&, const std::string& prompt, const std::string&) {
            asked.push_back(prompt);
            for (const std::int32_t other : c.othersMs) {
                scores::EnterRanking(File(), other, [](const std::string&, const std::string&, const std::string&) {
                    return std::string("B");
                });
            }
            return std::string("A");
        });
    EXPECT_EQ(asked, std::vector<std::string>{"歴代" + std::to_string(c.asked) + "位です"});
    EXPECT_EQ(entered, c.entered);
    EXPECT_EQ(Text(), FileOf(c.after));
}

INSTANTIATE_TEST_SUITE_P(Scores, OverlapTest, testing::ValuesIn(kOverlapCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scores_test
