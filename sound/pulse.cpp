// Sound through a PulseAudio-compatible server, with the client library's
// asynchronous API run on the sound thread itself (no second thread of the
// library's own). The library is loaded at run time: linked into the
// program it would be loaded before main and lengthen every start.
//
// A server that goes away (restarted by an update, crashed, replaced at a
// login) is connected to again on the next start after it is found gone: one
// attempt per start, made without waiting, the clip beginning once the new
// connection and its stream are up. A server that was not there when the game
// started (a desktop whose sound comes up late, one started by hand) is
// looked for the same way, while the clips go through ALSA meanwhile: its
// device is served from this loop and closed once a server answers.
//
// The library prints its errors on the terminal, as ALSA does; what it would
// say (a home folder that cannot be made, a memory pool that the player's
// file-size limit refuses before it falls back to a private one) is no error
// of the game's, which plays on or stays silent either way.
//
// One stream plays the clip. It is corked whenever it has nothing to play,
// so a quiet game streams no silence and the thread sleeps until the next
// click. A start flushes the server's buffer and writes the clip from its
// first frame.

#include <dlfcn.h>
#include <pulse/pulseaudio.h>
#include <sys/time.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "i18n/i18n.h"
#include "sound/output.h"

namespace sound {

namespace {

// A sink woken from idle drops what it is given before its first period has
// passed; that much silence in front keeps the clip's attack whole, and any
// more only delays the sound after the click.
constexpr std::uint32_t kLeadMs = 2;
// What the server keeps queued ahead of playing: small, so a click is heard at once.
constexpr std::uint32_t kTargetMs = 20;
// A server that neither answers nor refuses is given up after this long.
constexpr int kConnectSeconds = 3;

#define POMURIKO_PULSE_ENTRY_POINTS(X)                                                                       \
    X(pa_mainloop_new) X(pa_mainloop_free) X(pa_mainloop_get_api) X(pa_mainloop_iterate) X(pa_context_new)   \
    X(pa_context_connect) X(pa_context_get_state) X(pa_context_set_state_callback) X(pa_context_disconnect) X(pa_context_unref)              \
    X(pa_stream_new) X(pa_stream_connect_playback) X(pa_stream_get_state) X(pa_stream_set_state_callback)   \
    X(pa_stream_write) X(pa_stream_flush) X(pa_stream_cork) X(pa_stream_drain) X(pa_stream_disconnect)     \
    X(pa_stream_unref) X(pa_operation_unref) X(pa_operation_cancel) X(pa_mainloop_set_poll_func)

struct Library {
#define POMURIKO_DECLARE(name) decltype(&::name) name = nullptr;
    POMURIKO_PULSE_ENTRY_POINTS(POMURIKO_DECLARE)
#undef POMURIKO_DECLARE

