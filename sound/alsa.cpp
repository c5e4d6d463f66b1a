// Sound straight through ALSA's "default" device, for a machine where no
// PulseAudio-compatible server answers. Loaded at run time, and only then.
// ALSA prints its errors to the terminal by default; a machine without any
// sound device would see a screenful of them, so its printing is switched off.

#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <vector>

#include "sound/output.h"

namespace sound {

namespace {

// How far ahead of the speaker ALSA is fed: a restart is heard within this.
constexpr unsigned kLatencyUs = 40000;
// The device is stopped this long after the last frame should have been heard.
constexpr auto kStopMargin = std::chrono::milliseconds(20);

#define POMURIKO_ALSA_ENTRY_POINTS(X)                                                                   \
    X(snd_lib_error_set_handler) X(snd_pcm_open) X(snd_pcm_close) X(snd_pcm_set_params) X(snd_pcm_prepare) \
    X(snd_pcm_drop) X(snd_pcm_writei) X(snd_pcm_recover) X(snd_pcm_start) X(snd_pcm_state) X(snd_pcm_delay) \
    X(snd_pcm_poll_descriptors_count) X(snd_pcm_poll_descriptors) X(snd_pcm_poll_descriptors_revents)

struct Library {
#define POMURIKO_DECLARE(name) decltype(&::name) name = nullptr;
    POMURIKO_ALSA_ENTRY_POINTS(POMURIKO_DECLARE)
#undef POMURIKO_DECLARE

    bool Load() {
        void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!library) return false;
        bool found = true;
#define POMURIKO_RESOLVE(name) \
    found = found && (name = reinterpret_cast<decltype(name)>(dlsym(library, #name))) != nullptr;
        POMURIKO_ALSA_ENTRY_POINTS(POMURIKO_RESOLVE)
#undef POMURIKO_RESOLVE
        return found;
    }
};

void Quiet(const char*, int, const char*, int, const char*, ...) {}

using Clock = std::chrono::steady_clock;

class AlsaOutput final : public Output {
public:
    AlsaOutput(const Library& alsa, snd_pcm_t* pcm) : a_(alsa), pcm_(pcm) {}
    ~AlsaOutput() override { a_.snd_pcm_close(pcm_); }

    void Start(const Clip& clip) override {
        a_.snd_pcm_drop(pcm_);
        if (clip.rate != rate_ || clip.channels != channels_) {
            rate_ = clip.rate;
            channels_ = clip.channels;
            configured_ = a_.snd_pcm_set_params(pcm_, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, channels_,
                                                rate_, 1, kLatencyUs) == 0;
        }
        playing_ = false;
        if (!configured_ || a_.snd_pcm_prepare(pcm_) < 0) return;
        ++from_idle_;  // every start finds the device stopped: a restart drops what it held
        clip_.assign(clip.samples.begin(), clip.samples.end());
        written_ = 0;
        playing_ = true;
        Feed();
    }

    void Stop() override {
        a_.snd_pcm_drop(pcm_);
        playing_ = false;
    }

    bool Playing() const override { return playing_; }
    unsigned StartsFromIdle() const override { return from_idle_; }

    Via Through() const override { return Via::Device; }

    void Run(int wake_fd, const std::function<bool()>& on_wake) override {
        std::vector<pollfd> fds;
        for (;;) {
            fds.assign(1, pollfd{wake_fd, POLLIN, 0});
            int timeout = -1;
            AddWaits(fds, timeout);
            if (::poll(fds.data(), fds.size(), timeout) < 0) {
                if (errno != EINTR) return;
                continue;
            }
            if (fds[0].revents & POLLIN) {
                if (!on_wake()) return;
                continue;
            }
            Serve(fds.data() + 1, fds.size() - 1);
        }
    }

    void AddWaits(std::vector<pollfd>& fds, int& timeout_ms) override {
        if (!playing_) return;
        if (written_ < Frames()) {
            const int n = std::max(0, a_.snd_pcm_poll_descriptors_count(pcm_));
            const std::size_t at = fds.size();
            fds.resize(at + static_cast<std::size_t>(n));
            a_.snd_pcm_poll_descriptors(pcm_, fds.data() + at, static_cast<unsigned>(n));
            return;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end_ - Clock::now()).count();
        const int wait = static_cast<int>(std::max<decltype(left)>(0, left));
        if (timeout_ms < 0 || wait < timeout_ms) timeout_ms = wait;
    }

    void Serve(const pollfd* fds, std::size_t count) override {
        if (!playing_) return;
        if (written_ < Frames()) {
            if (count == 0) return;
            unsigned short events = 0;
            a_.snd_pcm_poll_descriptors_revents(pcm_, const_cast<pollfd*>(fds), static_cast<unsigned>(count), &events);
            if (events & (POLLOUT | POLLERR)) Feed();
        } else if (Clock::now() >= end_) {
            // Played out: stopped, the device wakes nobody until the next start.
            Stop();
        }
    }

private:
    std::size_t Frames() const { return channels_ == 0 ? 0 : clip_.size() / channels_; }

    void Feed() {
        while (written_ < Frames()) {
            snd_pcm_sframes_t n = a_.snd_pcm_writei(pcm_, clip_.data() + written_ * channels_, Frames() - written_);
            if (n == -EAGAIN) return;
            if (n < 0 && a_.snd_pcm_recover(pcm_, static_cast<int>(n), 1) < 0) return Stop();
            if (n > 0) written_ += static_cast<std::size_t>(n);
        }
        // A clip shorter than the device's buffer has not reached the point
        // where ALSA starts on its own.
        if (a_.snd_pcm_state(pcm_) == SND_PCM_STATE_PREPARED) a_.snd_pcm_start(pcm_);
        snd_pcm_sframes_t queued = 0;
        if (a_.snd_pcm_delay(pcm_, &queued) < 0) queued = 0;
        end_ = Clock::now() + std::chrono::microseconds(std::max<snd_pcm_sframes_t>(0, queued) * 1'000'000 / rate_) +
               kStopMargin;
    }

    const Library& a_;
    snd_pcm_t* pcm_;
    unsigned rate_ = 0;
    unsigned channels_ = 0;
    bool configured_ = false;
    std::vector<std::int16_t> clip_;
    std::size_t written_ = 0;
    bool playing_ = false;
    Clock::time_point end_;
    unsigned from_idle_ = 0;
};

}  // namespace

std::unique_ptr<Output> OpenAlsaOutput() {
    static Library alsa;
    static const bool loaded = alsa.Load();
    if (!loaded) return nullptr;
    alsa.snd_lib_error_set_handler(Quiet);
    snd_pcm_t* pcm = nullptr;
    if (alsa.snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return nullptr;
    return std::make_unique<AlsaOutput>(alsa, pcm);
}

}  // namespace sound
