// The sound player with SDL's dummy output: a real mixer and decoder without
// a sound card, so that what was started can be checked on any machine.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "framework/sound_player.h"
#include "tests/sound/wav_fixture.h"

namespace {

namespace fs = std::filesystem;
using fw::sound::Player;
using sound_fixture::MakeWav;
using sound_fixture::WriteFile;

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        dir_ = fs::temp_directory_path() / ("pomuriko_sound_test_" + std::to_string(getpid()));
        fs::create_directories(dir_);
        // Two seconds: still sounding when the test looks.
        WriteFile(Path("munch.wav"), MakeWav(2000));
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    fs::path dir_;
};

TEST_F(SoundTest, StartsTheFileOnEveryCallAndDecodesItOnce) {
    Player player;
    player.Play(Path("munch.wav"));
    const Player::State first = player.Settle();
    ASSERT_TRUE(first.device);
    EXPECT_TRUE(first.playing);
    EXPECT_EQ(first.source, Path("munch.wav"));
    EXPECT_EQ(first.clip_bytes, 2000u * 44100 / 1000 * 4);  // converted to 44.1 kHz stereo

    player.Play(Path("munch.wav"));
    const Player::State again = player.Settle();
    EXPECT_TRUE(again.playing);
    EXPECT_EQ(again.decodes, 1u) << "an unchanged file is decoded once";
}

TEST_F(SoundTest, PathIsResolvedAgainstTheWorkingDirectory) {
    const fs::path before = fs::current_path();
    fs::create_directories(dir_ / "Tools");
    WriteFile(dir_ / "Tools" / "musha.wav", MakeWav(2000));
    fs::current_path(dir_);
    Player player;
    player.Play("./Tools/musha.wav");
    const Player::State s = player.Settle();
    fs::current_path(before);
    EXPECT_TRUE(s.playing);
    EXPECT_EQ(s.source, "./Tools/musha.wav");
}

// Files that cannot be played: each gives silence, cutting off what played.
struct Unplayable {
    const char* name;
    void (*make)(const fs::path&);
};

void PrintTo(const Unplayable& u, std::ostream* os) { *os << u.name; }

class UnplayableFile : public SoundTest, public ::testing::WithParamInterface<Unplayable> {};

TEST_P(UnplayableFile, GivesSilence) {
    const fs::path bad = dir_ / "bad.wav";
    GetParam().make(bad);
    Player player;
    player.Play(Path("munch.wav"));
    ASSERT_TRUE(player.Settle().playing);

    player.Play(bad.string());
    const Player::State s = player.Settle();
    EXPECT_FALSE(s.playing);
    EXPECT_EQ(s.source, "");

    player.Play(Path("munch.wav"));
    EXPECT_TRUE(player.Settle().playing) << "a good file plays again afterwards";
}

INSTANTIATE_TEST_SUITE_P(
    Sound, UnplayableFile,
    ::testing::Values(
        Unplayable{"Missing", [](const fs::path&) {}},
        Unplayable{"Empty", [](const fs::path& p) { WriteFile(p, {}); }},
        Unplayable{"RandomBytes",
                   [](const fs::path& p) {
                       std::mt19937 gen(7);
                       std::vector<char> bytes(4096);
                       for (char& c : bytes) c = static_cast<char>(gen());
                       WriteFile(p, bytes);
                   }},
        Unplayable{"RandomBytesBehindAWavHeader",
                   [](const fs::path& p) {
                       std::vector<char> bytes = MakeWav(100);
                       bytes.resize(20);  // RIFF, WAVE and half a format chunk
                       bytes.insert(bytes.end(), 300, '\x5a');
                       WriteFile(p, bytes);
                   }},
        Unplayable{"Directory", [](const fs::path& p) { fs::create_directories(p); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundTest, FileChangedBetweenCallsIsReadAgain) {
    const std::string path = Path("changing.wav");
    Player player;
    WriteFile(path, MakeWav(1000, 440.0));
    player.Play(path);
    const Player::State first = player.Settle();
    EXPECT_EQ(first.clip_bytes, 1000u * 44100 / 1000 * 4);

    WriteFile(path, MakeWav(1500, 880.0));
    player.Play(path);
    const Player::State replaced = player.Settle();
    EXPECT_TRUE(replaced.playing);
    EXPECT_EQ(replaced.clip_bytes, 1500u * 44100 / 1000 * 4);
    EXPECT_EQ(replaced.decodes, 2u);

    fs::remove(path);
    player.Play(path);
    EXPECT_FALSE(player.Settle().playing);

    WriteFile(path, MakeWav(1000, 440.0));
    player.Play(path);
    const Player::State back = player.Settle();
    EXPECT_TRUE(back.playing);
    EXPECT_EQ(back.clip_bytes, 1000u * 44100 / 1000 * 4);
}

TEST_F(SoundTest, RapidCallsReturnAndTheLastOneWins) {
    const std::string other = Path("other.wav");
    WriteFile(other, MakeWav(1000));
    Player player;
    for (int i = 0; i < 10000; ++i) player.Play(i % 2 == 0 ? Path("munch.wav") : other);
    const Player::State s = player.Settle();
    EXPECT_TRUE(s.playing);
    EXPECT_EQ(s.source, other);
}

TEST_F(SoundTest, WithoutAudioDeviceEveryCallIsSilent) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Player player;
    player.Prepare();
    player.Play(Path("munch.wav"));
    player.Play(Path("missing.wav"));
    const Player::State s = player.Settle();
    EXPECT_FALSE(s.device);
    EXPECT_FALSE(s.playing);
    EXPECT_EQ(s.decodes, 0u);
}

}  // namespace
