/*
 * Checks the rules of the chestnut game without a window: how clicks carry a game from start to
 * finish, how its time is taken and written, and which scene belongs to a click count. GameState
 * is handed its clocks as callables with every click, so prepared readings can drive whole games
 * and show when a clock is read. Two times run side by side: the game clock, which wraps and is
 * kept as read, and the steady clock, whose difference becomes the result. The scene tests turn
 * click counts and background numbers into a layout, and that layout into a spoken name.
 */
#include "game/game.h"
#include "game/scene_layout.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

// An elapsed time in milliseconds and the caption it must be shown as.
struct TimeCase {
    std::int32_t elapsed;
    const char* caption;
};

// Empty on purpose: TEST_P needs a class that carries the type of its parameter.
class FormatGameTimeTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(FormatGameTimeTest, CutsToTheShownDigits) {
    EXPECT_EQ(game::FormatGameTime(GetParam().elapsed), GetParam().caption);
}

// Digits are cut off, not rounded: 4567 ms is 4 s and 567 ms, of which 56 hundredths are shown.
// Hundredths keep their leading zero, so 4056 gives "4.05s". From 10000 ms on a single decimal is
// left, so 9999 gives "9.99s" but 19999 gives "19.9s". The negative case lies below that limit and
// so keeps two decimals.
INSTANTIATE_TEST_SUITE_P(
    Captions, FormatGameTimeTest,
    ::testing::Values(TimeCase{4567, "4.56s"}, TimeCase{4105, "4.10s"}, TimeCase{4099, "4.09s"},
                      TimeCase{4056, "4.05s"}, TimeCase{4009, "4.00s"}, TimeCase{4000, "4.00s"},
                      TimeCase{50, "0.05s"}, TimeCase{0, "0.00s"}, TimeCase{99, "0.09s"}, TimeCase{100, "0.10s"},
                      TimeCase{9999, "9.99s"}, TimeCase{10000, "10.0s"}, TimeCase{12345, "12.3s"},
                      TimeCase{19999, "19.9s"}, TimeCase{123456, "123.4s"}, TimeCase{-9996000, "-9996.00s"}),
    [](const auto& info) {
        // A minus sign is not allowed in a gtest test name, so the sign is spelled as a word and
        // the number made positive. Negating the smallest 32-bit value would overflow, so that one
        // cannot be a case here.
        const std::int32_t ms = info.param.elapsed;
        return testsupport::CaseName((ms < 0 ? "minus " : "") + std::to_string(ms < 0 ? -ms : ms) + " ms", info.index);
    });

TEST(MouseTop, MovesOnlyAtEveryFifthClick) {
    // Expected top edge after each click of a whole game; 15 and 30 jump further.
    const std::vector<std::int32_t> expected = {0,  0,  0,  0,  4,  4,  4,  4,  4,  9,  9,  9,  9,  9,  19,
                                                19, 19, 19, 19, 24, 24, 24, 24, 24, 29, 29, 29, 29, 29, 48};
    // The top edge is fed back from click to click, as in a real game, so one wrong step also
    // shows in the clicks after it. The steps are 4 at click 5, 5 at clicks 10, 20 and 25, 10 at
    // click 15 and 19 at click 30, which add up to 48.
    std::int32_t top = 0;
    for (std::int32_t count = 1; count <= 30; ++count) {
        top = game::MouseTopAfter(count, top);
        EXPECT_EQ(top, expected[count - 1]) << "after click " << count;
    }
}

// A clock that hands out prepared readings and counts how often it is read.
template <class Reading>
struct FakeClock {
    std::vector<Reading> readings;
    size_t reads = 0;
    // The bounds check of at() matters: one read more than prepared throws and fails the test
    // instead of handing out garbage.
    Reading operator()() { return readings.at(reads++); }
};

TEST(GameState, WholeGameReadsBothClocksTwiceAndFinishes) {
    FakeClock<std::int32_t> clock{{1000, 4567}};
    FakeClock<std::int64_t> steady{{70'000, 73'567}};
    // The lambdas hold the clocks by reference, so reads are counted in these objects even if the
    // callable itself is copied.
    auto read = [&] { return clock(); };
    auto readSteady = [&] { return steady(); };
    game::GameState state;
    EXPECT_EQ(state.Click(read, readSteady), game::ClickOutcome::Started);
    EXPECT_EQ(state.StartMs(), 1000);
    EXPECT_EQ(state.ClickCount(), 1);
    EXPECT_EQ(state.MouseTop(), 0);
    // Clicks 2 to 29; click 1 started the game above and click 30 finishes it below.
    for (int i = 2; i < 30; ++i) EXPECT_EQ(state.Click(read, readSteady), game::ClickOutcome::Counted);
    EXPECT_EQ(clock.reads, 1u) << "clicks 2 to 29 never read the clock";
    EXPECT_EQ(steady.reads, 1u) << "clicks 2 to 29 never read the clock";
    EXPECT_EQ(state.Click(read, readSteady), game::ClickOutcome::Finished);
    EXPECT_EQ(clock.reads, 2u);
    EXPECT_EQ(steady.reads, 2u);
    EXPECT_EQ(state.EndMs(), 4567);
    // Both clocks advance by 3567 ms in this game, so this value does not tell which of them the
    // result comes from; the ClockStepTest cases pull them apart.
    EXPECT_EQ(state.ElapsedMs(), 3567);
    EXPECT_EQ(state.MouseTop(), 48);
}

