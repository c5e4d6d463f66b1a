// The sound after its server restarts: a private PulseAudio daemon is ended
// under a running player and started again on the same socket, as an update
// or a crash of the desktop's sound server does; and a server that only
// comes after the player has started. Needs the pulseaudio daemon and parec
// (pulseaudio-utils); says so when they are missing.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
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

// A private server in a test folder, at an address the player is given
// before the server runs; started by the test, or at once for a restart.
class PrivateSoundServer : public ::testing::Test {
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
        setenv("PULSE_SERVER", sound_fixture::SoundServer::AddressIn(dir_ / "server").c_str(), 1);
    }
    void TearDown() override {
        server_.reset();
        unsetenv("PULSE_SERVER");
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    void StartServer() { server_.emplace(dir_ / "server"); }

    fs::path dir_;
    std::string clip_;
    std::optional<sound_fixture::SoundServer> server_;
};

class SoundServerRestart : public PrivateSoundServer {
protected:
    void SetUp() override {
        PrivateSoundServer::SetUp();
        if (!IsSkipped()) StartServer();
    }
};

using LateSoundServer = PrivateSoundServer;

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

    StartServer();
    sound_fixture::Recording recording(*server_, dir_ / "sink.raw");
    player.Play(clip_);
    const Player::State back = player.Settle();
    EXPECT_EQ(back.reconnects, attempts + 1);
    WaitUntilPlayedOut(player);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the recorder's own latency
    EXPECT_GT(SoundingFrames(recording.Stop()), 44100u * 100 / 1000) << "the click after the restart was not heard";
}

// No server when the game starts, so ALSA plays; one started later is
// found by the next click, one attempt per click as for a restart, and is
// used from then on: the click is heard through it, and ALSA's device is let
// go for the server to have it.
TEST_F(LateSoundServer, IsFoundByTheNextClickAndTakesOverFromAlsa) {
    const fs::path alsa_raw = dir_ / "alsa.raw";
    std::ofstream(dir_ / "alsa.conf") << "pcm.!default { type file slave.pcm { type null } file \"" << alsa_raw.string()
                                      << "\" format raw }\n";
    setenv("ALSA_CONFIG_PATH", (dir_ / "alsa.conf").c_str(), 1);
    Player player;
    player.Prepare();
    ASSERT_EQ(player.Settle().output, Player::Kind::Alsa);

    constexpr unsigned kClicksWithoutServer = 3;
    for (unsigned i = 1; i <= kClicksWithoutServer; ++i) {
        player.Play(clip_);
        const Player::State alone = player.Settle();
        EXPECT_EQ(alone.output, Player::Kind::Alsa);
        EXPECT_EQ(alone.reconnects, i) << "each click makes one attempt to reach a server";
        WaitUntilPlayedOut(player);
    }
    ASSERT_GT(fs::file_size(alsa_raw), 0u) << "the clicks without a server were not played through ALSA";

    StartServer();
    sound_fixture::Recording recording(*server_, dir_ / "sink.raw");
    player.Play(clip_);
    EXPECT_EQ(player.Settle().reconnects, kClicksWithoutServer + 1);
    WaitUntilPlayedOut(player);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the recorder's own latency
    const Player::State found = player.Settle();
    EXPECT_EQ(found.output, Player::Kind::Pulse);
    EXPECT_GT(SoundingFrames(recording.Stop()), 44100u * 100 / 1000) << "the click once the server was there was not heard";

    // From now on the server plays, without another attempt, and ALSA gets nothing more.
    const auto played_on_alsa = fs::file_size(alsa_raw);
    player.Play(clip_);
    WaitUntilPlayedOut(player);
    const Player::State after = player.Settle();
    EXPECT_EQ(after.output, Player::Kind::Pulse);
    EXPECT_EQ(after.reconnects, kClicksWithoutServer + 1);
    EXPECT_EQ(fs::file_size(alsa_raw), played_on_alsa);
    unsetenv("ALSA_CONFIG_PATH");
}

}  // namespace
