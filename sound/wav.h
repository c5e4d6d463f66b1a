#pragma once
// Reading a WAV file into samples that any output can play as they stand.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace sound {

// A decoded sound: signed 16-bit samples, channels interleaved, at the file's
// own rate. Every output the game uses takes that format directly, so a clip
// is decoded once and never converted again.
struct Clip {
    std::uint32_t rate = 0;
    std::uint8_t channels = 0;
    std::vector<std::int16_t> samples;

    std::size_t Frames() const { return channels == 0 ? 0 : samples.size() / channels; }
    std::size_t Bytes() const { return samples.size() * sizeof(std::int16_t); }
};

// Decodes a RIFF/WAVE file held in memory: integer PCM of 8, 16, 24 or 32 bits
// and 32-bit floating point, plain or in the extensible format header. Gives
// nothing for anything else, a compressed file included, and for a file whose
// header does not hold together. A data chunk cut short plays what is there.
std::optional<Clip> DecodeWav(const char* bytes, std::size_t size);

}  // namespace sound
