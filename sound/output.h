#pragma once
// What the sound thread needs of a sound output: start a clip from its first
// frame, stop, and wait for its own events and for the thread's wake-up.

#include <poll.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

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
    // How many starts found no sound server, gone away or not there yet, and
    // tried to reach one.
    virtual unsigned Reconnects() const { return 0; }

    // What the sound goes through at the moment.
    enum class Via { Nothing, Server, Device };
    virtual Via Through() const = 0;

    // Serves the output's events until `on_wake` gives false. `on_wake` runs
    // whenever `wake_fd` can be read; it must drain the descriptor.
    virtual void Run(int wake_fd, const std::function<bool()>& on_wake) = 0;

    // For an output served by another's loop instead of its own Run: adds
    // what it waits on to `fds` and lowers `timeout_ms` (-1: none) to when it
    // must act next; then Serve takes up what one poll found on those.
    virtual void AddWaits(std::vector<pollfd>& /*fds*/, int& /*timeout_ms*/) {}
    virtual void Serve(const pollfd* /*fds*/, std::size_t /*count*/) {}
};

// Connects to a PulseAudio-compatible server (PulseAudio, or PipeWire through
// its PulseAudio service) without starting one. Nothing only when the client
// library is not installed. When no server answers at first, the sound goes
// through what `open_fallback` opens (silence when it is null or opens
// nothing), and every start makes one attempt to reach a server, without
// waiting for it; the first that answers is used from then on and the
// fallback is closed, so that the server can have the device.
std::unique_ptr<Output> OpenPulseOutput(std::unique_ptr<Output> (*open_fallback)() = nullptr);

// ALSA's "default" device, with ALSA's own error printing silenced. Nothing
// when there is no device or the library is not installed.
std::unique_ptr<Output> OpenAlsaOutput();

}  // namespace sound
