// The settings file's operations on the Win32 API: folders named in Japanese,
// devices in the file's place, writing in place, and the lock that one copy
// of the game holds while it reads, changes and puts back the file.
#include "ini/file_io.h"
#include "ini/inifile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::path FromUtf8(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string Utf8Of(const fs::path& path) {
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

// Whether another holder, on a thread of its own, can have the lock within
// |wait|. The lock belongs to a thread, as to a process: its own holder may
// take it again.
bool FreeForOthers(const std::string& path, std::chrono::milliseconds wait) {
    return std::async(std::launch::async, [&] { return fw::file_io::FileLock::Acquire(path, wait).has_value(); })
        .get();
}

// A fresh folder whose name needs more than code page 932 and the ANSI calls:
// the paths handed to the engine are UTF-8.
class Win32FileTest : public testing::Test {
protected:
    Win32FileTest() {
        std::string pattern = (fs::path(testing::TempDir()) / "ini-XXXXXX").string();
        folder_ = fs::path(::mkdtemp(pattern.data())) / FromUtf8("ぽむりこ 한글");
        fs::create_directory(folder_);
    }
    ~Win32FileTest() override {
        std::error_code ignored;
        fs::remove_all(folder_.parent_path(), ignored);
    }
    std::string Utf8(const std::string& name) const { return Utf8Of(folder_ / FromUtf8(name)); }
    std::string Bytes(const std::string& name) const {
        std::ifstream in(folder_ / FromUtf8(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void Put(const std::string& name, const std::string& bytes) const {
        std::ofstream(folder_ / FromUtf8(name), std::ios::binary) << bytes;
    }
    std::size_t Entries() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()));
    }
    fs::path folder_;
};

TEST_F(Win32FileTest, SettingsFileInAFolderNamedInAnyScript) {
    const std::string path = Utf8("ぽむりこ.ini");
    fw::TIniFile ini(path);
    ini.WriteString("1", "Name", "ぼく");
    ini.WriteInteger("1", "Time", 3056);
    EXPECT_EQ(Bytes("ぽむりこ.ini"), "[1]\r\nName=\x82\xDA\x82\xAD\r\nTime=3056\r\n");
    EXPECT_EQ(fw::TIniFile(path).ReadString("1", "name", "-"), "ぼく");
    EXPECT_EQ(Entries(), 1u) << "no temporary file may stay behind";
}

TEST_F(Win32FileTest, DeviceInTheFilesPlaceReadsAsDefault) {
    // "NUL" is a device in every folder; reading it must neither wait nor
    // take its nothing for a file, and writing it is refused.
    EXPECT_EQ(fw::file_io::ReadWholeFile(Utf8("NUL")), std::nullopt);
    EXPECT_EQ(fw::TIniFile(Utf8("NUL")).ReadString("s", "k", "dflt"), "dflt");
    EXPECT_FALSE(fw::file_io::WriteInPlace(Utf8("NUL"), "x"));
}

TEST_F(Win32FileTest, MissingFolderReadsAsMissingFile) {
    EXPECT_EQ(fw::file_io::ReadWholeFile(Utf8("no such folder\\settings.ini")), std::string());
}

TEST_F(Win32FileTest, WriteInPlaceOverwritesAndCuts) {
    Put("settings.ini", "[s]\r\nk=a long old value\r\n");
    EXPECT_TRUE(fw::file_io::WriteInPlace(Utf8("settings.ini"), "[s]\r\nk=new\r\n"));
    EXPECT_EQ(Bytes("settings.ini"), "[s]\r\nk=new\r\n");
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(Win32FileTest, WriteInPlaceNeedsAWritableFile) {
    EXPECT_FALSE(fw::file_io::WriteInPlace(Utf8("missing.ini"), "x"));
    EXPECT_FALSE(fs::exists(folder_ / "missing.ini"));
    Put("settings.ini", "old");
    fs::permissions(folder_ / "settings.ini", fs::perms::owner_read);
    EXPECT_FALSE(fw::file_io::WriteInPlace(Utf8("settings.ini"), "new"));
    EXPECT_FALSE(fw::file_io::ReplaceWholeFile(Utf8("settings.ini"), "new"));
    EXPECT_EQ(Bytes("settings.ini"), "old");
    fs::permissions(folder_ / "settings.ini", fs::perms::owner_all);
}

TEST_F(Win32FileTest, LockIsExclusiveAndWaitsOnlySoLong) {
    const std::string path = Utf8("settings.ini");
    auto first = fw::file_io::FileLock::Acquire(path, 0ms);
    ASSERT_TRUE(first);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(FreeForOthers(path, 200ms)) << "two holders at once";
    EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms) << "gave up before its time";
    first.reset();
    EXPECT_TRUE(FreeForOthers(path, 0ms)) << "the lock outlived its holder";
}

TEST_F(Win32FileTest, LockHolderCanReplaceTheFile) {
    // The holder's own atomic replace must go through, and a file that does
    // not exist yet can be locked for its first write.
    const std::string path = Utf8("settings.ini");
    auto lock = fw::file_io::FileLock::Acquire(path, 0ms);
    ASSERT_TRUE(lock);
    ASSERT_TRUE(fw::file_io::ReplaceWholeFile(path, "[s]\r\nk=1\r\n"));
    ASSERT_TRUE(fw::file_io::ReplaceWholeFile(path, "[s]\r\nk=2\r\n"));
    EXPECT_EQ(Bytes("settings.ini"), "[s]\r\nk=2\r\n");
    EXPECT_FALSE(FreeForOthers(path, 0ms));
}

TEST_F(Win32FileTest, LockIsPerFileAndKnowsItsOtherNames) {
    const std::string path = Utf8("settings.ini");
    auto lock = fw::file_io::FileLock::Acquire(path, 0ms);
    ASSERT_TRUE(lock);
    EXPECT_TRUE(FreeForOthers(Utf8("other.ini"), 0ms)) << "another file is not locked";
    EXPECT_FALSE(FreeForOthers(Utf8("SETTINGS.INI"), 0ms)) << "Windows names ignore case";
    EXPECT_FALSE(FreeForOthers(Utf8(".\\settings.ini"), 0ms)) << "the same file by another path";
}

}  // namespace
