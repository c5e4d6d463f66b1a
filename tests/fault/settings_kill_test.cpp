// The settings file under faults of the process that writes it: killed at a
// random moment of its writes, many times, and two copies writing at once.
// The file must always hold a whole version: one that a writer put in place
// whole, or the one before.
#include "tests/fault/fault_files.h"

#include <gtest/gtest.h>
#include <signal.h>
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
    constexpr int kRounds = 3;
    constexpr int kKills = 100;
    const std::string log = folder_ / "writes.log";

    // One whole run first, to learn how long the writes take here; the kills
    // then fall anywhere within that span.
    WriteBytes(settings_, kDefaultSettings);
    const auto begin = std::chrono::steady_clock::now();
    const int status = Wait(Start("whole", kRounds, log));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin);
    ASSERT_GT(LoggedVersions(log).size(), std::size_t{kRounds * 3});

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

}  // namespace
