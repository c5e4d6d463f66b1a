#pragma once
// The engine behind fw::PlaySoundAsync, open to the tests and the benchmark.
// One worker thread owns SDL2_mixer: it loads the library, opens the device,
// reads and decodes files and starts them on one fixed channel, so the
// caller's thread only hands a path over: a few microseconds, where Qt's
// QSoundEffect costs the click about a millisecond per start (bench_sound).

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

struct Mix_Chunk;

namespace fw::sound {

class Player {
public:
    Player();
    ~Player();  // stops the sound, closes the device and ends the worker
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Asks for `path` to be started; a newer request supersedes one not yet
    // taken up, as it would cut that sound off at once anyway.
    void Play(const std::string& path) noexcept;
    // Asks for the device to be opened ahead of the first sound.
    void Prepare() noexcept;

    // What the worker has done once every request made so far is handled.
    struct State {
        bool device = false;         // an audio device could be opened
        bool playing = false;        // the channel is sounding
        std::string source;          // file of the clip started last; empty for silence
        std::uint32_t clip_bytes = 0;  // decoded length of that clip
        std::uint64_t decodes = 0;   // how often a file was read and decoded
    };
    State Settle();  // for tests and the benchmark; waits for the worker

private:
    // Identifies one version of one file, to reuse its decoded clip. A file
    // replaced or rewritten shows a new inode, size or modification time.
    struct Stamp {
        std::string path;
        std::uintmax_t size = 0;
        std::int64_t mtime_ns = 0;
        std::uint64_t inode = 0;
        bool operator==(const Stamp&) const = default;
    };

    struct Mixer;  // the library's entry points

    // Records a request under the lock and wakes the worker; never waits for it.
    template <class Change>
    void Ask(Change change) noexcept;
    void Run();
    void Open();                          // worker only
    void Start(const std::string& path);  // worker only
    void Silence();                       // worker only
    void Close();                         // worker only

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable settled_;
    std::optional<std::string> pending_;  // guarded by mutex_
    bool prepare_ = false;                // guarded by mutex_
    bool stopping_ = false;               // guarded by mutex_
    std::uint64_t asked_ = 0;             // guarded by mutex_
    std::uint64_t done_ = 0;              // guarded by mutex_
    State state_;                         // guarded by mutex_ when written

    // Worker's own.
    std::unique_ptr<Mixer> mixer_;
    bool tried_open_ = false;
    Mix_Chunk* chunk_ = nullptr;
    std::optional<Stamp> stamp_;

    std::thread worker_;  // last: it starts once the members above are ready
};

}  // namespace fw::sound
