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

// Milliseconds of a clock that only ever runs forward at the pace of real
// time, from an arbitrary start. The wall clock is no measure of a game: NTP
// or the player may step it by seconds or hours while the mouse is eating.
std::int64_t SteadyClockMs();

// A game's time from two readings of the steady clock. It is kept within what
// a time can hold everywhere else (a signed 32-bit count): a game left
// running for more than 24.8 days counts as the longest time there is.
std::int32_t ElapsedBetween(std::int64_t startSteadyMs, std::int64_t endSteadyMs);

// Where the mouse's top edge stands after |clickCount| clicks, given where it stood.
std::int32_t MouseTopAfter(std::int32_t clickCount, std::int32_t mouseTop);

// The caption of the time label: two decimals below 10 s, one from 10 s on, cut.
std::string FormatGameTime(std::int32_t elapsedMs);

// Where a label of |width| pixels stands so that all of it lies inside an area
// |areaWidth| wide: at its designed left edge while it fits, otherwise moved
// left just enough to end at the area's right edge, and never past its left.
std::int32_t LabelLeftToFit(std::int32_t designedLeft, std::int32_t width, std::int32_t areaWidth);

enum class ClickOutcome { Started, Counted, Finished };

// One game's state. It changes only through a click and a new game, so the
// clock readings and the result always belong to the clicks that made them.
class GameState {
public:
    std::int32_t ClickCount() const { return clickCount_; }
    std::int32_t ElapsedMs() const { return elapsedMs_; }
    std::int32_t StartMs() const { return startMs_; }
    std::int32_t EndMs() const { return endMs_; }
    std::int32_t MouseTop() const { return mouseTop_; }

    // One click on the play button: reads both clocks at the first and at
    // the 30th click, counts, moves the mouse and forms the result. StartMs
    // and EndMs keep the game clock's readings; ElapsedMs is the real time
    // between the two clicks, taken from the steady clock.
    ClickOutcome Click(const std::function<std::int32_t()>& gameClock,
                       const std::function<std::int64_t()>& steadyClock);
    // Back to the ready state. The last result and its clock readings stay.
    void NewGame();

private:
    std::int32_t clickCount_ = 0;
    std::int32_t elapsedMs_ = 0;
    std::int32_t startMs_ = 0;
    std::int32_t endMs_ = 0;
    std::int32_t mouseTop_ = 0;
    // The steady clock at the first click; the result is measured from here.
    std::int64_t startSteadyMs_ = 0;
};

}  // namespace game
