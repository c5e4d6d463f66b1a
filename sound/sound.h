#pragma once
// Sound for the game: short WAV files started without waiting for them.

#include <string>

namespace sound {

// Starts the WAV file at `path` (relative to the working directory) and returns
// at once; the sound plays while the program goes on. A start while an earlier
// sound still plays cuts that one off. The file is looked at afresh on every
// call, so a changed or removed file shows on the next start. A missing or
// unplayable file, or a machine without sound, gives silence and no error.
void PlaySoundAsync(const std::string& path) noexcept;

// Brings the sound output up in the background, so that the first click does
// not pay for it. Optional: the first PlaySoundAsync does the same. Call it
// once the first frame is on screen; it costs the caller about one thread start.
void PrepareSound() noexcept;

}  // namespace sound
