#include "game/game.h"

#include <chrono>

namespace game {

std::int32_t GameClockFrom(std::int64_t seconds, std::int32_t milliseconds) {
    return milliseconds + static_cast<std::int32_t>(seconds % 10000) * 1000;
}

std::int32_t GameClockMs() {
    using namespace std::chrono;
    const auto now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    return GameClockFrom(now / 1000, static_cast<std::int32_t>(now % 1000));
}

std::int32_t ElapsedBetween(std::int32_t startMs, std::int32_t endMs) {
    const std::int32_t elapsed = endMs - startMs;
    return elapsed < 0 ? elapsed + kClockPeriodMs : elapsed;
}

std::int32_t MouseTopAfter(std::int32_t clickCount, std::int32_t mouseTop) {
    // The steps are uneven on purpose: the mouse jumps at 15 and at the end.
    switch (clickCount) {
        case 5: return 4;
        case 10: return 9;
        case 15: return 19;
        case 20: return 24;
        case 25: return 29;
        case 30: return 48;
        default: return mouseTop;
    }
}

std::string FormatGameTime(std::int32_t elapsedMs) {
    const std::int32_t s = elapsedMs / 1000;
    const std::int32_t r = elapsedMs % 1000;
    if (elapsedMs >= 10000) return std::to_string(s) + "." + std::to_string(r / 100) + "s";
    if (r >= 100) return std::to_string(s) + "." + std::to_string(r / 10) + "s";
    return std::to_string(s) + ".0" + std::to_string(r / 10) + "s";
}

Stage StageOf(std::int32_t clickCount) {
    if (clickCount <= 0) return Stage::Ready;
    if (clickCount < kClicksPerGame) return Stage::Eating;
    return Stage::Finished;
}

ClickOutcome GameState::Click(const std::function<std::int32_t()>& clock) {
    const bool first = ClickCount == 0;
    if (first) StartMs = clock();
    ++ClickCount;
    MouseTop = MouseTopAfter(ClickCount, MouseTop);
    if (ClickCount == kClicksPerGame) {
        EndMs = clock();
        ElapsedMs = ElapsedBetween(StartMs, EndMs);
        return ClickOutcome::Finished;
    }
    return first ? ClickOutcome::Started : ClickOutcome::Counted;
}

void GameState::NewGame() {
    ClickCount = 0;
    MouseTop = 0;
}

}  // namespace game
