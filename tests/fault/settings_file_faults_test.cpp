// The settings file as something other than a plain file with room to grow:
// a named pipe in its place, a disk that fills up during a write, and a NUL
// byte inside a stored name.
#include "ini/error.h"
#include "scores/ranking.h"
#include "scores/score_table.h"
#include "scores/score_text.h"
#include "scores/settings.h"
#include "tests/fault/fault_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

using namespace faulttest;
using namespace std::string_literals;

class SettingsFileFaults : public testing::Test {
protected:
    TempFolder folder_;
    const std::string settings_ = folder_ / "pomuriko.ini";
};

// Nobody writes into the pipe, so a read that waits for its end never
// returns: the game would hang before its window opens. It must start as
// with no file, and report a write as impossible.
TEST_F(SettingsFileFaults, NamedPipeReadsAsNoFile) {
    ASSERT_EQ(::mkfifo(settings_.c_str(), 0644), 0);
    EXPECT_EQ(scores::ReadBackgroundNo(settings_), 0);
    EXPECT_EQ(scores::LoadScoreTable(scores::OpenSettingsFile(settings_)), scores::DefaultScoreTable);
    EXPECT_THROW(scores::WriteBackgroundNo(settings_, 3), ini::Error);
}

// A NUL byte inside rank 3's name, as another tool or a damaged disk may
// leave it: the name ends there, as the profile functions read it. The score
// box shows all five rows, and the next ranked game, which moves that row
// down, writes the file as if the name had been empty, with no NUL in it.
TEST_F(SettingsFileFaults, NulInsideANameEndsTheName) {
    const std::string rank3 = "[3]\r\nName=";
    const std::size_t name = kDefaultSettings.find(rank3) + rank3.size();
    const std::size_t nameEnd = kDefaultSettings.find("\r\n", name);
    std::string damaged = kDefaultSettings;
    damaged.replace(name, nameEnd - name, "\0\x83\x70\x83\x70"s);
    std::string empty = kDefaultSettings;
    empty.erase(name, nameEnd - name);
    WriteBytes(settings_, damaged);
    const std::string twin = folder_ / "twin.ini";
    WriteBytes(twin, empty);

    scores::ScoreTable shown = scores::DefaultScoreTable;
    shown[2].Name = "";
    EXPECT_EQ(scores::ScoreMessage(scores::LoadScoreTable(scores::OpenSettingsFile(settings_))),
              scores::ScoreMessage(shown));

    const auto answer = [](auto&&...) { return "ぼく"s; };
    ASSERT_EQ(scores::EnterRanking(settings_, 1000, answer), 1);
    ASSERT_EQ(scores::EnterRanking(twin, 1000, answer), 1);
    const std::string written = ReadBytes(settings_);
    EXPECT_EQ(written, ReadBytes(twin));
    EXPECT_EQ(written.find('\0'), std::string::npos) << "the NUL was written back";
}

// A disk that is full by the time the new version is written: the write is
// reported and the file keeps its old content. A file size limit stands in
// for the full disk, in a child process so that nothing else feels it. A file
// alone is replaced through a temporary file; one with a second name (a hard
// link) is written in place, where a write cut short would tear it.
struct DiskFullCase {
    const char* name;
    bool secondName;
};

void PrintTo(const DiskFullCase& c, std::ostream* os) { *os << c.name; }

class DiskFullDuringAWrite : public SettingsFileFaults, public testing::WithParamInterface<DiskFullCase> {};

TEST_P(DiskFullDuringAWrite, KeepsTheOldFile) {
    WriteBytes(settings_, kDefaultSettings);
    const std::string other = folder_ / "other.ini";
    if (GetParam().secondName) std::filesystem::create_hard_link(settings_, other);
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // Room for the old content and a little more, not for the new.
        const rlimit small{kDefaultSettings.size() + 8, kDefaultSettings.size() + 8};
        ::setrlimit(RLIMIT_FSIZE, &small);
        try {
            scores::EnterRanking(settings_, 1000, [](auto&&...) { return std::string(26, 'A'); });
        } catch (const ini::Error& error) {
            ::_exit(std::string(error.what()) == settings_ + " に書き込めません" ? 0 : 2);
        }
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the write went through, 2: another error";
    EXPECT_EQ(ReadBytes(settings_), kDefaultSettings);
    if (GetParam().secondName) {
        EXPECT_EQ(std::filesystem::hard_link_count(settings_), 2u);
    }
    const auto files = GetParam().secondName ? 2 : 1;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()), {}), files)
        << "a temporary file was left";
}

INSTANTIATE_TEST_SUITE_P(Settings, DiskFullDuringAWrite,
                         testing::Values(DiskFullCase{"Replaced", false}, DiskFullCase{"WrittenInPlace", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
