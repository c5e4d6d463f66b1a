#pragma once
// The engine behind sound::PlaySoundAsync, open to the tests and the benchmark.
// One worker thread owns the sound output: it loads the client library, opens
// the output, reads and decodes files and starts them, so the caller's thread
// only hands a path over and wakes the worker through an eventfd.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "sound/wav.h"

namespace sound {

class Output;

// Which outputs a player may open, the first that works being used. The game
// takes any; the benchmark compares them one at a time.
enum class Outputs { Any, PulseOnly, AlsaOnly };

class Player {
public:
    explicit Player(Outputs outputs = Outputs::Any);
    ~Player();  // stops the sound, closes the output and ends the worker
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Asks for `path` to be started; a newer request supersedes one not yet
    // taken up, as it would cut that sound off at once anyway.
    void Play(const std::string& path) noexcept;
    // Asks for the output to be opened ahead of the first sound.
    void Prepare() noexcept;

    enum class Kind { None, Pulse, Alsa };

    // What the worker has done once every request made so far is handled.
    struct State {
        Kind output = Kind::None;     // what the sound goes through now
        bool playing = false;         // a clip is sounding
        std::string source;           // file of the clip started last; empty for silence
        std::uint32_t clip_frames = 0;  // length of that clip
        std::uint64_t decodes = 0;    // how often a file was read and decoded
        std::uint64_t starts = 0;     // how often a clip was started
        unsigned starts_from_idle = 0;  // starts that had to wake the output first
        unsigned reconnects = 0;        // starts that tried to reach a sound server, gone away or not there yet
    };
    State Settle();  // for tests and the benchmark; waits for the worker to answer

private:
    // Identifies one version of one file, to reuse its decoded clip. A file
    // replaced or rewritten shows a new inode, size or modification time.
    struct Stamp {
        std::string path;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t mtime_ns = 0;
        bool operator==(const Stamp&) const = default;
    };

    // Records a request under the lock and wakes the worker; never waits for it.
    template <class Change>
    void Ask(Change change) noexcept;
    void Run();
    bool Handle();                        // worker only; false once asked to stop
    void Start(const std::string& path);  // worker only
    void Silence();                       // worker only
    void Publish();                       // worker only

    const Outputs outputs_;
    int wake_fd_ = -1;
    // Requests are handed over without a lock: a caller that had to wait for
    // a lock held by the worker would wait for as long as the worker, on a
    // busy machine, waits for a core.
    std::atomic<std::string*> pending_{nullptr};  // owned by whoever takes it
    std::atomic<bool> prepare_{false};
    std::atomic<bool> stopping_{false};
    std::atomic<bool> woken_{false};  // a wake-up is on its way
    std::atomic<std::uint64_t> asked_{0};

    std::mutex mutex_;  // for Settle only
    std::condition_variable settled_;
    std::uint64_t done_ = 0;  // guarded by mutex_
    State state_;             // guarded by mutex_

    // Worker's own.
    std::unique_ptr<Output> output_;
    std::optional<Clip> clip_;
    std::optional<Stamp> stamp_;
    State work_;

    std::thread worker_;  // last: it starts once the members above are ready
};

}  // namespace sound
