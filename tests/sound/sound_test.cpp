// The sound player against a private PulseAudio daemon with a null sink, so
// that what was started can be checked, and heard in a recording of the
// sink, on any machine; and without any sound server at all.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "sound/player.h"
#include "sound/wav.h"
#include "tests/sound/sound_server.h"
#include "tests/sound/wav_cases.h"
#include "tests/sound/wav_fixture.h"

namespace {

namespace fs = std::filesystem;
using sound::Player;
using sound_fixture::MakeWav;
using sound_fixture::WrapWav;
using sound_fixture::WriteFile;

// --- decoding ---------------------------------------------------------------

using sound_fixture::WavCase;

void PrintTo(const WavCase& c, std::ostream* os) { *os << c.name; }

class DecodeWav : public ::testing::TestWithParam<WavCase> {};

TEST_P(DecodeWav, GivesSixteenBitSamplesOrNothing) {
    const WavCase& c = GetParam();
    const auto clip = sound::DecodeWav(c.file.data(), c.file.size());
    ASSERT_EQ(clip.has_value(), c.decodes);
    if (!clip) return;
    EXPECT_EQ(clip->rate, c.rate);
    EXPECT_EQ(clip->channels, c.channels);
    EXPECT_EQ(clip->samples, c.samples);
}

INSTANTIATE_TEST_SUITE_P(Sound, DecodeWav, ::testing::ValuesIn(sound_fixture::DecodeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Asks the player how things stand until no clip sounds any more, for at
// most five seconds; gives the last answer.
Player::State SettleUntilQuiet(Player& player) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    Player::State s = player.Settle();
    while (s.playing && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        s = player.Settle();
    }
    return s;
}

// --- playing through a sound server -----------------------------------------

fs::path TestFolder(const char* what) {
    const fs::path dir = fs::temp_directory_path() / ("pomuriko_sound_test_" + std::to_string(getpid()) + "_" + what);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

class SoundTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_dir_ = new fs::path(TestFolder("server"));
        server_ = new sound_fixture::SoundServer(*server_dir_);
        setenv("PULSE_SERVER", server_->Address().c_str(), 1);
    }
    static void TearDownTestSuite() {
        delete server_;
        fs::remove_all(*server_dir_);
        delete server_dir_;
        unsetenv("PULSE_SERVER");
    }

    void SetUp() override {
        dir_ = TestFolder("files");
        // Two seconds: still sounding when the test looks.
        WriteFile(Path("munch.wav"), MakeWav(2000));
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    static inline fs::path* server_dir_ = nullptr;
    static inline sound_fixture::SoundServer* server_ = nullptr;
    fs::path dir_;
};

TEST_F(SoundTest, StartsTheFileOnEveryCallAndDecodesItOnce) {
    Player player;
    player.Play(Path("munch.wav"));
    const Player::State first = player.Settle();
    ASSERT_EQ(first.output, Player::Kind::Pulse);
    EXPECT_TRUE(first.playing);
    EXPECT_EQ(first.source, Path("munch.wav"));
    EXPECT_EQ(first.clip_frames, 2000u * 22050 / 1000);

    player.Play(Path("munch.wav"));
    const Player::State again = player.Settle();
    EXPECT_TRUE(again.playing);
    EXPECT_EQ(again.starts, 2u);
    EXPECT_EQ(again.decodes, 1u) << "an unchanged file is decoded once";
}

TEST_F(SoundTest, PathIsResolvedAgainstTheWorkingDirectory) {
    fs::create_directories(dir_ / "Tools");
    WriteFile(dir_ / "Tools" / "musha.wav", MakeWav(2000));
    // The same file by a name relative to wherever the test runs.
    const std::string relative = fs::relative(dir_ / "Tools" / "musha.wav").string();
    ASSERT_FALSE(relative.empty());
    ASSERT_NE(relative.front(), '/');
    Player player;
    player.Play(relative);
    const Player::State s = player.Settle();
    EXPECT_TRUE(s.playing);
    EXPECT_EQ(s.source, relative);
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
        Unplayable{"Directory", [](const fs::path& p) { fs::create_directories(p); }},
        // Nobody writes into it: a reader waiting for its end would hang the sound.
        Unplayable{"NamedPipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundTest, FileChangedBetweenCallsIsReadAgain) {
    const std::string path = Path("changing.wav");
    Player player;
    WriteFile(path, MakeWav(1000, 440.0));
    player.Play(path);
    EXPECT_EQ(player.Settle().clip_frames, 22050u);

    WriteFile(path, MakeWav(1500, 880.0));
    player.Play(path);
    const Player::State replaced = player.Settle();
    EXPECT_TRUE(replaced.playing);
    EXPECT_EQ(replaced.clip_frames, 22050u * 3 / 2);
    EXPECT_EQ(replaced.decodes, 2u);

    fs::remove(path);
    player.Play(path);
    EXPECT_FALSE(player.Settle().playing);

    // Another rate and channel count: the output follows the file.
    WriteFile(path, WrapWav(std::vector<char>(48000 * 4, 1), 1, 2, 48000, 16));
    player.Play(path);
    const Player::State back = player.Settle();
    EXPECT_TRUE(back.playing);
    EXPECT_EQ(back.clip_frames, 48000u);
    EXPECT_EQ(back.decodes, 3u);
}

TEST_F(SoundTest, RapidCallsReturnAndTheLastOneWins) {
    const std::string other = Path("other.wav");
    WriteFile(other, MakeWav(1000));
    Player player;
    for (int i = 0; i < 10000; ++i) player.Play(i % 2 == 0 ? Path("munch.wav") : other);
    const Player::State s = player.Settle();
    EXPECT_TRUE(s.playing);
    EXPECT_EQ(s.source, other);
    EXPECT_LT(s.starts, 10000u) << "requests the worker had not taken up were merged";
}

// Several threads at once, as nothing stops a program from calling from more
// than one: every call is answered, none is lost or left unfreed, and one of
// the files plays.
TEST_F(SoundTest, CallsFromSeveralThreadsAreAllAnswered) {
    const std::string other = Path("other.wav");
    WriteFile(other, MakeWav(1000));
    Player player;
    EXPECT_EQ(player.Settle().output, Player::Kind::None) << "nothing is opened before a sound is asked for";
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t) {
        callers.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                player.Play(t % 2 == 0 ? Path("munch.wav") : other);
                if (i % 100 == 0) player.Settle();
            }
        });
    }
    for (auto& c : callers) c.join();
    const Player::State s = player.Settle();
    EXPECT_TRUE(s.playing);
    EXPECT_TRUE(s.source == other || s.source == Path("munch.wav")) << s.source;
}

