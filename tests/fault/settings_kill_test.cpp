// The settings file under faults of the process that writes it: killed at a
// random moment of its writes, many times, and two copies writing at once.
// The file must always hold a whole version: one that a writer put in place
// whole, or the one before. Then the name box: a copy killed while it is
// open, two copies whose boxes overlap, a player who may not write the folder.
#include "scores/score_table.h"
#include "scores/score_text.h"
#include "tests/fault/fault_files.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace faulttest;

// The versions recorded in a write log of fault_settings_writer. A record cut
// short by a kill is left out: its version never reached the settings file.
std::set<std::string> LoggedVersions(const std::string& logPath) {
    const std::string log = ReadBytes(logPath);
    std::set<std::string> versions;
    std::size_t at = 0;
    while (at < log.size()) {
        const std::size_t newline = log.find('\n', at);
        if (newline == std::string::npos) break;
        const std::size_t length = std::stoul(log.substr(at, newline - at));
        if (newline + 1 + length > log.size()) break;
        versions.insert(log.substr(newline + 1, length));
        at = newline + 1 + length;
    }
    return versions;
}

class SettingsWriterFaults : public testing::Test {
protected:
    TempFolder folder_;
    const std::string settings_ = folder_ / "pomuriko.ini";

    pid_t Start(const std::string& name, int rounds, const std::string& log) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            const std::string roundsText = std::to_string(rounds);
            ::execl(FAULT_SETTINGS_WRITER, FAULT_SETTINGS_WRITER, settings_.c_str(), roundsText.c_str(), name.c_str(),
                    log.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return pid;
    }

    static int Wait(pid_t pid) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        return status;
    }
};

TEST_F(SettingsWriterFaults, KilledWhileWritingLeavesTheOldOrTheNewVersion) {
    // Each round puts at least its background in place, and its game's
    // entry as one more version when the time enters the table.
    constexpr int kRounds = 6;
    constexpr int kKills = 100;
    const std::string log = folder_ / "writes.log";

    // One whole run first, to learn how long the writes take here; the kills
    // then fall anywhere within that span.
    WriteBytes(settings_, kDefaultSettings);
    const auto begin = std::chrono::steady_clock::now();
    const int status = Wait(Start("whole", kRounds, log));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin);
    ASSERT_GE(LoggedVersions(log).size(), std::size_t{kRounds});

    std::mt19937 random(20261215);
    long longest = span.count();
    int cutShort = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        WriteBytes(settings_, kDefaultSettings);
        std::filesystem::remove(log);
        const pid_t writer = Start("cut", kRounds, log);
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<long>(0, longest)(random)));
        ::kill(writer, SIGKILL);
        if (WIFSIGNALED(Wait(writer))) {
            ++cutShort;
        } else {
            // The first run may have been slowed by a busy machine; kills
            // that come too late watch nothing, so they come sooner.
            longest = std::max(longest / 2, 1L);
        }

        std::set<std::string> whole = LoggedVersions(log);
        whole.insert(kDefaultSettings);
        const std::string left = ReadBytes(settings_);
        ASSERT_TRUE(whole.contains(left)) << "kill " << kill << " left a torn settings file:\n" << left;
    }
    // Most kills must land while the writer is still at work, or this test
    // would have watched finished runs only.
    EXPECT_GT(cutShort, kKills / 2);
}

TEST_F(SettingsWriterFaults, TwoCopiesWritingAtOnceNeverTearTheFile) {
    constexpr int kRounds = 10;
    WriteBytes(settings_, kDefaultSettings);
    const std::string logA = folder_ / "a.log";
    const std::string logB = folder_ / "b.log";
    const pid_t a = Start("A", kRounds, logA);
    const pid_t b = Start("B", kRounds, logB);

    // Watch the file while both write: every version seen must be whole.
    std::set<std::string> seen;
    int statusA = -1, statusB = -1;
    while (statusA == -1 || statusB == -1) {
        seen.insert(ReadBytes(settings_));
        int status = 0;
        if (statusA == -1 && ::waitpid(a, &status, WNOHANG) == a) statusA = status;
        if (statusB == -1 && ::waitpid(b, &status, WNOHANG) == b) statusB = status;
    }
    seen.insert(ReadBytes(settings_));

    // Neither copy crashed, and each of them made every write it tried.
    EXPECT_TRUE(WIFEXITED(statusA) && WEXITSTATUS(statusA) == 0) << statusA;
    EXPECT_TRUE(WIFEXITED(statusB) && WEXITSTATUS(statusB) == 0) << statusB;

    std::set<std::string> whole = LoggedVersions(logA);
    whole.merge(LoggedVersions(logB));
    whole.insert(kDefaultSettings);
    for (const std::string& version : seen) EXPECT_TRUE(whole.contains(version)) << "a torn settings file:\n" << version;
    EXPECT_GT(seen.size(), std::size_t{2});
    // Each copy cleans up after itself: no temporary file is left behind.
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
        EXPECT_FALSE(entry.path().string().ends_with(".tmp")) << entry.path();
    }
}

