// Sound on Windows: the system's own asynchronous playback. PlaySoundW with
// SND_ASYNC returns at once and plays on the system's thread; a new start cuts
// off the sound still playing, as the game wants for every click.
#include "framework/sound.h"

#include "framework/win32/native.h"

#include <mmsystem.h>

namespace fw {

void PlaySoundAsync(const std::string& path) noexcept {
    try {
        const std::wstring file = win32::Wide(path);
        // SND_NODEFAULT: a missing file is silence, not the system's alert,
        // as on every other platform the game runs on.
        PlaySoundW(file.c_str(), nullptr, SND_ASYNC | SND_FILENAME | SND_NODEFAULT);
    } catch (...) {
        // Out of memory for the path: the click goes on without its sound.
    }
}

void PrepareSound() noexcept {
    // Loads the multimedia playback ahead of the first click with a call that
    // plays nothing.
    PlaySoundW(nullptr, nullptr, 0);
}

}  // namespace fw
