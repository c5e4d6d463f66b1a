/*
 * Decides, event by event, whether a key, a click or committed text goes on to the control or
 * stops here. The gate measures a new press against the burst's last press and the box's opening
 * time, and notes in down_ the presses it let through, so that their repeats and release follow.
 * The button rules act through callbacks: Enter and Escape push on the press, Space on the
 * release.
 */
#include "framework/keys.h"

#include <algorithm>

namespace fw {

// clock_ is declared before openedMs_, so it is ready when the opening time is read; the parameter
// is moved from by then.
TGameKeysGate::TGameKeysGate(std::int64_t lastGameKeyMs, TSteadyClock clock)
    : clock_(std::move(clock)), openedMs_(clock_()), burstLastMs_(lastGameKeyMs) {}

bool TGameKeysGate::InBurst() {
    if (burstLastMs_ < 0) return false;
    const std::int64_t now = clock_();
    // With the last press at 1000, one at 1249 stays in the burst and moves it on to 1249; one at
    // 1499 is 250 later and ends it.
    if (now - burstLastMs_ >= kBurstGapMs || now - openedMs_ >= kLongestBurstMs) {
        EndBurst();
        return false;
    }
    burstLastMs_ = now;
    keptOut_ = true;
    return true;
}

void TGameKeysGate::EndBurst() {
    burstLastMs_ = -1;
    // The flag is cleared before the callback runs, so ending the burst again reports nothing.
    if (std::exchange(keptOut_, false) && BurstOver) BurstOver();
}

std::int64_t TGameKeysGate::MsUntilBurstOver() const {
    if (burstLastMs_ < 0 || !keptOut_) return -1;
    // Opened at 1000 with a last press at 2900, the burst ends at 3000, not at 3150.
    const std::int64_t end = std::min(burstLastMs_ + kBurstGapMs, openedMs_ + kLongestBurstMs);
    return std::max<std::int64_t>(0, end - clock_());
}

void TGameKeysGate::Tick() {
    if (MsUntilBurstOver() == 0) EndBurst();
}

bool TGameKeysGate::Pass(const TKeyEvent& event) {
    switch (event.Phase) {
        case TKeyPhase::Press:
            // A press kept out is not added to down_; without an entry there, its repeats and
            // release stay out too.
            if (event.PushesButton && InBurst()) return false;
            if (burstLastMs_ >= 0) EndBurst();
            down_.insert(event.Key);
            return true;
        case TKeyPhase::Repeat: return down_.contains(event.Key);
        case TKeyPhase::Release:
            // A fresh commit does not say which key made it, so the release of any key ends its
            // repeats.
            committedDown_ = false;
            return down_.erase(event.Key) > 0;
    }
    return false;
}

bool IsBlank(std::u16string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char16_t unit) { return IsBlank(unit); });
}

bool TGameKeysGate::PassCommit(const TCommitEvent& commit) {
    if (IsBlank(commit.Text)) {
        // A step of a key held since the game, whose press the input method
        // took: it stays out as the key's own auto-repeat would.
        if (commit.RepeatOf != 0) return down_.contains(commit.RepeatOf) || committedDown_;
        if (InBurst()) return false;
        committedDown_ = true;
    }
    if (burstLastMs_ >= 0) EndBurst();
    return true;
}

bool TPushKeys::Key(const TKeyEvent& event) {
    if (event.PushesButton && !event.Enter) return Space(event);
    if (event.Enter) {
        if (event.Phase != TKeyPhase::Press) return false;
        const int focused = buttons_.Focused();
        const int pushed = focused >= 0 ? focused : buttons_.ForEnter();
        if (pushed < 0) return true;
        buttons_.Push(pushed);
        return false;
    }
    if (event.Escape) {
        if (event.Phase == TKeyPhase::Press) {
            if (const int button = buttons_.ForEscape(); button >= 0) buttons_.Push(button);
        }
        return false;
    }
    return true;
}

bool TPushKeys::Space(const TKeyEvent& event) {
    switch (event.Phase) {
        case TKeyPhase::Press: {
            // A fresh press of the holding key: its release went elsewhere (the
            // window lost the keyboard), and the hold starts again.
            if (heldKey_ != 0 && heldKey_ != event.Key) return false;
            if (heldKey_ != 0) buttons_.ShowDown(held_, false);
            heldKey_ = 0;
            held_ = -1;
            const int button = buttons_.Focused();
            if (button < 0) return true;
            heldKey_ = event.Key;
            held_ = button;
            buttons_.ShowDown(button, true);
            return false;
        }
        case TKeyPhase::Repeat: return heldKey_ == 0 && buttons_.Focused() < 0;
        case TKeyPhase::Release:
            if (heldKey_ == 0 || event.Key != heldKey_) return heldKey_ == 0 && buttons_.Focused() < 0;
            Finish();
            return false;
    }
    return false;
}

void TPushKeys::Finish() {
    // The hold is cleared before Push, so a key event that arrives while the push runs finds no
    // hold.
    const int button = held_;
    heldKey_ = 0;
    held_ = -1;
    if (button < 0) return;
    buttons_.ShowDown(button, false);
    // The focus left the button while the key held it: the press is given
    // up, as with a mouse dragged off the button.
    if (buttons_.Focused() == button) buttons_.Push(button);
}

}  // namespace fw