// Games whose wall clock was changed or wrapped while the mouse was eating:
// the game clock readings are kept as read, the result is the real time.
struct ClockStepCase {
    const char* what;
    // Game clock readings at clicks 1 and 30; the end may lie below the start, as when the clock
    // wraps.
    std::int32_t startMs, endMs;
    // Steady clock readings at the same two clicks; their difference is the expected result.
    std::int64_t steadyStart, steadyEnd;
    std::int32_t elapsed;
    const char* caption;
};

class ClockStepTest : public ::testing::TestWithParam<ClockStepCase> {};

TEST_P(ClockStepTest, ResultIsTheRealTimeBetweenTheClicks) {
    const ClockStepCase& c = GetParam();
    FakeClock<std::int32_t> clock{{c.startMs, c.endMs}};
    FakeClock<std::int64_t> steady{{c.steadyStart, c.steadyEnd}};
    game::GameState state;
    // Thirty clicks are one whole game. The lambdas are made anew for each click but share the two
    // clocks, so the second reading goes to the last click.
    for (int i = 0; i < 30; ++i) state.Click([&] { return clock(); }, [&] { return steady(); });
    EXPECT_EQ(state.StartMs(), c.startMs);
    EXPECT_EQ(state.EndMs(), c.endMs);
    EXPECT_EQ(state.ElapsedMs(), c.elapsed);
    EXPECT_EQ(game::FormatGameTime(state.ElapsedMs()), c.caption);
}

INSTANTIATE_TEST_SUITE_P(
    WallClock, ClockStepTest,
    ::testing::Values(
        // Started 2 s before the game clock wraps to 0, finished 1.5 s after it.
        ClockStepCase{"wraps", game::kClockPeriodMs - 2000, 1500, 5'000'000, 5'003'500, 3500, "3.50s"},
        // A 5 s game during which the wall clock was set back 3 s.
        ClockStepCase{"stepped back", 7000, 9000, 123, 5123, 5000, "5.00s"},
        // A game of 10,002 s whose wall clock was stepped forward: the game
        // clock alone would say 2.19 s and put it in first place.
        ClockStepCase{"stepped forward", 1000, 3190, 0, 10'002'000, 10'002'000, "10002.0s"}),
    [](const auto& info) { return testsupport::CaseName(info.param.what, info.index); });

// The counts stand for a game not yet started, just started, under way, one click short of its end
// and finished.
TEST(GameState, NewGameFromEveryStateGoesBackToReadyAndKeepsTheLastResult) {
    for (int clicks : {0, 1, 17, 29, 30}) {
        // At most three readings are used: two by a finished game and one by the click after
        // NewGame.
        FakeClock<std::int32_t> clock{{10, 2010, 50, 60}};
        auto read = [&] { return clock(); };
        std::int64_t steadyNow = 0;
        // Moves on by 100 ms at every read, so unlike the prepared clock it cannot run out.
        const auto steady = [&] { return steadyNow += 100; };
        game::GameState state;
        for (int i = 0; i < clicks; ++i) state.Click(read, steady);
        // A copy taken before NewGame, since the readings to be kept differ with the number of
        // clicks.
        const game::GameState before = state;
        state.NewGame();
        EXPECT_EQ(state.ClickCount(), 0) << clicks;
        EXPECT_EQ(state.MouseTop(), 0) << clicks;
        EXPECT_EQ(state.StartMs(), before.StartMs()) << clicks;
        EXPECT_EQ(state.EndMs(), before.EndMs()) << clicks;
        EXPECT_EQ(state.ElapsedMs(), before.ElapsedMs()) << clicks;
        // The next click starts a fresh game with a fresh start reading.
        const size_t readsBefore = clock.reads;
        EXPECT_EQ(state.Click(read, steady), game::ClickOutcome::Started) << clicks;
        EXPECT_EQ(clock.reads, readsBefore + 1) << clicks;
    }
}

struct ClockCase {
    std::int64_t seconds;
    std::int32_t millis;
    std::int32_t reading;
};

class GameClockTest : public ::testing::TestWithParam<ClockCase> {};

