#pragma once
// The keyboard rules that a player feels the same on every toolkit: when a
// key last pushed a button, and which keys of the finished game stay out of
// the name box. The toolkits translate their key events into TKeyEvent and
// obey the answer; the rules themselves read no clock but the one handed in.
#include <cstdint>
#include <functional>
#include <set>

namespace fw {

// Milliseconds of a clock that only runs forward; the program hands in the
// system's (game::SteadyClockMs), tests one they set.
using TSteadyClock = std::function<std::int64_t()>;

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

// Whether a key event counts as a press at the game: Space or Enter going
// down in one of the program's windows, a step of a held key's auto-repeat
// included, whichever control has the focus.
inline bool IsGamePress(const TKeyEvent& event) { return event.Press && event.PushesButton; }

// When a key or the mouse last pushed one of the program's buttons: the name
// box tells a burst of presses from the game from presses meant for it by this.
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

// Keeps the presses of the finished game out of the name box. A player
// hammering at the game goes on for a moment after the 30th press, with
// Space, Enter or the mouse, and those presses would type blanks over the
// name or take the box's buttons.
// - A press of Space or Enter, or of the mouse on one of the box's buttons,
//   belongs to the game's burst while it comes less than kBurstGapMs after
//   the burst's last press, the game's last press to begin with; it stays
//   out, and the burst goes on from it. No burst lasts past kLongestBurstMs
//   after the box opened, so a player who never pauses still gets through.
// - A press after a pause of kBurstGapMs passes, and so does every other key;
//   either ends the burst, so what follows is the player's.
// - A key that was already down when the box opened stays out with its
//   auto-repeat and its release.
// Keys pressed afresh in the box pass, held ones repeating as in any field.
class TGameKeysGate {
public:
    static constexpr std::int64_t kBurstGapMs = 250;
    static constexpr std::int64_t kLongestBurstMs = 2000;

    // Made when the box opens. |lastGameKeyMs| as TButtonKeys::LastPushMs
    // gives it then; -1 where no game key came.
    TGameKeysGate(std::int64_t lastGameKeyMs, TSteadyClock clock);

    // Whether the event may reach the box.
    bool Pass(const TKeyEvent& event) { return event.Press ? PassPress(event) : PassRelease(event); }
    // Whether a press of the mouse on one of the box's buttons may reach it.
    bool PassClick() { return !InBurst(); }

private:
    bool PassPress(const TKeyEvent& event);
    bool PassRelease(const TKeyEvent& event);
    // Whether a press now belongs to the game's burst; if so, the burst goes
    // on from it, and else it is over for good.
    bool InBurst();

    TSteadyClock clock_;
    std::int64_t openedMs_;
    // The burst's last press; -1 once it is over.
    std::int64_t burstLastMs_;
    // The keys pressed in the box and not yet released.
    std::set<int> down_;
    int lastReleaseKey_ = 0;
    unsigned long lastReleaseTimestamp_ = 0;
    bool lastReleaseSeen_ = false;
};

}  // namespace fw
