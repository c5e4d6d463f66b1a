#include "framework/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "framework/sound_player.h"

namespace fw::sound {

namespace {

// The one channel every sound plays on: a new start on it cuts the old one off.
constexpr int kChannel = 0;
// 512 frames at 44.1 kHz: a restart is heard within about 12 ms.
constexpr int kFramesPerBuffer = 512;
// A sound effect is a few kilobytes; a file far beyond that is not read whole.
constexpr off_t kMaxFileBytes = 64 << 20;

// Only RIFF/WAVE files reach the decoder: the mixer would also take other
// formats and might read random bytes as one of them.
bool LooksLikeWav(const std::vector<char>& bytes) {
    return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
           std::memcmp(bytes.data() + 8, "WAVE", 4) == 0;
}

}  // namespace

// SDL2_mixer and the SDL2 it pulls in, loaded at run time on the worker thread.
// Linked into the program they would be loaded before main, with some forty
// libraries behind them, and lengthen every start of the game.
#define POMURIKO_MIXER_ENTRY_POINTS(X)                                                                 \
    X(SDL_SetHint) X(SDL_InitSubSystem) X(SDL_QuitSubSystem) X(SDL_RWFromConstMem) X(Mix_OpenAudio)     \
    X(Mix_CloseAudio) X(Mix_AllocateChannels) X(Mix_LoadWAV_RW) X(Mix_FreeChunk) X(Mix_PlayChannelTimed) \
    X(Mix_HaltChannel) X(Mix_Playing) X(SDL_TLSCleanup)

struct Player::Mixer {
#define POMURIKO_DECLARE(name) decltype(&::name) name = nullptr;
    POMURIKO_MIXER_ENTRY_POINTS(POMURIKO_DECLARE)
#undef POMURIKO_DECLARE

    bool Load() {
        void* library = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library) return false;
        // dlsym on the handle also searches SDL2, which the mixer depends on.
        bool found = true;
#define POMURIKO_RESOLVE(name) \
    found = found && (name = reinterpret_cast<decltype(name)>(dlsym(library, #name))) != nullptr;
        POMURIKO_MIXER_ENTRY_POINTS(POMURIKO_RESOLVE)
#undef POMURIKO_RESOLVE
        return found;
    }
    // The library stays loaded: SDL keeps threads and state that outlive a close.
};

Player::Player() : mixer_(std::make_unique<Mixer>()), worker_([this] { Run(); }) {}

Player::~Player() {
    Ask([this] { stopping_ = true; });
    worker_.join();  // the worker closes the device on its way out
}

void Player::Play(const std::string& path) noexcept {
    Ask([&] { pending_ = path; });
}

void Player::Prepare() noexcept {
    Ask([this] { prepare_ = true; });
}

template <class Change>
void Player::Ask(Change change) noexcept {
    try {
        std::lock_guard lock(mutex_);
        change();
        ++asked_;
    } catch (...) {
        return;  // out of memory or a broken mutex: stay silent
    }
    wake_.notify_one();
}

Player::State Player::Settle() {
    std::unique_lock lock(mutex_);
    settled_.wait(lock, [this] { return done_ == asked_; });
    State s = state_;
    s.playing = s.device && mixer_->Mix_Playing(kChannel) != 0;
    return s;
}

void Player::Run() {
    for (;;) {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return pending_.has_value() || prepare_ || stopping_; });
        if (stopping_) break;
        std::optional<std::string> path = std::move(pending_);
        pending_.reset();
        prepare_ = false;
        const std::uint64_t upto = asked_;
        lock.unlock();

        try {
            if (!tried_open_) Open();
            if (path && state_.device) Start(*path);
        } catch (...) {
            // Out of memory while reading a file: this start stays silent.
        }

        lock.lock();
        done_ = upto;
        settled_.notify_all();
    }
    Close();
}

void Player::Open() {
    tried_open_ = true;
    Mixer& m = *mixer_;
    if (!m.Load()) return;
    // SDL would otherwise take over Ctrl+C and the termination signal.
    m.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (m.SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    if (m.Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, kFramesPerBuffer) != 0) {
        m.SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    m.Mix_AllocateChannels(1);
    std::lock_guard lock(mutex_);
    state_.device = true;
}

void Player::Start(const std::string& path) {
    Mixer& m = *mixer_;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxFileBytes) return Silence();
    const Stamp stamp{path, static_cast<std::uintmax_t>(st.st_size),
                      static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
                      static_cast<std::uint64_t>(st.st_ino)};
    if (stamp_ != stamp) {
        m.Mix_HaltChannel(kChannel);
        if (chunk_) m.Mix_FreeChunk(chunk_);
        chunk_ = nullptr;
        std::ifstream in(path, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (LooksLikeWav(bytes)) {
            chunk_ = m.Mix_LoadWAV_RW(m.SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        }
        stamp_ = stamp;  // an unplayable version is remembered too, as silence
        std::lock_guard lock(mutex_);
        ++state_.decodes;
    }
    if (!chunk_ || m.Mix_PlayChannelTimed(kChannel, chunk_, 0, -1) < 0) return Silence();
    std::lock_guard lock(mutex_);
    state_.source = path;
    state_.clip_bytes = chunk_->alen;
}

void Player::Silence() {
    mixer_->Mix_HaltChannel(kChannel);
    std::lock_guard lock(mutex_);
    state_.source.clear();
    state_.clip_bytes = 0;
}

void Player::Close() {
    Mixer& m = *mixer_;
    if (state_.device) {
        m.Mix_HaltChannel(-1);
        if (chunk_) m.Mix_FreeChunk(chunk_);
        chunk_ = nullptr;
        m.Mix_CloseAudio();
        m.SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // SDL keeps its error text per thread; this thread is about to end.
    if (m.SDL_TLSCleanup) m.SDL_TLSCleanup();
}

}  // namespace fw::sound

namespace fw {

namespace {

// The game's player is made on first use and never destroyed: closing a
// sound server's stream can take a second or more, which the game's exit
// must not wait for. The process's end stops the sound.
sound::Player* ThePlayer() noexcept {
    try {
        static sound::Player* const player = new sound::Player;
        return player;
    } catch (...) {
        return nullptr;  // no thread could be started: the game stays silent
    }
}

}  // namespace

void PlaySoundAsync(const std::string& path) noexcept {
    if (auto* player = ThePlayer()) player->Play(path);
}

void PrepareSound() noexcept {
    if (auto* player = ThePlayer()) player->Prepare();
}

}  // namespace fw
