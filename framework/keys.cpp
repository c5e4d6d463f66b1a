#include "framework/keys.h"

#include <chrono>

namespace fw {

std::int64_t SystemSteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool TGameKeysGate::PassPress(const TKeyEvent& event) {
    if (event.AutoRepeat) return down_.contains(event.Key);
    // A press with the time stamp of the key's own release continues its hold.
    if (event.Timestamp != 0 && event.Key == lastReleaseKey_ && event.Timestamp == lastReleaseTimestamp_) {
        if (lastReleaseSeen_) down_.insert(event.Key);
        return lastReleaseSeen_;
    }
    if (event.PushesButton && burstFromMs_ >= 0 && clock_() - burstFromMs_ < kBurstGapMs) return false;
    burstFromMs_ = -1;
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