// One run of consecutive clip frames in a recording of the sink.
struct Segment {
    std::size_t at;       // recorded frame where it begins
    std::int32_t first;   // clip frame it begins with (1-based)
    std::int32_t last;    // clip frame it ends with
    std::size_t silence;  // silent frames right before it
};

// Splits a recording of the counting clip into runs. A frame that is neither
// silence nor the successor of the frame before it, or whose right channel
// disagrees with its left, begins a new run.
std::vector<Segment> Segments(const std::vector<std::pair<std::int16_t, std::int16_t>>& frames, bool& consistent) {
    std::vector<Segment> runs;
    std::size_t silence = 0;
    consistent = true;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const auto [l, r] = frames[i];
        if (l == 0 && r == 0) {
            ++silence;
            continue;
        }
        if (r != -l) consistent = false;
        if (!runs.empty() && silence == 0 && l == runs.back().last + 1) {
            runs.back().last = l;
        } else {
            runs.push_back({i, l, l, silence});
        }
        silence = 0;
    }
    return runs;
}

// What the player hears: a start from idle begins at the clip's first frame
// behind silence, and each of 25 restarts 10 ms apart cuts the clip off and
// begins it again at its first frame, the last one playing it to its end.
//
// That every sound heard begins at the clip's first frame and never overlaps
// the one before holds on any machine, and is checked on every round. That
// each start is heard needs the sound server to keep pace with 10 ms: on a
// machine busy with other work two restarts can reach the sink within one of
// its blocks, and only the second is heard. A round that misses it is played
// again, up to five times.
TEST_F(SoundTest, EveryStartIsHeardFromTheClipsFirstFrame) {
    constexpr std::uint32_t kFrames = 44100 * 150 / 1000;
    constexpr std::size_t kTenMs = 441;
    constexpr int kRestarts = 25;
    const std::string clip = Path("counting.wav");
    WriteFile(clip, sound_fixture::MakeCountingWav(kFrames));

    std::string rounds;
    bool kept_pace = false;
    for (int round = 1; round <= 5 && !kept_pace; ++round) {
        Player player;
        player.Prepare();
        ASSERT_EQ(player.Settle().output, Player::Kind::Pulse);

        sound_fixture::Recording recording(*server_, dir_ / "sink.raw");
        const auto t0 = std::chrono::steady_clock::now();
        player.Play(clip);
        player.Settle();
        for (int i = 0; i < kRestarts; ++i) {
            // The pace of the clicks under test, 10 ms apart; not a wait for the player.
            std::this_thread::sleep_until(t0 + std::chrono::milliseconds(50 + 10 * i));
            player.Play(clip);
            player.Settle();  // each start taken up before the next, so none are merged
        }
        // The last start plays to its end, and the stream goes idle again.
        ASSERT_TRUE(recording.WaitForFrame(static_cast<std::int16_t>(kFrames), std::chrono::seconds(5)))
            << "the clip's last frame never reached the sink";
        const Player::State s = SettleUntilQuiet(player);
        ASSERT_EQ(s.starts, 1u + kRestarts);
        ASSERT_EQ(s.starts_from_idle, 1u);
        ASSERT_FALSE(s.playing) << "played out, the stream is idle again";

        bool consistent = false;
        const std::vector<Segment> runs = Segments(recording.Stop(), consistent);
        std::ostringstream seen;
        for (const Segment& r : runs) seen << " [" << r.first << ".." << r.last << " after " << r.silence << " silent]";
        ASSERT_TRUE(consistent) << "left and right belong to the same clip frame";
        ASSERT_GE(runs.size(), 2u) << seen.str();
        for (std::size_t i = 0; i < runs.size(); ++i) {
            ASSERT_EQ(runs[i].first, 1) << "start " << i << " begins inside the clip:" << seen.str();
        }
        // The start from idle keeps its attack whole; the last plays to the end.
        ASSERT_GT(runs[0].silence, 0u);
        ASSERT_EQ(runs.back().last, static_cast<std::int32_t>(kFrames)) << seen.str();
        for (std::size_t i = 1; i < runs.size(); ++i) {
            ASSERT_LT(runs[i - 1].last, static_cast<std::int32_t>(kFrames)) << "a clip played on under the next:" << seen.str();
        }

        kept_pace = runs.size() == 1u + kRestarts;
        for (std::size_t i = 1; i < runs.size(); ++i) kept_pace = kept_pace && runs[i].silence < kTenMs;
        rounds += "\nround " + std::to_string(round) + ":" + seen.str();
    }
    EXPECT_TRUE(kept_pace) << "no round had each start heard, at most 10 ms after the one before:" << rounds;
}

