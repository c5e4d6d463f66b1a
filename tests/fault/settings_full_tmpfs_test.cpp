// The settings file on a disk that is really full, as a player meets it: a
// tiny tmpfs whose folder belongs to root, the file itself the player's own,
// so that it is written in place. Needs root (to mount the tmpfs in a mount
// namespace of its own) and says so when it cannot run.
#include "ini/error.h"
#include "scores/ranking.h"
#include "scores/score_table.h"
#include "scores/settings.h"
#include "tests/fault/fault_files.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

using namespace faulttest;

constexpr uid_t kNobody = 65534;
constexpr std::size_t kFileBytes = 4080;

// The default table with a note in front that brings the file to 4,080
// bytes: one page of the tmpfs, with the new row needing a second.
std::string PaddedSettings() {
    const std::string head = "[Note]\r\nText=";
    const std::string tail = "\r\n" + kDefaultSettings;
    return head + std::string(kFileBytes - head.size() - tail.size(), 'x') + tail;
}

// Exit codes of the child, each naming the step that went wrong.
enum Step : int {
    kPassed = 0,
    kNoMount = 10,
    kSetUp,
    kNotFull,
    kNoNobody,
    kWriteWentThrough,
    kOtherError,
    kFileChanged,
    kTableLost,
};

[[noreturn]] void Finish(Step step, const char* what = "") {
    std::fprintf(stderr, "%s\n", what);
    std::fflush(stderr);
    ::_exit(step);
}

void FillUp(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) Finish(kSetUp, "cannot make the filler");
    const std::string block(512, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    if (errno != ENOSPC) Finish(kNotFull, "the filler stopped for another reason");
    ::close(fd);
}

// Runs in a child: the mount, the lost privileges and the full disk stay
// with it.
[[noreturn]] void PlayOnAFullDisk(const TempFolder& folder) {
    const std::string disk = folder / "disk";
    const std::string settings = disk + "/pomuriko.ini";
    const std::string beside = folder / "pomuriko.ini";
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mkdir(disk.c_str(), 0755) != 0 || ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=8k,mode=0755") != 0) {
        Finish(kNoMount, "cannot mount a tmpfs");
    }
    const std::string before = PaddedSettings();
    WriteBytes(settings, before);
    if (ReadBytes(settings) != before || ::chown(settings.c_str(), kNobody, kNobody) != 0 ||
        ::symlink(settings.c_str(), beside.c_str()) != 0 || ::chmod(folder.path().c_str(), 0755) != 0) {
        Finish(kSetUp, "cannot set up the settings file");
    }
    FillUp(disk + "/filler");
    if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
        ::setresuid(kNobody, kNobody, kNobody) != 0) {
        Finish(kNoNobody, "cannot become nobody");
    }

    try {
        scores::EnterRanking(beside, 1000, [](auto&&...) { return std::string(26, 'A'); });
        Finish(kWriteWentThrough, "the new row was written on a full disk");
    } catch (const ini::Error& error) {
        if (std::string(error.what()) != beside + " に書き込めません") Finish(kOtherError, error.what());
    }
    if (ReadBytes(settings) != before) Finish(kFileChanged, "the failed write changed the file");
    // The next look at the scores finds the old table whole, and writes nothing.
    const scores::ScoreTable table = scores::RunScoreSequence(beside);
    if (table != scores::DefaultScoreTable || ReadBytes(settings) != before) {
        Finish(kTableLost, "the next look lost the table");
    }
    Finish(kPassed);
}

TEST(SettingsFileOnAFullDisk, FailedWriteInPlaceLeavesTheFileAsItWas) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a tmpfs and to play as nobody";
    TempFolder folder;
    const pid_t child = ::fork();
    if (child == 0) PlayOnAFullDisk(folder);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kNoMount) GTEST_SKIP() << "cannot mount a tmpfs here (no right to a mount namespace)";
    EXPECT_EQ(WEXITSTATUS(status), kPassed) << "the child's step is on stderr";
}

}  // namespace
