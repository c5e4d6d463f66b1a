/*
 * Decides event by event what reaches the name box, from the time of the burst's last press and
 * the set of keys whose presses passed. A key press that passes ends the burst and joins that set,
 * which then lets its repeats and release through. A burst that has ended never starts again.
 */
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
        // The release just before took the key out of the set; without this, its next repeat and
        // its real release would be kept out.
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

}  // namespace fw