TEST_P(GameClockTest, IsSecondsModuloTenThousandPlusMillis) {
    EXPECT_EQ(game::GameClockFrom(GetParam().seconds, GetParam().millis), GetParam().reading);
}

// Seconds are taken modulo 10,000 and then turned into milliseconds: 1,765,000,123 s leaves 123 s,
// and 123 * 1000 + 456 is 123,456. The largest reading is therefore 9,999,999, and one millisecond
// later the clock is at 0 again.
INSTANTIATE_TEST_SUITE_P(Readings, GameClockTest,
                         ::testing::Values(ClockCase{0, 0, 0}, ClockCase{9999, 999, 9'999'999},
                                           ClockCase{10000, 0, 0}, ClockCase{1'765'000'123, 456, 123'456},
                                           ClockCase{1'765'009'999, 1, 9'999'001}),
                         [](const auto& info) {
                             return testsupport::CaseName(std::to_string(info.param.seconds) + " s " +
                                                              std::to_string(info.param.millis) + " ms",
                                                          info.index);
                         });

// The reading depends on the time of the run, so its range is all that can be checked.
TEST(GameClock, LiveReadingStaysInItsRange) {
    const std::int32_t reading = game::GameClockMs();
    EXPECT_GE(reading, 0);
    EXPECT_LT(reading, game::kClockPeriodMs);
}

struct ElapsedCase {
    std::int64_t start, end;
    std::int32_t elapsed;
};

class ElapsedTest : public ::testing::TestWithParam<ElapsedCase> {};

// The difference is held between 0 and the largest 32-bit value; one millisecond more than that
// must stay at the limit and not wrap to a negative time.
TEST_P(ElapsedTest, IsTheSteadyDifferenceWithinTheRangeOfATime) {
    EXPECT_EQ(game::ElapsedBetween(GetParam().start, GetParam().end), GetParam().elapsed);
}

// Kept as 64 bits so that kLongest + 1 in the cases below does not overflow.
constexpr std::int64_t kLongest = std::numeric_limits<std::int32_t>::max();

INSTANTIATE_TEST_SUITE_P(Differences, ElapsedTest,
                         ::testing::Values(ElapsedCase{1000, 4000, 3000}, ElapsedCase{5000, 5000, 0},
                                           // Readings far beyond 32 bits, as a machine up for weeks gives.
                                           ElapsedCase{5'000'000'000'000, 5'000'000'002'999, 2999},
                                           ElapsedCase{0, kLongest, std::int32_t(kLongest)},
                                           ElapsedCase{0, kLongest + 1, std::int32_t(kLongest)},
                                           // Only an injected clock runs back; no game takes less than nothing.
                                           ElapsedCase{4000, 3000, 0}),
                         [](const auto& info) {
                             return testsupport::CaseName(
                                 std::to_string(info.param.start) + " to " + std::to_string(info.param.end), info.index);
                         });

}  // namespace

namespace {

struct LayoutCase {
    const char* name;
    std::int32_t clickCount;
    std::int32_t mouseTop;
    std::int32_t backgroundNo;
    game::SceneLayout expected;
};

// Builds an expected layout in one expression for the case table. An empty optional means that the
// scene has no such colour or sprite.
game::SceneLayout Layout(std::optional<game::Color> background, std::optional<int> chestnut, std::optional<int> mouse,
                         std::int32_t mouseTop) {
    game::SceneLayout layout;
    layout.Background = background;
    layout.ChestnutSprite = chestnut;
    layout.MouseSprite = mouse;
    layout.MouseTop = mouseTop;
    return layout;
}

class SceneLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// The chestnut's sprite is 3 plus one for every five clicks: 14 clicks give 3 + 2 = 5, and 15 give
// 6. The mouse is sprite 1 at odd counts and 0 at even ones until 30 clicks, where it becomes 2
// and the chestnut goes. The top edge is handed through unchanged.
TEST_P(SceneLayoutTest, FollowsTheClickCount) {
    const LayoutCase& c = GetParam();
    EXPECT_EQ(game::LayoutScene(c.clickCount, c.mouseTop, c.backgroundNo), c.expected) << c.name;
}

// The program's own list of its files is the build's: what the install rules
// and the Windows zip put beside the program is what it reads, in its order.
TEST(ToolsFiles, AreTheFilesTheBuildShips) {
    std::vector<std::string> program(game::kSpriteFiles.begin(), game::kSpriteFiles.end());
    // The sound comes after the sprites because the lists are compared in order.
    program.emplace_back(game::kMunchSoundFile);
    std::vector<std::string> shipped;
    const std::string names = POMURIKO_ASSETS;
    // Splits at the commas. For "a,b" the first round takes "a" and moves start to 2; the second
    // finds no comma, takes the rest and ends the loop. The end is tested on comma, not on start,
    // as start has wrapped to 0 by then.
    for (std::size_t start = 0, comma = 0; comma != std::string::npos; start = comma + 1) {
        comma = names.find(',', start);
        shipped.push_back(names.substr(start, comma - start));
    }
    EXPECT_EQ(program, shipped);
}

// Sprites 0-2 are the mice, 3-8 the chestnuts from whole to nearly eaten.
INSTANTIATE_TEST_SUITE_P(
    Scene, SceneLayoutTest,
    ::testing::Values(
        LayoutCase{"ready, concrete", 0, 0, 0, Layout(game::kSilver, 3, 0, 0)},
        LayoutCase{"first click chews", 1, 0, 1, Layout(game::kAqua, 3, 1, 0)},
        LayoutCase{"click 4 still whole", 4, 0, 2, Layout(game::kGreen, 3, 0, 0)},
        LayoutCase{"click 5 takes a bite", 5, 4, 3, Layout(game::kOlive, 4, 1, 4)},
        LayoutCase{"click 14", 14, 9, 4, Layout(game::kWhite, 5, 0, 9)},
        LayoutCase{"click 15", 15, 19, 5, Layout(game::kYellow, 6, 1, 19)},
        LayoutCase{"click 29, last bite", 29, 29, 0, Layout(game::kSilver, 8, 1, 29)},
        LayoutCase{"finished: no chestnut, full mouse", 30, 48, 0, Layout(game::kSilver, std::nullopt, 2, 48)},
        LayoutCase{"past the end: nothing", 31, 48, 0, Layout(game::kSilver, std::nullopt, std::nullopt, 48)},
        LayoutCase{"negative count is even", -1, 0, 0, Layout(game::kSilver, 3, 0, 0)},
        LayoutCase{"number 6 has no colour", 0, 0, 6, Layout(std::nullopt, 3, 0, 0)},
        LayoutCase{"negative number has no colour", 0, 0, -1, Layout(std::nullopt, 3, 0, 0)}),
    testsupport::ByName{});


TEST(ChestnutSceneName, TellsEachStageApart) {
    const struct {
        int Bites;
        const char* Name;
    } cases[] = {
        {0, "ねずみと、まるごとのくり"},
        {1, "ねずみと、ひとくち食べられたくり"},
        {5, "ねずみと、いつくち食べられたくり"},
        {game::kChestnutBites, "くりを食べおえたねずみ"},
        // Counts the game never reaches stand at the nearest end.
        {-1, "ねずみと、まるごとのくり"},
        {game::kChestnutBites + 1, "くりを食べおえたねずみ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Bites);
        EXPECT_EQ(game::ChestnutSceneName(c.Bites), c.Name);
    }
    // A player who listens hears the chestnut go, bite by bite.
    std::set<std::string> stages;
    // A set drops equal names, so its size reaches the number of stages only if no two stages
    // sound alike. The count is one above kChestnutBites because the whole chestnut is a stage
    // too.
    for (int bites = 0; bites <= game::kChestnutBites; ++bites) stages.insert(game::ChestnutSceneName(bites));
    EXPECT_EQ(stages.size(), static_cast<std::size_t>(game::kChestnutBites + 1));
}

// The name is that of the chestnut's stage, followed by the background where it has a name. Number
// 5 has a colour but no name, while 6 and -1 have no colour at all; all three must leave the
// background out.
TEST(SceneName, SaysTheBackgroundAsTheMenuNamesIt) {
    const struct {
        const char* Case;
        std::int32_t Clicks;
        std::int32_t BackgroundNo;
        const char* Name;
    } cases[] = {
        {"concrete", 0, 0, "ねずみと、まるごとのくり、背景はコンクリート"},
        {"under water", 5, 1, "ねずみと、ひとくち食べられたくり、背景は水中"},
        {"lawn", 29, 2, "ねずみと、いつくち食べられたくり、背景は芝生"},
        {"earth, finished", 30, 3, "くりを食べおえたねずみ、背景は土"},
        {"snow", 0, 4, "ねずみと、まるごとのくり、背景は雪"},
        // No menu item gives these: the scene goes by its chestnut alone.
        {"yellow from a file edited by hand", 0, 5, "ねずみと、まるごとのくり"},
        {"a number with no colour", 0, 6, "ねずみと、まるごとのくり"},
        {"a negative number", 30, -1, "くりを食べおえたねずみ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        // The name is made from the layout, not from the click count, so this covers both steps:
        // 29 clicks must come out as five bites. The mouse's top edge plays no part in the
        // expected names, so 0 serves for every case.
        EXPECT_EQ(game::SceneName(game::LayoutScene(c.Clicks, 0, c.BackgroundNo)), c.Name);
    }
}

}  // namespace
