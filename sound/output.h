#pragma once
// What the sound thread needs of a sound output: start a clip from its first
// frame, stop, and wait for its own events and for the thread's wake-up.

#include <functional>
#include <memory>

#include "sound/wav.h"

namespace sound {

class Output {
public:
    virtual ~Output() = default;

    // Plays `clip` from its first frame, cutting off whatever still plays.
    // The clip is copied; the caller may drop it afterwards.
    virtual void Start(const Clip& clip) = 0;
    // Cuts off whatever plays.
    virtual void Stop() = 0;
    virtual bool Playing() const = 0;
    // How many starts found the output idle and had to bring it up.
    virtual unsigned StartsFromIdle() const = 0;
    // How many starts found the output's server gone and tried to reach it again.
    virtual unsigned Reconnects() const { return 0; }

    // Serves the output's events until `on_wake` gives false. `on_wake` runs
    // whenever `wake_fd` can be read; it must drain the descriptor.
    virtual void Run(int wake_fd, const std::function<bool()>& on_wake) = 0;
};

// Connects to a PulseAudio-compatible server (PulseAudio, or PipeWire through
// its PulseAudio service) without starting one. Nothing when none answers or
// the client library is not installed.
std::unique_ptr<Output> OpenPulseOutput();

// ALSA's "default" device, with ALSA's own error printing silenced. Nothing
// when there is no device or the library is not installed.
std::unique_ptr<Output> OpenAlsaOutput();

}  // namespace sound
