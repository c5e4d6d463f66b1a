#pragma once
// The keyboard rules that a player feels the same on every toolkit: which
// button a key pushes and when, when a key last pushed a button, and which
// keys of the finished game stay out of the name box. The toolkits translate
// their key events into TKeyEvent and obey the answer; the rules themselves
// read no clock but the one handed in.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace fw {

// Milliseconds of a clock that only runs forward; the program hands in the
// system's (game::SteadyClockMs), tests one they set.
using TSteadyClock = std::function<std::int64_t()>;

// Where a key event stands in the life of one key: it goes down, its
// auto-repeat steps while it is held, and it comes up once. Each toolkit
// decides this once, however its window system reports a held key (X's
// release and press pairs, Windows' "already down" bit), so the rules here
// never have to.
enum class TKeyPhase { Press, Repeat, Release };

// One key event as a toolkit reports it. |Key| is the toolkit's own key code,
// only compared with itself.
struct TKeyEvent {
    int Key = 0;
    // Space, Enter and keypad Enter: the keys that push a focused button.
    bool PushesButton = false;
    // Enter or keypad Enter, of the keys above.
    bool Enter = false;
    bool Escape = false;
    TKeyPhase Phase = TKeyPhase::Press;
};

// Text that an input method commits to a field. With an input method on, a
// key press is not a key event at all: the input method takes it and commits
// what it makes of it, Space a blank (an ideographic space in kana modes).
// The toolkit reports the commit before the field takes it.
struct TCommitEvent {
    std::u16string Text;
    // The key whose auto-repeat step the input method took: the toolkit saw
    // the step begin, and this is its press turned into text. 0 where the
    // commit stands for a fresh press, or for no key the toolkit knows.
    int RepeatOf = 0;
};

// A blank: the space, and the ideographic space that a Japanese input method
// makes of Space. A line of text breaks after blanks, never before one.
constexpr bool IsBlank(char32_t point) { return point == U' ' || point == U'\u3000'; }
// Whether committed text is only blanks, as an input method makes of Space.
bool IsBlank(std::u16string_view text);

// Whether a key event counts as a press at the game: Space or Enter going
// down in one of the program's windows, a step of a held key's auto-repeat
// included, whichever control has the focus.
inline bool IsGamePress(const TKeyEvent& event) { return event.Phase != TKeyPhase::Release && event.PushesButton; }

// Which button the keyboard pushes, and when, in every window of the program:
// - Enter pushes the focused button, and the window's default button where
//   the focus is on no button (the name field), as it goes down;
// - Space holds the focused button down and pushes it as it comes up, unless
//   the focus has left the button meanwhile; on any other control it is a
//   key like the others;
// - Escape pushes the window's cancel button, and does nothing else;
// - a key held down is one press: its auto-repeat pushes nothing more.
// Buttons go by the window's own numbers for them; -1 is none.
class TPushKeys {
public:
    struct TButtons {
        // The button that has the focus; -1 where the focus is on no button.
        std::function<int()> Focused;
        // The buttons Enter and Escape push now, if they show.
        std::function<int()> ForEnter;
        std::function<int()> ForEscape;
        // Shows a button held down by a key, or up again.
        std::function<void(int button, bool down)> ShowDown;
        std::function<void(int button)> Push;
    };

    explicit TPushKeys(TButtons buttons) : buttons_(std::move(buttons)) {}

    // Whether the key goes on to the control with the focus; false where it
    // was the buttons' and stops here.
    bool Key(const TKeyEvent& event);

private:
    bool Space(const TKeyEvent& event);
    // The key that held a button down is up: the button is pushed, if it
    // still has the focus.
    void Finish();

    TButtons buttons_;
    // The key that holds |held_| down, 0 while none does.
    int heldKey_ = 0;
    int held_ = -1;
};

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
// - Text that an input method commits goes by the same rules: a blank is a
//   Space that the input method took, kept out during the burst and while a
//   key held since the game repeats; any other text is the player's.
// Keys pressed afresh in the box pass, held ones repeating as in any field.
class TGameKeysGate {
public:
    static constexpr std::int64_t kBurstGapMs = 250;
    static constexpr std::int64_t kLongestBurstMs = 2000;

    // Made when the box opens. |lastGameKeyMs| as TButtonKeys::LastPushMs
    // gives it then; -1 where no game key came.
    TGameKeysGate(std::int64_t lastGameKeyMs, TSteadyClock clock);

    // Whether the event may reach the box.
    bool Pass(const TKeyEvent& event);
    // Whether a press of the mouse on one of the box's buttons may reach it.
    bool PassClick() { return !InBurst(); }
    // Whether text that an input method commits may reach the name field.
    bool PassCommit(const TCommitEvent& commit);

    // Runs once, when a burst that kept a press out is over: each press of it
    // cut short what a screen reader was saying of the result and of the box.
    std::function<void()> BurstOver;
    // How long from now until such a burst is over, if it goes on; -1 where
    // no press was kept out or the burst is over. The box waits that long
    // and then ticks.
    std::int64_t MsUntilBurstOver() const;
    void Tick();

private:
    // Whether a press now belongs to the game's burst; if so, the burst goes
    // on from it, and else it is over for good.
    bool InBurst();
    void EndBurst();

    TSteadyClock clock_;
    std::int64_t openedMs_;
    // The burst's last press; -1 once it is over.
    std::int64_t burstLastMs_;
    // The burst kept a press out and has not yet told of its end.
    bool keptOut_ = false;
    // The keys pressed in the box and not yet released.
    std::set<int> down_;
    // A blank that an input method committed passed, and no key has come up
    // since: the key it came from was pressed in the box, and its steps
    // repeat as in any field.
    bool committedDown_ = false;
};

}  // namespace fw
