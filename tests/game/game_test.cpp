#include "game/game.h"
#include "game/scene_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace {

struct TimeCase {
    std::int32_t elapsed;
    const char* caption;
};

class FormatGameTimeTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(FormatGameTimeTest, CutsToTheShownDigits) {
    EXPECT_EQ(game::FormatGameTime(GetParam().elapsed), GetParam().caption);
}

INSTANTIATE_TEST_SUITE_P(
    Captions, FormatGameTimeTest,
    ::testing::Values(TimeCase{4567, "4.56s"}, TimeCase{4105, "4.10s"}, TimeCase{4099, "4.09s"},
                      TimeCase{4056, "4.05s"}, TimeCase{4009, "4.00s"}, TimeCase{4000, "4.00s"},
                      TimeCase{50, "0.05s"}, TimeCase{0, "0.00s"}, TimeCase{99, "0.09s"}, TimeCase{100, "0.10s"},
                      TimeCase{9999, "9.99s"}, TimeCase{10000, "10.0s"}, TimeCase{12345, "12.3s"},
                      TimeCase{19999, "19.9s"}, TimeCase{123456, "123.4s"}, TimeCase{-9996000, "-9996.00s"}));

TEST(MouseTop, MovesOnlyAtEveryFifthClick) {
    // Expected top edge after each click of a whole game; 15 and 30 jump further.
    const std::vector<std::int32_t> expected = {0,  0,  0,  0,  4,  4,  4,  4,  4,  9,  9,  9,  9,  9,  19,
                                                19, 19, 19, 19, 24, 24, 24, 24, 24, 29, 29, 29, 29, 29, 48};
    std::int32_t top = 0;
    for (std::int32_t count = 1; count <= 30; ++count) {
        top = game::MouseTopAfter(count, top);
        EXPECT_EQ(top, expected[count - 1]) << "after click " << count;
    }
}

// A clock that hands out prepared readings and counts how often it is read.
struct FakeClock {
    std::vector<std::int32_t> readings;
    size_t reads = 0;
    std::int32_t operator()() { return readings.at(reads++); }
};

TEST(GameState, WholeGameReadsTheClockTwiceAndFinishes) {
    FakeClock clock{{1000, 4567}};
    auto read = [&] { return clock(); };
    game::GameState state;
    EXPECT_EQ(state.Click(read), game::ClickOutcome::Started);
    EXPECT_EQ(state.StartMs, 1000);
    EXPECT_EQ(state.ClickCount, 1);
    EXPECT_EQ(state.MouseTop, 0);
    EXPECT_EQ(game::StageOf(state.ClickCount), game::Stage::Eating);
    for (int i = 2; i < 30; ++i) EXPECT_EQ(state.Click(read), game::ClickOutcome::Counted);
    EXPECT_EQ(clock.reads, 1u) << "clicks 2 to 29 never read the clock";
    EXPECT_EQ(state.Click(read), game::ClickOutcome::Finished);
    EXPECT_EQ(clock.reads, 2u);
    EXPECT_EQ(state.EndMs, 4567);
    EXPECT_EQ(state.ElapsedMs, 3567);
    EXPECT_EQ(state.MouseTop, 48);
    EXPECT_EQ(game::StageOf(state.ClickCount), game::Stage::Finished);
}

TEST(GameState, ClockRestartDuringAGameStillGivesTheTrueTime) {
    // Started 2 s before the clock wraps to 0, finished 1.5 s after it.
    FakeClock clock{{game::kClockPeriodMs - 2000, 1500}};
    auto read = [&] { return clock(); };
    game::GameState state;
    for (int i = 0; i < 30; ++i) state.Click(read);
    EXPECT_EQ(state.ElapsedMs, 3500);
    EXPECT_EQ(game::FormatGameTime(state.ElapsedMs), "3.50s");
}

TEST(GameState, NewGameFromEveryStateGoesBackToReadyAndKeepsTheLastResult) {
    for (int clicks : {0, 1, 17, 29, 30}) {
        FakeClock clock{{10, 2010, 50, 60}};
        auto read = [&] { return clock(); };
        game::GameState state;
        for (int i = 0; i < clicks; ++i) state.Click(read);
        const game::GameState before = state;
        state.NewGame();
        EXPECT_EQ(state.ClickCount, 0) << clicks;
        EXPECT_EQ(state.MouseTop, 0) << clicks;
        EXPECT_EQ(game::StageOf(state.ClickCount), game::Stage::Ready) << clicks;
        EXPECT_EQ(state.StartMs, before.StartMs) << clicks;
        EXPECT_EQ(state.EndMs, before.EndMs) << clicks;
        EXPECT_EQ(state.ElapsedMs, before.ElapsedMs) << clicks;
        // The next click starts a fresh game with a fresh start reading.
        const size_t readsBefore = clock.reads;
        EXPECT_EQ(state.Click(read), game::ClickOutcome::Started) << clicks;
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

INSTANTIATE_TEST_SUITE_P(Readings, GameClockTest,
                         ::testing::Values(ClockCase{0, 0, 0}, ClockCase{9999, 999, 9'999'999},
                                           ClockCase{10000, 0, 0}, ClockCase{1'765'000'123, 456, 123'456},
                                           ClockCase{1'765'009'999, 1, 9'999'001}));

TEST(GameClock, LiveReadingStaysInItsRange) {
    const std::int32_t reading = game::GameClockMs();
    EXPECT_GE(reading, 0);
    EXPECT_LT(reading, game::kClockPeriodMs);
}

struct ElapsedCase {
    std::int32_t start, end, elapsed;
};

class ElapsedTest : public ::testing::TestWithParam<ElapsedCase> {};

TEST_P(ElapsedTest, IsTheDifferenceModuloTheClockPeriod) {
    EXPECT_EQ(game::ElapsedBetween(GetParam().start, GetParam().end), GetParam().elapsed);
}

INSTANTIATE_TEST_SUITE_P(Differences, ElapsedTest,
                         ::testing::Values(ElapsedCase{1000, 4000, 3000}, ElapsedCase{5000, 5000, 0},
                                           ElapsedCase{9'999'000, 500, 1500}, ElapsedCase{9'999'999, 0, 1},
                                           ElapsedCase{4000, 0, 9'996'000}));

}  // namespace

namespace {

struct LayoutCase {
    const char* name;
    std::int32_t clickCount;
    std::int32_t mouseTop;
    std::int32_t backgroundNo;
    game::SceneLayout expected;
};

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

TEST_P(SceneLayoutTest, FollowsTheClickCount) {
    const LayoutCase& c = GetParam();
    EXPECT_EQ(game::LayoutScene(c.clickCount, c.mouseTop, c.backgroundNo), c.expected) << c.name;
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
        LayoutCase{"negative number has no colour", 0, 0, -1, Layout(std::nullopt, 3, 0, 0)}));

}  // namespace
