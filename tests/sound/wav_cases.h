#pragma once
// The decoder's table of cases: small WAV files, well formed and broken, with
// what each decodes to. The sound tests check them; the sound fuzzer starts
// from them.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <random>
#include <vector>

#include "tests/sound/wav_fixture.h"

namespace sound_fixture {

inline std::vector<char> Bytes(std::initializer_list<int> values) {
    std::vector<char> out;
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

struct WavCase {
    const char* name;
    std::vector<char> file;
    bool decodes;
    std::uint32_t rate = 0;
    std::uint8_t channels = 0;
    std::vector<std::int16_t> samples = {};
};

inline std::vector<char> Float32(std::initializer_list<float> values) {
    std::vector<char> out;
    for (float v : values) {
        char b[4];
        std::memcpy(b, &v, 4);
        out.insert(out.end(), b, b + 4);
    }
    return out;
}

inline std::vector<char> WithTail(std::vector<char> file, std::size_t keep) {
    file.resize(keep);
    return file;
}

// The format chunk of a well-formed file with one field changed.
inline std::vector<char> Patched(std::vector<char> file, std::size_t at, std::initializer_list<int> bytes) {
    for (int b : bytes) file[at++] = static_cast<char>(b);
    return file;
}

inline const std::vector<char> kMono16 = WrapWav(Bytes({0x00, 0x01, 0xfe, 0xff}), 1, 1, 22050, 16);

inline std::vector<WavCase> DecodeCases() {
    return {
        WavCase{"Mono16", kMono16, true, 22050, 1, {256, -2}},
        WavCase{"Stereo16", WrapWav(Bytes({1, 0, 2, 0, 3, 0, 4, 0}), 1, 2, 44100, 16), true, 44100, 2, {1, 2, 3, 4}},
        WavCase{"Unsigned8", WrapWav(Bytes({0x80, 0xff, 0x00}), 1, 1, 8000, 8), true, 8000, 1, {0, 32512, -32768}},
        WavCase{"Int24", WrapWav(Bytes({0x00, 0x34, 0x12, 0xff, 0xff, 0xff}), 1, 1, 48000, 24), true, 48000, 1,
                {0x1234, -1}},
        WavCase{"Int32", WrapWav(Bytes({0, 0, 0x34, 0x12}), 1, 1, 48000, 32), true, 48000, 1, {0x1234}},
        WavCase{"Float32ClampedAndNaNSilent", WrapWav(Float32({0.5f, -1.0f, 2.0f, NAN}), 3, 1, 48000, 32), true,
                48000, 1, {16384, -32767, 32767, 0}},
        // The extensible header: the format is the first two bytes of its sub-format.
        WavCase{"Extensible16",
                [] {
                    std::vector<char> f = kMono16;
                    f[16] = 40;                         // the format chunk's length
                    f[20] = static_cast<char>(0xfe);  // the extensible tag, 0xfffe
                    f[21] = static_cast<char>(0xff);
                    const std::vector<char> extension = Bytes({22, 0, 16, 0, 4, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0x10, 0,
                                                               0x80, 0, 0, 0xaa, 0, 0x38, 0x9b, 0x71});
                    f.insert(f.begin() + 36, extension.begin(), extension.end());
                    return f;
                }(),
                true, 22050, 1, {256, -2}},
        // A file cut short plays what it holds, whole frames only.
        WavCase{"DataCutShort", WithTail(WrapWav(Bytes({1, 0, 2, 0, 3, 0, 4, 0}), 1, 2, 44100, 16), 44 + 6), true,
                44100, 2, {1, 2}},
        // Chunks before and between, one of odd length with its pad byte.
        WavCase{"OtherChunksSkipped",
                [] {
                    std::vector<char> f = kMono16;
                    const std::vector<char> list = Bytes({'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0});
                    f.insert(f.begin() + 12, list.begin(), list.end());
                    return f;
                }(),
                true, 22050, 1, {256, -2}},
        WavCase{"Empty", {}, false},
        WavCase{"RiffWithoutWave", WithTail(kMono16, 12), false},
        WavCase{"NoDataChunk", WithTail(kMono16, 36), false},
        WavCase{"NoSamples", WithTail(kMono16, 44), false},
        WavCase{"Adpcm", Patched(kMono16, 20, {2, 0}), false},
        WavCase{"NoChannels", Patched(kMono16, 22, {0, 0}), false},
        WavCase{"NoRate", Patched(kMono16, 24, {0, 0, 0, 0}), false},
        WavCase{"BlockDisagreesWithBits", Patched(kMono16, 32, {4, 0}), false},
        WavCase{"TwelveBits", Patched(kMono16, 34, {12, 0}), false},
        WavCase{"RandomBytes",
                [] {
                    std::mt19937 gen(7);
                    std::vector<char> bytes(4096);
                    for (char& c : bytes) c = static_cast<char>(gen());
                    return bytes;
                }(),
                false},
        // A size field claiming 4 GB: cut to the file, never read beyond it.
        WavCase{"ChunkSizeBeyondTheFile", Patched(kMono16, 16, {0xf0, 0xff, 0xff, 0xff}), false}};
}

}  // namespace sound_fixture
