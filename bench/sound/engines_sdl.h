#pragma once
// SDL2_mixer reduced to what the game needs, for the benchmark's comparison:
// open the device, then start one clip again and again on one channel.

#include <string>

struct Mix_Chunk;

namespace sound_bench {

// SDL2_mixer with the clip on one fixed channel.
class MixerEngine {
public:
    explicit MixerEngine(const std::string& path);
    ~MixerEngine();
    void Play();
    void Stop();
    bool Ready() const { return chunk_ != nullptr; }

private:
    bool open_ = false;
    Mix_Chunk* chunk_ = nullptr;
};

}  // namespace sound_bench
