// The munching crunch that every click plays. Recipe: three bites, each a
// burst of white noise with sparse crackling grains, sent through a band-pass
// (the crisp "kri") and a low-pass (the soft thump of the jaw), shaped by a
// quick rise and a cubic fall. The bites get shorter and quieter, like a
// mouse nibbling on. The noise comes from std::minstd_rand with a fixed seed,
// whose output the standard fixes, and only + and * on doubles are used, so
// the file is the same on every machine.
#include "art.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace pomuriko::art {

namespace {

constexpr int kSampleRate = 22050;
constexpr int kSamples = kSampleRate / 5;  // 0.2 s, well inside one click
constexpr double kPeak = 0.7 * 32767.0;

struct Bite {
    int startMs;
    int lengthMs;
    double gain;
    double grainChance;  // per sample, out of 1000
};

constexpr Bite kBites[] = {
    {0, 62, 1.0, 70},
    {78, 50, 0.72, 55},
    {138, 48, 0.5, 40},
};

// Chamberlin state-variable filter. `f` is 2·sin(π·fc/fs), written out so
// that no library function enters the samples.
struct Svf {
    double f;
    double damping;
    double low = 0;
    double band = 0;
    double Step(double in)
    {
        low += f * band;
        const double high = in - low - damping * band;
        band += f * high;
        return band;
    }
};

void PutLe(Bytes& out, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

}  // namespace

Bytes SynthesizeMunch()
{
    std::minstd_rand rng(0x6D75);  // "mu"
    const auto white = [&rng] {
        return static_cast<double>(rng() - std::minstd_rand::min()) /
                   static_cast<double>(std::minstd_rand::max() - std::minstd_rand::min()) * 2.0 -
               1.0;
    };

    std::vector<double> mix(kSamples, 0.0);
    for (const Bite& bite : kBites) {
        Svf crisp{0.6167, 0.8};  // 2200 Hz
        Svf crunch{0.9864, 1.2};  // 3700 Hz, for the grains
        Svf thump{0.0855, 0.9};  // 300 Hz, taken from its low output
        const int start = bite.startMs * kSampleRate / 1000;
        const int length = bite.lengthMs * kSampleRate / 1000;
        const int attack = 3 * kSampleRate / 1000;
        for (int i = 0; i < length && start + i < kSamples; ++i) {
            const double noise = white();
            const bool grain = static_cast<double>(rng() % 1000) < bite.grainChance;
            const double impulse = grain ? white() * 4.0 : 0.0;
            const double fall = 1.0 - static_cast<double>(i) / length;
            const double envelope = i < attack ? static_cast<double>(i) / attack : fall * fall * fall;
            crisp.Step(noise);
            crunch.Step(impulse);
            thump.Step(noise);
            const double sample = 0.55 * crisp.band + 0.5 * crunch.band + 2.2 * thump.low;
            mix[static_cast<std::size_t>(start + i)] += bite.gain * envelope * sample;
        }
    }

    double peak = 0;
    for (double s : mix)
        peak = std::max(peak, s < 0 ? -s : s);
    const double scale = peak > 0 ? kPeak / peak : 0;

    const std::uint32_t dataBytes = kSamples * 2;
    Bytes out;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    PutLe(out, 36 + dataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);  // PCM
    PutLe(out, 1, 2);  // mono
    PutLe(out, kSampleRate, 4);
    PutLe(out, kSampleRate * 2, 4);
    PutLe(out, 2, 2);
    PutLe(out, 16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutLe(out, dataBytes, 4);
    for (double s : mix) {
        const long v = std::clamp(std::lround(s * scale), -32768L, 32767L);
        PutLe(out, static_cast<std::uint32_t>(static_cast<std::int32_t>(v)), 2);
    }
    return out;
}

}  // namespace pomuriko::art
