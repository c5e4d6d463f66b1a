/*
 * Turns the bytes of a WAV file into interleaved 16-bit samples in two steps: a walk over the
 * chunks that finds the format and the sample data, then one conversion per sample. The walk stops
 * at the first data chunk that follows a format chunk. The format is checked before a sample is
 * read, since the conversion relies on it for its pointer steps.
 */
#include "sound/wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sound {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
// Far beyond any sound card, but within what every output accepts.
constexpr std::uint32_t kMaxRate = 192000;
constexpr std::uint16_t kMaxChannels = 8;

std::uint32_t U32(const unsigned char* p) {
    // The top byte is widened to unsigned first: 0x80 or more shifted by 24 as an int would run
    // into the sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

struct Format {
    std::uint16_t tag = 0;
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    std::uint16_t block = 0;
    std::uint16_t bits = 0;
};

// Reads bits / 8 bytes at `p`, so the caller must have checked the format and the length. Integers
// of 24 and 32 bits keep their upper 16 bits.
std::int16_t Sample(const unsigned char* p, const Format& f) {
    switch (f.bits) {
        case 8:
            // Eight-bit samples are unsigned around 128: 0 gives -32768, 128 gives 0, 255 gives
            // 32512.
            return static_cast<std::int16_t>((p[0] - 128) << 8);
        case 16:
            return static_cast<std::int16_t>(U16(p));
        case 24:
            return static_cast<std::int16_t>(U16(p + 1));
        case 32:
            if (f.tag == kFormatFloat) {
                float v;
                std::memcpy(&v, p, sizeof v);
                if (!(v == v)) return 0;  // NaN
                return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
            }
            return static_cast<std::int16_t>(U16(p + 2));
    }
    return 0;
}

}  // namespace

std::optional<Clip> DecodeWav(const char* data, std::size_t size) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) return {};

    std::optional<Format> format;
    const unsigned char* samples = nullptr;
    std::size_t sample_bytes = 0;
    // Chunks follow one another, each padded to an even length; a size that
    // runs past the end of the file is cut to what the file holds.
    for (std::size_t at = 12; at + 8 <= size;) {
        const unsigned char* chunk = bytes + at;
        const std::size_t length = std::min<std::size_t>(U32(chunk + 4), size - at - 8);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && length >= 16) {
            Format f{U16(chunk + 8), U16(chunk + 10), U32(chunk + 12), U16(chunk + 20), U16(chunk + 22)};
            if (f.tag == kFormatExtensible) {
                // The real format is the first two bytes of the sub-format GUID.
                if (length < 40) return {};
                f.tag = U16(chunk + 8 + 24);
            }
            format = f;
        } else if (std::memcmp(chunk, "data", 4) == 0 && format) {
            samples = chunk + 8;
            sample_bytes = length;
            break;
        }
        // Moves on by at least 8, so an empty chunk cannot hold the loop; a length of 5 moves it
        // by 14.
        at += 8 + length + (length & 1);
    }
    if (!format || samples == nullptr) return {};

    const Format& f = *format;
    const bool integer = f.tag == kFormatPcm && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    const bool floating = f.tag == kFormatFloat && f.bits == 32;
    if (!integer && !floating) return {};
    if (f.channels == 0 || f.channels > kMaxChannels || f.rate == 0 || f.rate > kMaxRate) return {};
    const std::size_t sample_size = f.bits / 8;
    // Also keeps the division below from a zero block.
    if (f.block != sample_size * f.channels) return {};

    Clip clip;
    clip.rate = f.rate;
    clip.channels = static_cast<std::uint8_t>(f.channels);
    // Whole frames only: 10 bytes of 16-bit stereo, block 4, give 2 frames or 4 samples.
    const std::size_t count = sample_bytes / f.block * f.channels;
    if (count == 0) return {};
    clip.samples.resize(count);
    for (std::size_t i = 0; i < count; ++i) clip.samples[i] = Sample(samples + i * sample_size, f);
    return clip;
}

}  // namespace sound
