/*
 * Opens the mixer and loads one clip up front, so that a start only hands over a chunk already in
 * memory; a failed step leaves chunk_ null.
 */
#include "bench/sound/engines_sdl.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace sound_bench {

MixerEngine::MixerEngine(const std::string& path) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 512) != 0) return;
    open_ = true;
    Mix_AllocateChannels(1);
    chunk_ = Mix_LoadWAV(path.c_str());
}

MixerEngine::~MixerEngine() {
    if (open_) {
        Mix_HaltChannel(-1);
        if (chunk_) Mix_FreeChunk(chunk_);
        Mix_CloseAudio();
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Naming channel 0 makes a new start replace the clip still playing.
void MixerEngine::Play() { Mix_PlayChannel(0, chunk_, 0); }

void MixerEngine::Stop() { Mix_HaltChannel(0); }

}  // namespace sound_bench
