#pragma once
// The rules of one game: counting clicks, the game clock, where the mouse
// stands and how the result reads. Nothing here knows about windows.
#include <cstdint>
#include <functional>
#include <string>

namespace game {

constexpr std::int32_t kClicksPerGame = 30;
// The game clock counts milliseconds and starts again from 0 after this many.
constexpr std::int32_t kClockPeriodMs = 10'000'000;

// Milliseconds within the current second plus the whole seconds modulo 10000,
// from the wall clock: 0 to 9,999,999.
std::int32_t GameClockMs();
// The same reading for a given wall-clock time (seconds since 1970, milliseconds).
std::int32_t GameClockFrom(std::int64_t seconds, std::int32_t milliseconds);

// The time between two clock readings. A game that spans the clock's restart
// would otherwise come out negative, so the difference is taken modulo the period.
std::int32_t ElapsedBetween(std::int32_t startMs, std::int32_t endMs);

// Where the mouse's top edge stands after |clickCount| clicks, given where it stood.
std::int32_t MouseTopAfter(std::int32_t clickCount, std::int32_t mouseTop);

// The caption of the time label: two decimals below 10 s, one from 10 s on, cut.
std::string FormatGameTime(std::int32_t elapsedMs);

enum class Stage { Ready, Eating, Finished };
Stage StageOf(std::int32_t clickCount);

enum class ClickOutcome { Started, Counted, Finished };

struct GameState {
    std::int32_t ClickCount = 0;
    std::int32_t ElapsedMs = 0;
    std::int32_t StartMs = 0;
    std::int32_t EndMs = 0;
    std::int32_t MouseTop = 0;

    // One click on the play button: takes the clock at the first and at the
    // 30th click, counts, moves the mouse and forms the result.
    ClickOutcome Click(const std::function<std::int32_t()>& clock);
    // Back to the ready state. The last result and its clock readings stay.
    void NewGame();
};

}  // namespace game
