#pragma once
// The keyboard rules that a player feels the same on every toolkit: when a
// key last pushed a button, and which keys of the finished game stay out of
// the name box. The toolkits translate their key events into TKeyEvent and
// obey the answer; the rules themselves read no clock but the one handed in.
#include <cstdint>
#include <functional>
#include <set>

namespace fw {

// Milliseconds of a clock that only runs forward.
using TSteadyClock = std::function<std::int64_t()>;
// The system's steady clock, the one the program hands in.
std::int64_t SystemSteadyMs();

// One key event as a toolkit reports it. |Key| is the toolkit's own key code,
// only compared with itself.
struct TKeyEvent {
    int Key = 0;
    // Space, Enter and keypad Enter: the keys that push a focused button.
    bool PushesButton = false;
    bool Press = true;
    // Marked by the toolkit as a step of the key's auto-repeat.
    bool AutoRepeat = false;
    // The window system's time stamp, 0 where it gives none. X reports an
    // auto-repeat step as a release and a press with one time stamp, without
    // always marking the pair.
    unsigned long Timestamp = 0;
};

// When a key last pushed one of the program's buttons: the name box tells a
// burst of presses from the game from keys meant for it by this.
class TButtonKeys {
public:
    explicit TButtonKeys(TSteadyClock clock) : clock_(std::move(clock)) {}
    void NotePush() { lastPushMs_ = clock_(); }
    // -1 while no key has pushed a button.
    std::int64_t LastPushMs() const { return lastPushMs_; }
    const TSteadyClock& Clock() const { return clock_; }

private:
    TSteadyClock clock_;
    std::int64_t lastPushMs_ = -1;
};

// Keeps the keys of the finished game out of the name box:
// - a press of a button key that comes less than kBurstGapMs after the last
//   key that pushed a button in the game is the rest of a burst, and stays
//   out. A press kept out does not extend that time: a player who taps Enter
//   at any pace gets through once the gap has passed since the game's last
//   key, so within a second of it;
// - a key that was already down when the box opened stays out with its
//   auto-repeat and its release.
// Keys pressed afresh in the box pass, held ones repeating as in any field.
class TGameKeysGate {
public:
    static constexpr std::int64_t kBurstGapMs = 500;

    // |lastGameKeyMs| as TButtonKeys::LastPushMs gives it when the box opens.
    TGameKeysGate(std::int64_t lastGameKeyMs, TSteadyClock clock)
        : burstFromMs_(lastGameKeyMs), clock_(std::move(clock)) {}

    // Whether the event may reach the box.
    bool Pass(const TKeyEvent& event) { return event.Press ? PassPress(event) : PassRelease(event); }

private:
    bool PassPress(const TKeyEvent& event);
    bool PassRelease(const TKeyEvent& event);

    // The game's last button key; -1 once a key has passed into the box.
    std::int64_t burstFromMs_;
    TSteadyClock clock_;
    // The keys pressed in the box and not yet released.
    std::set<int> down_;
    int lastReleaseKey_ = 0;
    unsigned long lastReleaseTimestamp_ = 0;
    bool lastReleaseSeen_ = false;
};

}  // namespace fw