    bool Load() {
        // Stays loaded: the library keeps state that outlives a disconnect.
        void* library = dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library) return false;
        bool found = true;
#define POMURIKO_RESOLVE(name) \
    found = found && (name = reinterpret_cast<decltype(name)>(dlsym(library, #name))) != nullptr;
        POMURIKO_PULSE_ENTRY_POINTS(POMURIKO_RESOLVE)
#undef POMURIKO_RESOLVE
        if (found) Quiet(library);
        return found;
    }

    // The log is the library's own, with no call in its public interface to
    // switch it off: where its internal one is found, its target becomes
    // "null". A library without it prints as before.
    static void Quiet(void* library) {
        struct LogTarget;
        using Parse = LogTarget* (*)(const char*);
        using Use = void (*)(LogTarget*);
        const auto parse = reinterpret_cast<Parse>(dlsym(library, "pa_log_parse_target"));
        const auto set = reinterpret_cast<Use>(dlsym(library, "pa_log_set_target"));
        const auto free = reinterpret_cast<Use>(dlsym(library, "pa_log_target_free"));
        if (!parse || !set || !free) return;
        if (LogTarget* none = parse("null")) {
            set(none);
            free(none);
        }
    }
};

class PulseOutput final : public Output {
public:
    PulseOutput(const Library& pa, std::unique_ptr<Output> (*open_fallback)())
        : pa_(pa), open_fallback_(open_fallback) {}

    ~PulseOutput() override {
        if (wake_) api_->io_free(wake_);
        DropContext();
        fallback_.reset();
        if (loop_) pa_.pa_mainloop_free(loop_);
    }

    // False only when the library cannot make its loop. A server that does
    // not answer leaves the output on its fallback, looking for one on each start.
    bool Open() {
        loop_ = pa_.pa_mainloop_new();
        if (!loop_) return false;
        api_ = pa_.pa_mainloop_get_api(loop_);
        pa_.pa_mainloop_set_poll_func(loop_, &PulseOutput::Poll, this);
        if (Connect()) {
            reached_ = true;
        } else if (open_fallback_) {
            fallback_ = open_fallback_();
        }
        return true;
    }

    bool Connect() {
        if (!BeginConnect()) return false;

        timeval deadline{};
        gettimeofday(&deadline, nullptr);
        deadline.tv_sec += kConnectSeconds;
        bool late = false;
        pa_time_event* timer = api_->time_new(
            api_, &deadline, [](pa_mainloop_api*, pa_time_event*, const timeval*, void* late) { *static_cast<bool*>(late) = true; },
            &late);
        pa_context_state_t state = PA_CONTEXT_UNCONNECTED;
        while (!late && pa_.pa_mainloop_iterate(loop_, 1, nullptr) >= 0) {
            state = pa_.pa_context_get_state(context_);
            if (state == PA_CONTEXT_READY || state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED) break;
        }
        if (timer) api_->time_free(timer);
        if (state == PA_CONTEXT_READY) return true;
        // A server that neither answered nor refused is asked afresh by the next start.
        DropContext();
        return false;
    }

    void Start(const Clip& clip) override {
        const pa_sample_spec format{PA_SAMPLE_S16NE, clip.rate, clip.channels};
        if (stream_ && (format_.rate != format.rate || format_.channels != format.channels)) DropStream();
        clip_.assign(clip.samples.begin(), clip.samples.end());
        frame_bytes_ = clip.channels * sizeof(std::int16_t);
        format_ = format;
        wanted_ = true;
        const pa_context_state_t state = context_ ? pa_.pa_context_get_state(context_) : PA_CONTEXT_FAILED;
        // Heard at once on the device while no server has answered yet.
        if (fallback_ && state != PA_CONTEXT_READY) fallback_->Start(clip);
        if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED) {
            // The server went away: one attempt to reach it again, for this start.
            ++reconnects_;
            if (!BeginConnect()) wanted_ = false;
            return;
        }
        // A connection under way opens the stream once it is up.
        if (state != PA_CONTEXT_READY) return;
        if (!stream_ && !OpenStream()) {
            wanted_ = false;
            return;
        }
        if (pa_.pa_stream_get_state(stream_) == PA_STREAM_READY) Begin();
        // Otherwise the stream begins as soon as the server has set it up.
    }

    void Stop() override {
        wanted_ = false;
        if (fallback_) fallback_->Stop();
        if (!stream_ || pa_.pa_stream_get_state(stream_) != PA_STREAM_READY) return;
        CancelDrain();
        Done(pa_.pa_stream_flush(stream_, nullptr, nullptr));
        Cork();
    }

    bool Playing() const override { return wanted_ || (stream_ && !corked_) || (fallback_ && fallback_->Playing()); }
    unsigned StartsFromIdle() const override { return from_idle_ + (fallback_ ? fallback_->StartsFromIdle() : 0); }
    unsigned Reconnects() const override { return reconnects_; }
    Via Through() const override {
        if (reached_) return Via::Server;
        return fallback_ ? fallback_->Through() : Via::Nothing;
    }

    void Run(int wake_fd, const std::function<bool()>& on_wake) override {
        on_wake_ = &on_wake;
        wake_ = api_->io_new(
            api_, wake_fd, PA_IO_EVENT_INPUT,
            [](pa_mainloop_api*, pa_io_event*, int, pa_io_event_flags_t, void* self) {
                auto* out = static_cast<PulseOutput*>(self);
                if (!(*out->on_wake_)()) out->quit_ = true;
            },
            this);
        if (!wake_) return;
        while (!quit_ && pa_.pa_mainloop_iterate(loop_, 1, nullptr) >= 0) {
        }
    }

private:
    // The library's loop polls here, and the fallback's device with it.
    static int Poll(pollfd* fds, unsigned long count, int timeout_ms, void* self) {
        auto* out = static_cast<PulseOutput*>(self);
        if (!out->fallback_) return ::poll(fds, count, timeout_ms);
        std::vector<pollfd>& all = out->polled_;
        all.assign(fds, fds + count);
        out->fallback_->AddWaits(all, timeout_ms);
        const int ready = ::poll(all.data(), all.size(), timeout_ms);
        if (ready < 0) return ready;
        std::copy_n(all.begin(), count, fds);
        out->fallback_->Serve(all.data() + count, all.size() - count);
        return static_cast<int>(std::count_if(fds, fds + count, [](const pollfd& p) { return p.revents != 0; }));
    }

    // Starts a connection on a new context, without waiting for it; the
    // context's state callback takes it from there. Never starts a server: a
    // desktop without one stays without one.
    bool BeginConnect() {
        DropContext();
        // The name the desktop's volume control lists the game under.
        context_ = pa_.pa_context_new(api_, i18n::Tr("ぽむりこ"));
        if (!context_) return false;
        pa_.pa_context_set_state_callback(
            context_, [](pa_context* c, void* self) { static_cast<PulseOutput*>(self)->ContextChanged(c); }, this);
        return pa_.pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
    }

    void ContextChanged(pa_context* c) {
        if (c != context_) return;
        switch (pa_.pa_context_get_state(c)) {
            case PA_CONTEXT_READY:
                if (!reached_) {
                    // A server at last: the device is let go, for the server to have it.
                    reached_ = true;
                    fallback_.reset();
                }
                if (wanted_ && !stream_ && !OpenStream()) wanted_ = false;
                break;
            case PA_CONTEXT_FAILED:
            case PA_CONTEXT_TERMINATED:
                // The stream went with the connection; a later start connects again.
                DropStream();
                corked_ = true;
                wanted_ = false;
                break;
            default:
                break;
        }
    }

    void DropContext() {
        DropStream();
        if (!context_) return;
        pa_.pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_.pa_context_disconnect(context_);
        pa_.pa_context_unref(context_);
        context_ = nullptr;
    }

    bool OpenStream() {
        stream_ = pa_.pa_stream_new(context_, "munch", &format_, nullptr);
        if (!stream_) return false;
        pa_.pa_stream_set_state_callback(
            stream_,
            [](pa_stream* s, void* self) {
                auto* out = static_cast<PulseOutput*>(self);
                if (out->stream_ == s && out->wanted_ && out->pa_.pa_stream_get_state(s) == PA_STREAM_READY) {
                    out->Begin();
                }
            },
            this);
        const std::uint32_t target = format_.rate * kTargetMs / 1000 * frame_bytes_;
        const pa_buffer_attr attr{static_cast<std::uint32_t>(-1), target, static_cast<std::uint32_t>(-1),
                                  static_cast<std::uint32_t>(-1), static_cast<std::uint32_t>(-1)};
        corked_ = true;
        if (pa_.pa_stream_connect_playback(stream_, nullptr, &attr,
                                           static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY),
                                           nullptr, nullptr) < 0) {
            DropStream();
            return false;
        }
        return true;
    }

