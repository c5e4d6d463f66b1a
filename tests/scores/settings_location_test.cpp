// Where the settings file lives: beside the program wherever that can be
// written, else in the player's own data folder, started as a copy of the
// file beside the program.
#include "scores/settings.h"
#include "scores/settings_location.h"

#include "ini/error.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#ifndef _WIN32
#include "tests/support/permission_bits.h"
#include "tests/support/temp_folder.h"

#include <sys/stat.h>
#endif

namespace {

namespace fs = std::filesystem;
using scores::FileState;
using scores::SettingsHome;

// One row of the decision alone: two facts go in and one home is expected, with no disk involved.
// The rows below pair both values of folderWritable with Missing, Writable and ReadOnly, so a new
// FileState value needs two more rows.
struct RuleCase {
    bool folderWritable;
    FileState beside;
    SettingsHome home;
};

class SettingsHomeRuleTest : public testing::TestWithParam<RuleCase> {};

TEST_P(SettingsHomeRuleTest, KeepsTheFileBesideTheProgramWhereverItCanBeWritten) {
    // Just two rows lead to the player's folder: a closed program folder with the file missing,
    // and one with the file read-only. A read-only file in a writable folder stays the choice.
    EXPECT_EQ(scores::ChooseSettingsHome(GetParam().folderWritable, GetParam().beside), GetParam().home);
}

INSTANTIATE_TEST_SUITE_P(Rows, SettingsHomeRuleTest,
                         testing::Values(RuleCase{true, FileState::Missing, SettingsHome::BesideProgram},
                                         RuleCase{true, FileState::Writable, SettingsHome::BesideProgram},
                                         // The player froze the table: the write error.
                                         RuleCase{true, FileState::ReadOnly, SettingsHome::BesideProgram},
                                         // Written in place, as the folder takes no new file.
                                         RuleCase{false, FileState::Writable, SettingsHome::BesideProgram},
                                         RuleCase{false, FileState::Missing, SettingsHome::PlayersFolder},
                                         RuleCase{false, FileState::ReadOnly, SettingsHome::PlayersFolder}));

#ifndef _WIN32

// The same rows on the disk, with the permission bits holding for root too.
enum class Players { Missing, Present, FolderReadOnly };

// The rows fill these fields by position, so a field added or moved here means changing each row
// of kDiskCases.
struct DiskCase {
    const char* name;
    bool folderWritable;
    FileState beside;
    Players players;
    // The home expected on the disk, which can differ from what the rule alone gives.
    // PlayersFolderClosed has a closed folder and a read-only file, which the rule sends to
    // PlayersFolder, yet BesideProgram is expected because no copy can be made.
    SettingsHome home;
    // What the player's file holds afterwards: nothing for no file, else a
    // copy of the file beside the program or the player's own.
    std::optional<const char*> playersHolds;
    // Whether writing the background number to the chosen file must throw. It is true where the
    // choice is the read-only file beside the program.
    bool writeFails;
};

// The two texts differ, so a comparison tells a copied file from the player's own. Their
// background numbers, 3 and 5, also differ from the 7 written later, so reading 7 back proves that
// the write took place.
constexpr const char* kBesideBytes = "[Color]\r\nNum=3\r\n[1]\r\nName=beside\r\nTime=9000\r\n";
constexpr const char* kPlayersBytes = "[Color]\r\nNum=5\r\n";

class SettingsFileToUseTest : public testing::TestWithParam<DiskCase> {
protected:
    // "data" is made but "data/pomuriko" is not. In rows without a player's file that subfolder
    // must come from the code under test, or the later write there would fail.
    SettingsFileToUseTest() : folder_("location"), root_(folder_.path()) {
        fs::create_directories(root_ / "program");
        fs::create_directories(root_ / "data");
        beside_ = root_ / "program" / "pomuriko.ini";
        players_ = root_ / "data" / "pomuriko" / "pomuriko.ini";
    }

