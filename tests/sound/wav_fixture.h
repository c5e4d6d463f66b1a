#pragma once
// Small WAV files made on the spot, so that the sound tests and the benchmark
// depend neither on the game's own sound nor on a file in the source tree.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace sound_fixture {

// Bytes of a 16-bit mono PCM WAV: a tone of `hz` lasting `ms` milliseconds.
inline std::vector<char> MakeWav(int ms, double hz = 440.0, int rate = 22050) {
    const std::uint32_t frames = static_cast<std::uint32_t>(rate) * ms / 1000;
    const std::uint32_t data_bytes = frames * 2;
    std::vector<char> out;
    auto put = [&out](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto tag = [&out](const char* t) { out.insert(out.end(), t, t + 4); };
    tag("RIFF");
    put(36 + data_bytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);                                 // PCM
    put(1, 2);                                 // mono
    put(static_cast<std::uint32_t>(rate), 4);  // frames per second
    put(static_cast<std::uint32_t>(rate) * 2, 4);
    put(2, 2);   // bytes per frame
    put(16, 2);  // bits per sample
    tag("data");
    put(data_bytes, 4);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double s = std::sin(2.0 * 3.14159265358979 * hz * i / rate) * 8000.0;
        put(static_cast<std::uint16_t>(static_cast<std::int16_t>(s)), 2);
    }
    return out;
}

// Bytes of a WAV file around `data`, given its header fields as they stand.
inline std::vector<char> WrapWav(const std::vector<char>& data, std::uint16_t format, std::uint16_t channels,
                                 std::uint32_t rate, std::uint16_t bits) {
    std::vector<char> out;
    auto put = [&out](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto tag = [&out](const char* t) { out.insert(out.end(), t, t + 4); };
    const std::uint16_t block = static_cast<std::uint16_t>(channels * bits / 8);
    tag("RIFF");
    put(static_cast<std::uint32_t>(36 + data.size()), 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(format, 2);
    put(channels, 2);
    put(rate, 4);
    put(rate * block, 4);
    put(block, 2);
    put(bits, 2);
    tag("data");
    put(static_cast<std::uint32_t>(data.size()), 4);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// A 44.1 kHz 16-bit stereo clip whose every frame names its place: frame k
// holds k + 1 on the left and -(k + 1) on the right. Played into a sink of
// the same format, any recorded frame tells which frame of the clip it is.
inline std::vector<char> MakeCountingWav(std::uint32_t frames) {
    std::vector<char> data;
    for (std::uint32_t k = 0; k < frames; ++k) {
        for (const std::int32_t v : {static_cast<std::int32_t>(k + 1), -static_cast<std::int32_t>(k + 1)}) {
            const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
            data.push_back(static_cast<char>(u & 0xFF));
            data.push_back(static_cast<char>(u >> 8));
        }
    }
    return WrapWav(data, 1, 2, 44100, 16);
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<char>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace sound_fixture