    void DropStream() {
        if (!stream_) return;
        CancelDrain();
        pa_.pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_.pa_stream_disconnect(stream_);
        pa_.pa_stream_unref(stream_);
        stream_ = nullptr;
    }

    // Replaces whatever the server holds with the clip from its first frame.
    // The first bytes are placed at the server's read position as it is when
    // they arrive: the sink goes on reading while they travel, and data placed
    // behind that position would lose its beginning.
    void Begin() {
        CancelDrain();
        Done(pa_.pa_stream_flush(stream_, nullptr, nullptr));
        pa_seek_mode_t at = PA_SEEK_RELATIVE_ON_READ;
        if (corked_) {
            ++from_idle_;
            const std::vector<char> lead(format_.rate * kLeadMs / 1000 * frame_bytes_, 0);
            pa_.pa_stream_write(stream_, lead.data(), lead.size(), nullptr, 0, at);
            at = PA_SEEK_RELATIVE;
        }
        pa_.pa_stream_write(stream_, clip_.data(), clip_.size() * sizeof(std::int16_t), nullptr, 0, at);
        if (corked_) {
            Done(pa_.pa_stream_cork(stream_, 0, nullptr, nullptr));
            corked_ = false;
        }
        // Played out, the stream is corked again (Drained).
        drain_ = pa_.pa_stream_drain(
            stream_, [](pa_stream*, int success, void* self) { static_cast<PulseOutput*>(self)->Drained(success); },
            this);
        wanted_ = false;
    }

    void Drained(int success) {
        Done(drain_);
        drain_ = nullptr;
        if (success) Cork();
    }

    void Cork() {
        if (corked_) return;
        Done(pa_.pa_stream_cork(stream_, 1, nullptr, nullptr));
        corked_ = true;
    }

    // A drain overtaken by a new start: its callback must not cork the new clip.
    void CancelDrain() {
        if (!drain_) return;
        pa_.pa_operation_cancel(drain_);
        Done(drain_);
        drain_ = nullptr;
    }

    void Done(pa_operation* op) {
        if (op) pa_.pa_operation_unref(op);
    }

    const Library& pa_;
    std::unique_ptr<Output> (*const open_fallback_)();
    std::unique_ptr<Output> fallback_;  // until a server first answers
    std::vector<pollfd> polled_;
    bool reached_ = false;              // a server has answered once
    pa_mainloop* loop_ = nullptr;
    pa_mainloop_api* api_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    pa_sample_spec format_{};
    std::size_t frame_bytes_ = 0;
    std::vector<std::int16_t> clip_;
    pa_operation* drain_ = nullptr;
    bool corked_ = true;
    bool wanted_ = false;  // a start waits for the stream to be set up
    unsigned from_idle_ = 0;
    unsigned reconnects_ = 0;
    pa_io_event* wake_ = nullptr;
    const std::function<bool()>* on_wake_ = nullptr;
    bool quit_ = false;
};

}  // namespace

std::unique_ptr<Output> OpenPulseOutput(std::unique_ptr<Output> (*open_fallback)()) {
    static Library pa;
    static const bool loaded = pa.Load();
    if (!loaded) return nullptr;
    auto out = std::make_unique<PulseOutput>(pa, open_fallback);
    if (!out->Open()) return nullptr;
    return out;
}

}  // namespace sound
