#include "framework/keys.h"

namespace fw {

TGameKeysGate::TGameKeysGate(std::int64_t lastGameKeyMs, TSteadyClock clock)
    : clock_(std::move(clock)), openedMs_(clock_()), burstLastMs_(lastGameKeyMs) {}

bool TGameKeysGate::InBurst() {
    if (burstLastMs_ < 0) return false;
    const std::int64_t now = clock_();
    if (now - burstLastMs_ >= kBurstGapMs || now - openedMs_ >= kLongestBurstMs) {
        burstLastMs_ = -1;
        return false;
    }
    burstLastMs_ = now;
    return true;
}

bool TGameKeysGate::PassPress(const TKeyEvent& event) {
    if (event.AutoRepeat) return down_.contains(event.Key);
    // A press with the time stamp of the key's own release continues its hold.
    if (event.Timestamp != 0 && event.Key == lastReleaseKey_ && event.Timestamp == lastReleaseTimestamp_) {
        if (lastReleaseSeen_) down_.insert(event.Key);
        return lastReleaseSeen_;
    }
    if (event.PushesButton && InBurst()) return false;
    burstLastMs_ = -1;
    down_.insert(event.Key);
    return true;
}

bool TGameKeysGate::PassRelease(const TKeyEvent& event) {
    const bool seen = down_.contains(event.Key);
    if (event.AutoRepeat) return seen;
    down_.erase(event.Key);
    lastReleaseKey_ = event.Key;
    lastReleaseTimestamp_ = event.Timestamp;
    lastReleaseSeen_ = seen;
    return seen;
}

bool TPushKeys::Key(const TKeyEvent& event) {
    if (event.PushesButton && !event.Enter) return Space(event);
    // Whatever else comes, a key that came up before it has pushed its button.
    if (releasePending_) Finish();
    if (event.Enter) {
        if (!event.Press) {
            lastEnterKey_ = event.Key;
            lastEnterRelease_ = event.Timestamp;
            return false;
        }
        const bool repeat = event.AutoRepeat || (event.Timestamp != 0 && event.Key == lastEnterKey_ &&
                                                 event.Timestamp == lastEnterRelease_);
        lastEnterKey_ = 0;
        if (repeat) return false;
        const int focused = buttons_.Focused();
        const int pushed = focused >= 0 ? focused : buttons_.ForEnter();
        if (pushed < 0) return true;
        buttons_.Push(pushed);
        return false;
    }
    if (event.Escape) {
        if (event.Press && !event.AutoRepeat) {
            if (const int button = buttons_.ForEscape(); button >= 0) buttons_.Push(button);
        }
        return false;
    }
    return true;
}

bool TPushKeys::Space(const TKeyEvent& event) {
    if (event.Press) {
        if (releasePending_) {
            // A press with the time stamp of the release: the key never came up.
            if (event.Key == heldKey_ && event.Timestamp == pendingTimestamp_) {
                releasePending_ = false;
                buttons_.Wait(-1);
                return false;
            }
            const int pushed = held_;
            Finish();
            // The push may have ended the button's turn (the game's last push
            // swaps its buttons); the new press then belongs to none.
            if (buttons_.Focused() != pushed) return false;
        }
        if (event.AutoRepeat) return heldKey_ == 0 && buttons_.Focused() < 0;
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
    if (heldKey_ == 0 || event.Key != heldKey_) return heldKey_ == 0 && buttons_.Focused() < 0;
    if (event.AutoRepeat || releasePending_) return false;
    if (event.Timestamp == 0) {
        // No time stamp, so no auto-repeat pair to wait for.
        Finish();
        return false;
    }
    releasePending_ = true;
    pendingTimestamp_ = event.Timestamp;
    buttons_.Wait(kRepeatPairWaitMs);
    return false;
}

void TPushKeys::Settle() {
    if (releasePending_) Finish();
}

void TPushKeys::Finish() {
    if (releasePending_) buttons_.Wait(-1);
    releasePending_ = false;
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