// One copy of the game at the end of a game ("game <ms>") or looking at the
// scores ("look"), with its name box answered through its standard input.
class Copy {
public:
    Copy(const std::vector<std::string>& args) {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) std::abort();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            for (const int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
            std::vector<char*> argv;
            for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        toCopy_ = in[1];
        fromCopy_ = out[0];
    }
    ~Copy() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
        ::close(fromCopy_);
        if (toCopy_ >= 0) ::close(toCopy_);
    }

    // Everything the copy printed until it printed |text|, or until it ended.
    std::string ReadUntil(const std::string& text) {
        while (output_.find(text) == std::string::npos) {
            pollfd ready{fromCopy_, POLLIN, 0};
            if (::poll(&ready, 1, 60000) <= 0) break;
            char buffer[512];
            const ssize_t n = ::read(fromCopy_, buffer, sizeof buffer);
            if (n <= 0) break;
            output_.append(buffer, static_cast<std::size_t>(n));
        }
        return output_;
    }
    void Answer(const std::string& name) {
        const std::string line = name + "\n";
        ASSERT_EQ(::write(toCopy_, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        ::close(toCopy_);
        toCopy_ = -1;
    }
    void Kill() { ::kill(pid_, SIGKILL); }
    int Wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
    int toCopy_ = -1;
    int fromCopy_ = -1;
    std::string output_;
};

class NameBoxFaults : public testing::Test {
protected:
    TempFolder folder_;
    const std::string settings_ = folder_ / "pomuriko.ini";

    std::vector<std::string> Game(int elapsedMs) const {
        return {FAULT_SETTINGS_WRITER, settings_, "game", std::to_string(elapsedMs)};
    }
    // The table a look at the scores shows now, with its check passed: the
    // look rewrote nothing.
    scores::ScoreTable Look() const {
        const std::string before = ReadBytes(settings_);
        const scores::ScoreTable table = scores::RunScoreSequence(settings_);
        EXPECT_EQ(ReadBytes(settings_), before) << "the look found a broken table";
        return table;
    }
};

TEST_F(NameBoxFaults, KilledWhileTheNameBoxIsOpenLeavesTheTableWhole) {
    WriteBytes(settings_, kDefaultSettings);
    Copy game(Game(150));
    ASSERT_NE(game.ReadUntil("asked").find("asked 歴代1位です"), std::string::npos);
    game.Kill();
    game.Wait();
    EXPECT_EQ(ReadBytes(settings_), kDefaultSettings);

    // The next start: the look shows the table as it was, whole.
    Copy look({FAULT_SETTINGS_WRITER, settings_, "look"});
    EXPECT_EQ(look.ReadUntil("じい"), scores::ScoreMessage(scores::DefaultScoreTable) + "\n");
    EXPECT_EQ(look.Wait(), 0);
    EXPECT_EQ(ReadBytes(settings_), kDefaultSettings);
}

// Copy A (2999 ms) and copy B (2500 ms) both see rank 1 in their name boxes.
// Whichever closes first, both results stand in the table in time order,
// each once, and the rows below move down by two.
TEST_F(NameBoxFaults, TwoCopiesWhoseNameBoxesOverlapKeepBothResults) {
    const auto& d = scores::DefaultScoreTable;
    const scores::ScoreTable expected = {{{"B", 2500}, {"A", 2999}, d[0], d[1], d[2]}};
    for (const bool aClosesFirst : {true, false}) {
        SCOPED_TRACE(aClosesFirst ? "A closes first" : "B closes first");
        WriteBytes(settings_, kDefaultSettings);
        Copy a(Game(2999));
        ASSERT_NE(a.ReadUntil("asked").find("asked 歴代1位です"), std::string::npos);
        Copy b(Game(2500));
        ASSERT_NE(b.ReadUntil("asked").find("asked 歴代1位です"), std::string::npos);
        Copy& first = aClosesFirst ? a : b;
        Copy& second = aClosesFirst ? b : a;
        first.Answer(aClosesFirst ? "A" : "B");
        EXPECT_NE(first.ReadUntil("entered").find("entered 1"), std::string::npos);
        EXPECT_EQ(first.Wait(), 0);
        second.Answer(aClosesFirst ? "B" : "A");
        EXPECT_NE(second.ReadUntil("entered").find(aClosesFirst ? "entered 1" : "entered 2"), std::string::npos);
        EXPECT_EQ(second.Wait(), 0);
        EXPECT_EQ(Look(), expected);
    }
}

// A player who may write the settings file but not its folder: no temporary
// file can be made there, so the result is written into the file itself.
// Run as an unprivileged user, since root writes any folder.
TEST_F(NameBoxFaults, WritableFileInAFolderThePlayerCannotWriteIsSaved) {
    WriteBytes(settings_, kDefaultSettings);
    ::chmod(settings_.c_str(), 0666);
    ::chmod(folder_.path().c_str(), 0555);
    struct stat before {};
    ::stat(settings_.c_str(), &before);

    std::vector<std::string> args = Game(2500);
    if (::geteuid() == 0) {
        args.insert(args.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    }
    Copy game(args);
    ASSERT_NE(game.ReadUntil("asked").find("asked 歴代1位です"), std::string::npos);
    game.Answer("のびた");
    EXPECT_NE(game.ReadUntil("entered").find("entered 1"), std::string::npos);
    EXPECT_EQ(game.Wait(), 0);

    const auto& d = scores::DefaultScoreTable;
    EXPECT_EQ(Look(), (scores::ScoreTable{{{"のびた", 2500}, d[0], d[1], d[2], d[3]}}));
    struct stat after {};
    ::stat(settings_.c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino) << "written in place";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()), {}), 1);
}

}  // namespace