    static void Put(const fs::path& path, const char* bytes) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Nothing means no file, while an empty file gives an empty string, so the checks can tell the
    // two apart.
    static std::optional<std::string> Bytes(const fs::path& path) {
        if (!fs::exists(path)) return std::nullopt;
        std::ifstream in(path, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // root_ is initialised from folder_, and members are initialised in order of declaration, so
    // folder_ has to stay first.
    testsupport::TempFolder folder_;
    const fs::path root_;
    fs::path beside_;
    fs::path players_;
};

TEST_P(SettingsFileToUseTest, ChoosesTheFileAndCarriesTheTableOver) {
    const DiskCase& row = GetParam();
    // The files are put in place before any folder is closed: with mode 0555 already set, Put
    // could create nothing there.
    if (row.beside != FileState::Missing) Put(beside_, kBesideBytes);
    if (row.beside == FileState::ReadOnly) ::chmod(beside_.c_str(), 0444);
    if (row.players == Players::Present) Put(players_, kPlayersBytes);
    if (row.players == Players::FolderReadOnly) ::chmod((root_ / "data").c_str(), 0555);
    if (!row.folderWritable) ::chmod((root_ / "program").c_str(), 0555);

    // Made after the set-up and kept to the end of the body, so the choice and the writes below
    // all run under it. If the bits do not hold, a closed folder would still take files and the
    // row would prove nothing, hence the skip.
    testsupport::PermissionBitsBind bind;
    if (!bind.Holds()) GTEST_SKIP() << "the permission bits cannot be made to hold";
    const std::string chosen = scores::SettingsFileToUse(beside_.string(), [&] { return players_.string(); });

    EXPECT_EQ(chosen, (row.home == SettingsHome::BesideProgram ? beside_ : players_).string());
    // Read before the write below, which may create or change this file. In ClosedFolderNoFile
    // nothing may exist yet, although writing 7 then creates it.
    const auto players = Bytes(players_);
    if (row.playersHolds) {
        ASSERT_TRUE(players.has_value()) << "no file in the player's folder";
        EXPECT_EQ(*players, *row.playersHolds);
    } else {
        EXPECT_FALSE(players.has_value()) << "a file was made in the player's folder";
    }
    // The choice holds when the game writes: a score and the background go
    // into the chosen file with the same bytes and check value as ever.
    const auto besideBefore = Bytes(beside_);
    if (row.writeFails) {
        EXPECT_THROW(scores::WriteBackgroundNo(chosen, 7), ini::Error);
    } else {
        EXPECT_NO_THROW(scores::WriteBackgroundNo(chosen, 7));
        EXPECT_EQ(scores::ReadBackgroundNo(chosen), 7);
    }
    // Checked for these rows alone, since in the others the write goes to the file beside the
    // program. A missing file must stay missing: both sides are then empty optionals.
    if (row.home == SettingsHome::PlayersFolder) {
        EXPECT_EQ(Bytes(beside_), besideBefore);
    }
}

const DiskCase kDiskCases[] = {
    {"WritableFolderNoFile", true, FileState::Missing, Players::Missing, SettingsHome::BesideProgram, std::nullopt,
     false},
    {"WritableFolderAndFile", true, FileState::Writable, Players::Missing, SettingsHome::BesideProgram,
     std::nullopt, false},
    {"WritableFolderReadOnlyFile", true, FileState::ReadOnly, Players::Missing, SettingsHome::BesideProgram,
     std::nullopt, true},
    {"WritableFolderPlayersFileLeftAlone", true, FileState::Writable, Players::Present,
     SettingsHome::BesideProgram, kPlayersBytes, false},
    {"ClosedFolderWritableFile", false, FileState::Writable, Players::Missing, SettingsHome::BesideProgram,
     std::nullopt, false},
    {"ClosedFolderWritableFilePlayersFileLeftAlone", false, FileState::Writable, Players::Present,
     SettingsHome::BesideProgram, kPlayersBytes, false},
    {"ClosedFolderNoFile", false, FileState::Missing, Players::Missing, SettingsHome::PlayersFolder, std::nullopt,
     false},
    {"ClosedFolderNoFilePlayersFile", false, FileState::Missing, Players::Present, SettingsHome::PlayersFolder,
     kPlayersBytes, false},
    {"ClosedFolderReadOnlyFileCopied", false, FileState::ReadOnly, Players::Missing, SettingsHome::PlayersFolder,
     kBesideBytes, false},
    {"ClosedFolderReadOnlyFilePlayersFileKept", false, FileState::ReadOnly, Players::Present,
     SettingsHome::PlayersFolder, kPlayersBytes, false},
    // No file can be made for the player: the file beside the program stays,
    // and writing it gives the write error.
    {"PlayersFolderClosed", false, FileState::ReadOnly, Players::FolderReadOnly, SettingsHome::BesideProgram,
     std::nullopt, true},
};

// The row names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Rows, SettingsFileToUseTest, testing::ValuesIn(kDiskCases),
                         [](const testing::TestParamInfo<DiskCase>& info) { return std::string(info.param.name); });

// home is passed straight to setenv and so must not be null; an empty string stands for no usable
// home.
struct DataHomeCase {
    const char* xdgDataHome;  // nullptr: unset
    const char* home;
    const char* path;
};

// The environment belongs to the whole process, so changes would leak into later tests. The
// destructor puts both variables back even when an expectation has failed.
class PlayersSettingsPathTest : public testing::TestWithParam<DataHomeCase> {
protected:
    ~PlayersSettingsPathTest() override {
        Restore("XDG_DATA_HOME", savedXdg_);
        Restore("HOME", savedHome_);
    }
    // The value is copied, as a later setenv may invalidate the pointer from getenv. An unset
    // variable stays distinct from an empty one, so Restore can bring back either.
    static std::optional<std::string> Saved(const char* name) {
        const char* value = ::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void Restore(const char* name, const std::optional<std::string>& value) {
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }
    // These initialisers run when the fixture is built, before the test body changes the
    // variables.
    std::optional<std::string> savedXdg_ = Saved("XDG_DATA_HOME");
    std::optional<std::string> savedHome_ = Saved("HOME");
};

TEST_P(PlayersSettingsPathTest, FollowsTheBaseDirectoryRules) {
    if (GetParam().xdgDataHome) ::setenv("XDG_DATA_HOME", GetParam().xdgDataHome, 1);
    else ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", GetParam().home, 1);
    // An unset, empty or relative XDG_DATA_HOME falls back to HOME, so "relative/data" with
    // "/home/p" gives a path under "/home/p/.local/share". With HOME empty as well, the result is
    // an empty path.
    EXPECT_EQ(scores::PlayersSettingsPath(), GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PlayersSettingsPathTest,
    testing::Values(DataHomeCase{"/xdg/data", "/home/p", "/xdg/data/pomuriko/pomuriko.ini"},
                    DataHomeCase{nullptr, "/home/p", "/home/p/.local/share/pomuriko/pomuriko.ini"},
                    DataHomeCase{"", "/home/p", "/home/p/.local/share/pomuriko/pomuriko.ini"},
                    // A relative value is to be ignored.
                    DataHomeCase{"relative/data", "/home/p", "/home/p/.local/share/pomuriko/pomuriko.ini"},
                    DataHomeCase{nullptr, "", ""}));

#endif

}  // namespace
