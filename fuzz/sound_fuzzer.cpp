// Any bytes as the munching sound. Decoding gives nothing, or a clip that
// every output plays as it stands: a rate and a channel count that they take,
// whole frames only, and no more samples than the input's bytes can hold.
#include "fuzz/fuzz_support.h"
#include "sound/wav.h"

#include <cstdint>

using fuzzsupport::Expect;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto clip = sound::DecodeWav(reinterpret_cast<const char*>(data), size);
    if (!clip) return 0;
    Expect(clip->rate >= 1 && clip->rate <= 192000, "a rate that no output takes");
    Expect(clip->channels >= 1 && clip->channels <= 8, "a channel count that no output takes");
    Expect(!clip->samples.empty() && clip->samples.size() % clip->channels == 0, "no frame, or part of one");
    Expect(clip->samples.size() <= size, "more samples than the input's bytes hold");
    return 0;
}
