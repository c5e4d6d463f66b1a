// The text of the score display: each row's time, and whole messages.
#include "score_file_fixture.h"

#include "scores/ranking.h"
#include "scores/score_text.h"

namespace scores_test {
namespace {

// Pins the score display from a single time up to a played round. Parameterised cases fix how
// milliseconds are cut to two decimals, direct calls fix the layout of the five rows, and the last
// test enters two times in a file and formats the table loaded back from it.
struct TimeCase {
    std::int32_t time;
    const char* text;
};

class FormatScoreTimeTest : public testing::TestWithParam<TimeCase> {};

TEST_P(FormatScoreTimeTest, TwoDecimalsCut) { EXPECT_EQ(scores::FormatScoreTime(GetParam().time), GetParam().text); }

// 3056 splits into 3 and a remainder of 56, cut to 5 hundredths and padded to 05; rounding would
// give 3.06.
INSTANTIATE_TEST_SUITE_P(Scores, FormatScoreTimeTest,
                         testing::Values(TimeCase{3000, "3.00"}, TimeCase{3100, "3.10"}, TimeCase{3500, "3.50"},
                                         TimeCase{3056, "3.05"}, TimeCase{3005, "3.00"}, TimeCase{2999, "2.99"},
                                         TimeCase{3456, "3.45"}, TimeCase{10000, "10.00"},
                                         TimeCase{12345, "12.34"}, TimeCase{0, "0.00"}, TimeCase{50, "0.05"},
                                         // Negative times keep the sign in both parts.
                                         TimeCase{-9996000, "-9996.00"}, TimeCase{-1234, "-1.0-23"}),
                         [](const auto& info) { return testsupport::SpelledName(std::to_string(info.param.time)); });

TEST(ScoreMessage, DefaultTable) {
    EXPECT_EQ(scores::ScoreMessage(scores::DefaultScoreTable),
              "\n1位 3.00s  マウスパパ\n2位 4.00s  マウスママ\n3位 5.00s  マウスあに\n4位 6.00s  マウスあね\n"
              "5位 7.00s  マウスじい");
}

TEST(ScoreMessage, EmptyNameEndsTheLineAfterMouse) {
    scores::ScoreTable table = scores::DefaultScoreTable;
    // Index 4 is rank 5, the last row, and no newline follows it.
    table[4].Name = "";
    EXPECT_TRUE(scores::ScoreMessage(table).ends_with("\n5位 7.00s  マウス"));
}

// Two games entered under the default name, then a look at the scores.
TEST_F(SettingsFileTest, MessageAfterTwoGames) {
    Put(FileOf(scores::DefaultScoreTable));
    const auto keepDefault = [](const std::string&, const std::string&, const std::string& name) { return name; };
    // 3056 goes below 3000 to rank 2 and pushes out the 7000 row; 2999 then takes rank 1 and
    // pushes out the 6000 row.
    scores::EnterRanking(File(), 3056, keepDefault);
    scores::EnterRanking(File(), 2999, keepDefault);
    EXPECT_EQ(scores::ScoreMessage(scores::RunScoreSequence(File())),
              "\n1位 2.99s  マウスぼく\n2位 3.00s  マウスパパ\n3位 3.05s  マウスぼく\n4位 4.00s  マウスママ\n"
              "5位 5.00s  マウスあに");
}

}  // namespace
}  // namespace scores_test
