#include "sound/player.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "sound/output.h"
#include "sound/sound.h"

namespace sound {

namespace {

// A sound effect is a few kilobytes; a file far beyond that is not read whole.
constexpr off_t kMaxFileBytes = 64 << 20;

Player::Kind KindOf(Output::Via via) {
    switch (via) {
        case Output::Via::Server: return Player::Kind::Pulse;
        case Output::Via::Device: return Player::Kind::Alsa;
        case Output::Via::Nothing: break;
    }
    return Player::Kind::None;
}

void DrainWake(int fd) {
    std::uint64_t count = 0;
    while (::read(fd, &count, sizeof count) < 0 && errno == EINTR) {
    }
}

void WaitForWake(int fd) {
    pollfd p{fd, POLLIN, 0};
    while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
    }
}

// Reads a whole regular file. The descriptor is checked, not the path, so that
// a file swapped for a named pipe after the caller looked cannot hold us up.
bool ReadRegularFile(const std::string& path, struct stat& st, std::vector<char>& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxFileBytes;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        bytes.resize(got);  // a file cut short while we read keeps what was read
    }
    ::close(fd);
    return ok;
}

}  // namespace

Player::Player(Outputs outputs) : outputs_(outputs), wake_fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), worker_([this] { Run(); }) {}

Player::~Player() {
    Ask([this] { stopping_ = true; });
    worker_.join();  // the worker closes the output on its way out
    delete pending_.exchange(nullptr);
    if (wake_fd_ >= 0) ::close(wake_fd_);
}

void Player::Play(const std::string& path) noexcept {
    std::string* request = nullptr;
    try {
        request = new std::string(path);
    } catch (...) {
        return;  // out of memory: stay silent
    }
    Ask([&] { delete pending_.exchange(request); });
}

void Player::Prepare() noexcept {
    Ask([this] { prepare_ = true; });
}

template <class Change>
void Player::Ask(Change change) noexcept {
    change();
    ++asked_;
    // One wake-up covers every request made before the worker looks; rapid
    // calls after the first cost no system call.
    if (!woken_.exchange(true) && wake_fd_ >= 0) {
        const std::uint64_t one = 1;
        while (::write(wake_fd_, &one, sizeof one) < 0 && errno == EINTR) {
        }
    }
}

Player::State Player::Settle() {
    // An empty request: the worker answers it with the output's state as it is
    // now, a clip that has ended since the last request included.
    Ask([] {});
    const std::uint64_t asked = asked_;
    std::unique_lock lock(mutex_);
    settled_.wait(lock, [&] { return done_ >= asked; });
    return state_;
}

void Player::Run() {
    // Named, so that the thread can be told apart in a profiler or in /proc.
    pthread_setname_np(pthread_self(), "pomuriko-sound");
    if (wake_fd_ < 0) return;  // no eventfd: every request stays unanswered and silent
    // Nothing is loaded before the first request: a program that never plays a
    // sound never loads a sound library.
    for (;;) {
        WaitForWake(wake_fd_);
        // The same order as in Handle, which takes up what broke the wait.
        DrainWake(wake_fd_);
        woken_ = false;
        const std::uint64_t upto = asked_;
        if (stopping_) return;
        if (pending_ || prepare_) break;
        // Asked only how things stand: nothing is open and nothing plays.
        std::lock_guard lock(mutex_);
        done_ = upto;
        settled_.notify_all();
    }
    try {
        if (outputs_ == Outputs::AlsaOnly) {
            output_ = OpenAlsaOutput();
        } else {
            // ALSA stands in until a server answers; without the client library it is all there is.
            output_ = OpenPulseOutput(outputs_ == Outputs::Any ? &OpenAlsaOutput : nullptr);
            if (!output_ && outputs_ == Outputs::Any) output_ = OpenAlsaOutput();
        }
    } catch (...) {
        output_.reset();
    }

    if (Handle()) {
        if (output_) {
            output_->Run(wake_fd_, [this] { return Handle(); });
        } else {
            do WaitForWake(wake_fd_);
            while (Handle());
        }
    }
    output_.reset();
}

bool Player::Handle() {
    // In this order: a request made after the counter is read is either
    // taken up below or followed by a wake-up of its own.
    DrainWake(wake_fd_);
    woken_ = false;
    const std::uint64_t upto = asked_;
    if (stopping_) return false;
    const std::unique_ptr<std::string> path(pending_.exchange(nullptr));
    prepare_ = false;

    try {
        if (path) Start(*path);
    } catch (...) {
        // Out of memory while reading a file: this start stays silent.
        Silence();
    }

    std::lock_guard lock(mutex_);
    state_ = work_;
    state_.output = output_ ? KindOf(output_->Through()) : Kind::None;
    state_.playing = output_ && output_->Playing();
    state_.starts_from_idle = output_ ? output_->StartsFromIdle() : 0;
    state_.reconnects = output_ ? output_->Reconnects() : 0;
    done_ = upto;
    settled_.notify_all();
    return true;
}

void Player::Start(const std::string& path) {
    if (!output_) return;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return Silence();
    auto stamp_of = [&path](const struct stat& s) {
        return Stamp{path, static_cast<std::uint64_t>(s.st_dev), static_cast<std::uint64_t>(s.st_ino),
                     static_cast<std::int64_t>(s.st_size),
                     static_cast<std::int64_t>(s.st_mtim.tv_sec) * 1'000'000'000 + s.st_mtim.tv_nsec};
    };
    if (stamp_ != stamp_of(st)) {
        output_->Stop();
        clip_.reset();
        stamp_.reset();
        std::vector<char> bytes;
        if (!ReadRegularFile(path, st, bytes)) return Silence();
        clip_ = DecodeWav(bytes.data(), bytes.size());
        stamp_ = stamp_of(st);  // an unplayable version is remembered too, as silence
        ++work_.decodes;
    }
    if (!clip_) return Silence();
    output_->Start(*clip_);
    work_.source = path;
    work_.clip_frames = static_cast<std::uint32_t>(clip_->Frames());
    ++work_.starts;
}

void Player::Silence() {
    if (output_) output_->Stop();
    work_.source.clear();
    work_.clip_frames = 0;
}

namespace {

// The game's player is made on first use and never destroyed: closing a
// sound server's stream can take a while, which the game's exit must not
// wait for. The process's end stops the sound.
Player* ThePlayer() noexcept {
    try {
        static Player* const player = new Player;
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

}  // namespace sound