// --- without a sound server -------------------------------------------------

// Runs a player in a child process with the given environment, its terminal
// output caught in files. Gives what the player settled in and what it printed.
struct Outcome {
    Player::State state;
    std::string printed;
};

Outcome PlayInChild(const fs::path& dir, const std::vector<std::pair<std::string, std::string>>& env,
                    const std::string& clip) {
    const fs::path printed = dir / "printed.txt";
    const fs::path result = dir / "result.txt";
    const pid_t pid = fork();
    if (pid == 0) {
        for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        const int out = ::open(printed.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(out, 2);
        Player::State s;
        {
            Player player;
            player.Prepare();
            player.Play(clip);
            s = player.Settle();
            // The output finishes the clip, and prints whatever it prints, before it is closed.
            SettleUntilQuiet(player);
        }
        std::ofstream(result) << static_cast<int>(s.output) << ' ' << s.playing << ' ' << s.decodes << ' '
                              << s.source.size() << '\n';
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    Outcome o;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    int kind = 0;
    std::size_t source = 0;
    std::ifstream(result) >> kind >> o.state.playing >> o.state.decodes >> source;
    o.state.output = static_cast<Player::Kind>(kind);
    o.state.source.assign(source, '?');
    std::ifstream in(printed);
    o.printed.assign(std::istreambuf_iterator<char>(in), {});
    return o;
}

class NoSoundServer : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = TestFolder("alone");
        WriteFile(dir_ / "munch.wav", MakeWav(200));
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::pair<std::string, std::string> NoServer() const {
        return {"PULSE_SERVER", "unix:" + (dir_ / "nobody-listens").string()};
    }
    fs::path dir_;
};

TEST_F(NoSoundServer, AndNoDeviceEveryCallIsSilentAndPrintsNothing) {
    // An ALSA set-up that knows no device at all, as on a machine without sound.
    WriteFile(dir_ / "alsa.conf", {});
    const Outcome o =
        PlayInChild(dir_, {NoServer(), {"ALSA_CONFIG_PATH", (dir_ / "alsa.conf").string()}}, (dir_ / "munch.wav").string());
    EXPECT_EQ(o.state.output, Player::Kind::None);
    EXPECT_FALSE(o.state.playing);
    // Read once all the same: a server that comes later is to play it.
    EXPECT_EQ(o.state.decodes, 1u);
    EXPECT_EQ(o.printed, "");
}

TEST_F(NoSoundServer, TheClipPlaysThroughAlsa) {
    // ALSA's default device writes what it is given into a file.
    const fs::path raw = dir_ / "alsa.raw";
    std::ofstream(dir_ / "alsa.conf") << "pcm.!default { type file slave.pcm { type null } file \"" << raw.string()
                                      << "\" format raw }\n";
    const std::vector<char> wav = MakeWav(200);
    const Outcome o =
        PlayInChild(dir_, {NoServer(), {"ALSA_CONFIG_PATH", (dir_ / "alsa.conf").string()}}, (dir_ / "munch.wav").string());
    EXPECT_EQ(o.state.output, Player::Kind::Alsa);
    EXPECT_EQ(o.state.decodes, 1u);
    EXPECT_NE(o.state.source, "");
    EXPECT_EQ(o.printed, "");
    std::ifstream in(raw, std::ios::binary);
    const std::vector<char> played{std::istreambuf_iterator<char>(in), {}};
    const std::vector<char> samples(wav.begin() + 44, wav.end());
    EXPECT_EQ(played, samples) << "the device got the clip's samples, all of them, once";
}

}  // namespace
