// The sound after its server restarts: a private PulseAudio daemon is ended
// under a running player and started again on the same socket, as an update
// or a crash of the desktop's sound server does. Needs the pulseaudio daemon
// and parec (pulseaudio-utils); says so when they are missing.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "sound/player.h"
#include "tests/sound/sound_server.h"
#include "tests/sound/wav_fixture.h"

namespace {

namespace fs = std::filesystem;
using sound::Player;

// Waits until the player has nothing sounding any more, or a few seconds have gone.
void WaitUntilPlayedOut(Player& player) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (player.Settle().playing && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::size_t SoundingFrames(const std::vector<std::pair<std::int16_t, std::int16_t>>& frames) {
    std::size_t sounding = 0;
    for (const auto& [l, r] : frames) sounding += (l != 0 || r != 0);
    return sounding;
}

class SoundServerRestart : public ::testing::Test {
protected:
    void SetUp() override {
        if (::access("/usr/bin/pulseaudio", X_OK) != 0 || ::access("/usr/bin/parec", X_OK) != 0) {
            GTEST_SKIP() << "needs the pulseaudio daemon and parec (pulseaudio-utils) for a private sound server";
        }
        dir_ = fs::temp_directory_path() / ("pomuriko_sound_restart_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        clip_ = (dir_ / "munch.wav").string();
        sound_fixture::WriteFile(clip_, sound_fixture::MakeWav(150));
        server_.emplace(dir_ / "server");
        setenv("PULSE_SERVER", server_->Address().c_str(), 1);
    }
    void TearDown() override {
        server_.reset();
        unsetenv("PULSE_SERVER");
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    fs::path dir_;
    std::string clip_;
    std::optional<sound_fixture::SoundServer> server_;
};

// Each click while the server is away makes exactly one attempt to reach it
// (none would leave the game silent for good, more would mean a retry loop),
// and the first click after it is back is heard.
TEST_F(SoundServerRestart, TheNextClickAfterTheServerIsBackIsHeard) {
    Player player(sound::Outputs::PulseOnly);
    player.Play(clip_);
    const Player::State before = player.Settle();
    ASSERT_EQ(before.output, Player::Kind::Pulse);
    ASSERT_TRUE(before.playing);
    WaitUntilPlayedOut(player);

    server_.reset();
    // The player notices the closed connection on its own; the clicks then
    // find it gone and try once each.
    constexpr unsigned kClicksWhileAway = 3;
    for (unsigned i = 1; i <= kClicksWhileAway; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        player.Play(clip_);
        const Player::State away = player.Settle();
        EXPECT_LE(away.reconnects, i) << "more than one attempt for one click";
        EXPECT_GE(away.reconnects + 1, i) << "a click while the server was away made no attempt";
    }
    WaitUntilPlayedOut(player);
    const unsigned attempts = player.Settle().reconnects;

    server_.emplace(dir_ / "server");
    sound_fixture::Recording recording(*server_, dir_ / "sink.raw");
    player.Play(clip_);
    const Player::State back = player.Settle();
    EXPECT_EQ(back.reconnects, attempts + 1);
    WaitUntilPlayedOut(player);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the recorder's own latency
    EXPECT_GT(SoundingFrames(recording.Stop()), 44100u * 100 / 1000) << "the click after the restart was not heard";
}

}  // namespace
