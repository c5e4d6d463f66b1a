/*
 * Turns clock readings and a click count into the state and the result of one game. The first
 * click stores a reading of each clock, later ones move the mouse by a step table, and the
 * thirtieth reads both clocks again and takes the elapsed time from the steady pair alone. NewGame
 * has to come between two games, because only a count of zero takes new start readings.
 */
#include "game/game.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace game {

std::int32_t GameClockFrom(std::int64_t seconds, std::int32_t milliseconds) {
    // The modulo runs in 64 bits before the cast, so the product stays within 9,999,000: second
    // 1,234,567 with 89 ms gives 4,567,089.
    return milliseconds + static_cast<std::int32_t>(seconds % 10000) * 1000;
}

std::int32_t GameClockMs() {
    using namespace std::chrono;
    const auto now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    return GameClockFrom(now / 1000, static_cast<std::int32_t>(now % 1000));
}

std::int64_t SteadyClockMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int32_t ElapsedBetween(std::int64_t startSteadyMs, std::int64_t endSteadyMs) {
    // The steady clock never runs back, but an injected one might; a game
    // cannot take less than no time.
    const std::int64_t elapsed = endSteadyMs - startSteadyMs;
    // Clamped while still 64 bits wide; narrowing first could wrap a long game to a negative time.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(elapsed, 0, std::numeric_limits<std::int32_t>::max()));
}

std::int32_t MouseTopAfter(std::int32_t clickCount, std::int32_t mouseTop) {
    // The steps are uneven on purpose: the mouse jumps at 15 and at the end.
    switch (clickCount) {
        case 5: return 4;
        case 10: return 9;
        case 15: return 19;
        case 20: return 24;
        case 25: return 29;
        case kClicksPerGame: return 48;
        default: return mouseTop;
    }
}

std::string FormatGameTime(std::int32_t elapsedMs) {
    const std::int32_t s = elapsedMs / 1000;
    const std::int32_t r = elapsedMs % 1000;
    if (elapsedMs >= 10000) return std::to_string(s) + "." + std::to_string(r / 100) + "s";
    if (r >= 100) return std::to_string(s) + "." + std::to_string(r / 10) + "s";
    // A remainder below 100 ms leaves one digit, so the zero is written out: 3050 reads 3.05s.
    return std::to_string(s) + ".0" + std::to_string(r / 10) + "s";
}

std::int32_t LabelLeftToFit(std::int32_t designedLeft, std::int32_t width, std::int32_t areaWidth) {
    // The outer max wins for a label wider than the area, which then starts at 0.
    return std::max(0, std::min(designedLeft, areaWidth - width));
}

ClickOutcome GameState::Click(const std::function<std::int32_t()>& gameClock,
                              const std::function<std::int64_t()>& steadyClock) {
    const bool first = clickCount_ == 0;
    if (first) {
        startMs_ = gameClock();
        startSteadyMs_ = steadyClock();
    }
    ++clickCount_;
    mouseTop_ = MouseTopAfter(clickCount_, mouseTop_);
    // Tested for equality, so clicks past the last still count but leave the result alone.
    if (clickCount_ == kClicksPerGame) {
        endMs_ = gameClock();
        elapsedMs_ = ElapsedBetween(startSteadyMs_, steadyClock());
        return ClickOutcome::Finished;
    }
    return first ? ClickOutcome::Started : ClickOutcome::Counted;
}

void GameState::NewGame() {
    clickCount_ = 0;
    mouseTop_ = 0;
}

}  // namespace game
