// Where the settings file lies, the check value, and the score-file sequence
// on the files it meets: none, fresh, tampered, odd values.
#include "score_file_fixture.h"

#include "scores/settings.h"

#include <climits>

namespace scores_test {
namespace {

using scores::DefaultScoreTable;
using scores::ScoreTable;

struct PathCase {
    const char* executable;
    const char* settings;
};

class SettingsPathTest : public testing::TestWithParam<PathCase> {};

TEST_P(SettingsPathTest, ReplacesTheExtensionOfTheFileName) {
    EXPECT_EQ(scores::SettingsPathFor(GetParam().executable), GetParam().settings);
}

const PathCase kPathCases[] = {
    {"/opt/game/pomuriko", "/opt/game/pomuriko.ini"},
    {"/opt/game/pomuriko.exe", "/opt/game/pomuriko.ini"},
    {"/opt/v1.2/pomuriko", "/opt/v1.2/pomuriko.ini"},
    {"/opt/a.b.c", "/opt/a.b.ini"},
    {"/opt/name.", "/opt/name.ini"},
    {"/opt/.hidden", "/opt/.ini"},
    {"pomuriko", "pomuriko.ini"},
#ifdef _WIN32
    {"C:\\Games\\v1.2\\pomuriko.exe", "C:\\Games\\v1.2\\pomuriko.ini"},
    {"C:\\Games\\v1.2\\pomuriko", "C:\\Games\\v1.2\\pomuriko.ini"},
    {"C:/Games\\v1.2/pomuriko", "C:/Games\\v1.2/pomuriko.ini"},
#else
    // A backslash is part of a file name here, so this name's extension is ".2\pomuriko".
    {"/opt/v1.2\\pomuriko", "/opt/v1.ini"},
#endif
};

INSTANTIATE_TEST_SUITE_P(Scores, SettingsPathTest, testing::ValuesIn(kPathCases),
                         [](const auto& info) { return testsupport::SpelledName(info.param.executable); });

// Worked by hand: the weighted sum 2·T1 + 3·T2 + 5·T3 + 7·T4 + 11·T5, divided
// by 3 toward zero, less 1500.
TEST(CheckValue, WorkedValues) {
    EXPECT_EQ(scores::ComputeCheckValue(3000, 4000, 5000, 6000, 7000), 52500);     // 162000 / 3 - 1500
    EXPECT_EQ(scores::ComputeCheckValue(10000, 10000, 10000, 10000, 10000), 91833);  // 280000 / 3 - 1500
    // 2 × 1.5e9 wraps to -1294967296; divided toward zero: -431655765.
    EXPECT_EQ(scores::ComputeCheckValue(1500000000, 0, 0, 0, 0), -431657265);
}

// The safety of a file with absent times rests on this: for any table, a
// default time replaced by 10000 in any set of ranks changes the check value,
// whatever the other ranks hold, near the ends of the range included.
TEST(CheckValue, AbsentTimesNeverMatchTheLoadedOnes) {
    for (const std::int32_t other : {0, 3000, -1, 10000, INT_MAX, INT_MIN, INT_MAX - 20000, 715827882}) {
        for (int ranks = 1; ranks < (1 << scores::kRanks); ++ranks) {
            std::int32_t loaded[scores::kRanks];
            std::int32_t counted[scores::kRanks];
            for (int i = 0; i < scores::kRanks; ++i) {
                const bool absent = (ranks >> i) & 1;
                loaded[i] = absent ? DefaultScoreTable[i].Time : other;
                counted[i] = absent ? 10000 : other;
            }
            EXPECT_NE(scores::ComputeCheckValue(loaded[0], loaded[1], loaded[2], loaded[3], loaded[4]),
                      scores::ComputeCheckValue(counted[0], counted[1], counted[2], counted[3], counted[4]))
                << "absent ranks mask " << ranks << ", other times " << other;
        }
    }
}

// One look at the scores (the sequence with no step of its own) on a given file.
struct SequenceCase {
    const char* name;
    std::optional<std::string> file;
    ScoreTable loaded;
    std::string after;
};

void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

ScoreTable WithTime(ScoreTable table, int rank, std::int32_t time) {
    table[rank - 1].Time = time;
    return table;
}

std::string DefaultRows() { return Rows(DefaultScoreTable); }

ScoreTable WithName(ScoreTable table, int rank, const std::string& name) {
    table[rank - 1].Name = name;
    return table;
}

const std::string kColor = "[Color]\r\nNum=3\r\n";
const std::string kTampered = Row(1, "パパ", "3000") + Row(2, "ママ", "4000") + kColor + Row(3, "あに", "1234") +
                              Row(4, "あね", "6000") + Row(5, "じい", "7000") + Check(52500);
const ScoreTable kWrapped = {{{"パパ", 1500000000}, {"ママ", 0}, {"あに", 0}, {"あね", 0}, {"じい", 0}}};

const SequenceCase kSequenceCases[] = {
    // No rows yet: five times of 10000 go into the check value.
    {"no_file", std::nullopt, DefaultScoreTable, Check(91833)},
    // That check value fails, the default rows follow "Check" and the check
    // value becomes that of the defaults; from then on nothing changes.
    {"second_look_on_fresh_file", Check(91833), DefaultScoreTable, Check(52500) + DefaultRows()},
    {"third_look_on_fresh_file", Check(52500) + DefaultRows(), DefaultScoreTable, Check(52500) + DefaultRows()},
    {"defaults_without_check_pass", DefaultRows(), DefaultScoreTable, DefaultRows() + Check(52500)},
    // The changed time shows this once; the file gets the defaults back and
    // the colour in between stays where it was.
    {"tampered_time", kTampered, WithTime(DefaultScoreTable, 3, 1234),
     Row(1, "パパ", "3000") + Row(2, "ママ", "4000") + kColor + Row(3, "あに", "5000") + Row(4, "あね", "6000") +
         Row(5, "じい", "7000") + Check(52500)},
    // "abc" loads as the default time and passes, but the check value stored
    // counts it as 10000: (6000 + 30000 + 25000 + 42000 + 77000) / 3 - 1500.
    {"time_abc", DefaultRowsWith(2, "abc") + Check(52500), DefaultScoreTable,
     DefaultRowsWith(2, "abc") + Check(58500)},
    {"time_in_hexadecimal", DefaultRowsWith(1, "0xBB8") + Check(52500), DefaultScoreTable,
     DefaultRowsWith(1, "0xBB8") + Check(52500)},
    // Verification and storage wrap alike: the check passes and is kept.
    {"weighted_sum_wraps", Rows(kWrapped) + Check(-431657265), kWrapped, Rows(kWrapped) + Check(-431657265)},
    // Names are no part of the check value.
    {"changed_name_passes", Rows(WithName(DefaultScoreTable, 1, "たろう")) + Check(52500),
     WithName(DefaultScoreTable, 1, "たろう"), Rows(WithName(DefaultScoreTable, 1, "たろう")) + Check(52500)},
};

class ScoreSequenceTest : public SettingsFileTest, public testing::WithParamInterface<SequenceCase> {};

TEST_P(ScoreSequenceTest, LoadsVerifiesAndStores) {
    Put(GetParam().file);
    EXPECT_EQ(scores::RunScoreSequence(File()), GetParam().loaded);
    EXPECT_EQ(Text(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Scores, ScoreSequenceTest, testing::ValuesIn(kSequenceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFileTest, BackgroundNumberReadAndWrittenAlone) {
    EXPECT_EQ(scores::ReadBackgroundNo(File()), 0) << "no file";
    Put(DefaultRows() + Check(52500));
    EXPECT_EQ(scores::ReadBackgroundNo(File()), 0) << "no Color section";
    scores::WriteBackgroundNo(File(), 4);
    EXPECT_EQ(scores::ReadBackgroundNo(File()), 4);
    EXPECT_EQ(Text(), DefaultRows() + Check(52500) + "[Color]\r\nNum=4\r\n");
}

}  // namespace
}  // namespace scores_test
