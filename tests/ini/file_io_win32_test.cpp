// The settings file's operations on the Win32 API: folders named in Japanese,
// devices in the file's place, writing in place, the first write of a file
// that another copy created meanwhile, and the lock that one copy of the game
// holds while it reads, changes and puts back the file.
#include "ini/error.h"
#include "ini/file_io.h"
#include "ini/file_io_win32.h"
#include "ini/inifile.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

namespace fs = std::filesystem;
using ini::fileio::LoadedFile;
using namespace std::chrono_literals;

fs::path FromUtf8(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string Utf8Of(const fs::path& path) {
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

// A task on a thread of its own. The thread is the system's: the Windows
// build has no C++ thread library. Join() waits for the task and throws what
// it threw; going away waits for it too.
class Thread {
public:
    explicit Thread(std::function<void()> task)
        : task_(std::move(task)), handle_(::CreateThread(nullptr, 0, &Thread::Run, this, 0, nullptr)) {
        if (handle_ == nullptr) throw std::runtime_error("no thread");
    }
    ~Thread() { Wait(); }
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    void Join() {
        Wait();
        if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
    }

private:
    static DWORD WINAPI Run(void* self) {
        auto* thread = static_cast<Thread*>(self);
        try {
            thread->task_();
        } catch (...) {
            thread->error_ = std::current_exception();
        }
        return 0;
    }
    void Wait() {
        if (handle_ == nullptr) return;
        ::WaitForSingleObject(handle_, INFINITE);
        ::CloseHandle(handle_);
        handle_ = nullptr;
    }

    std::function<void()> task_;
    std::exception_ptr error_;
    HANDLE handle_;
};

// Whether another holder, on a thread of its own, can have the lock. A mutex
// belongs to a thread: its own holder could take it again. The holder lets it
// go as its thread ends.
bool FreeForOthers(const std::string& path) {
    bool free = false;
    Thread([&] {
        try {
            ini::fileio::LockAndRead(path);
            free = true;
        } catch (const ini::Error&) {
        }
    }).Join();
    return free;
}

// A fresh folder whose name needs more than code page 932 and the ANSI calls:
// the paths handed to the engine are UTF-8.
class Win32FileTest : public testing::Test {
protected:
    Win32FileTest() : folder_(temp_.path() / FromUtf8("ぽむりこ 한글")) { fs::create_directory(folder_); }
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
    testsupport::TempFolder temp_{"ini"};
    const fs::path folder_;
};

TEST_F(Win32FileTest, SettingsFileInAFolderNamedInAnyScript) {
    const std::string path = Utf8("ぽむりこ.ini");
    ini::TIniFile ini(path);
    ini.WriteString("1", "Name", "ぼく");
    ini.WriteInteger("1", "Time", 3056);
    EXPECT_EQ(Bytes("ぽむりこ.ini"), "[1]\r\nName=\x82\xDA\x82\xAD\r\nTime=3056\r\n");
    EXPECT_EQ(ini::TIniFile(path).ReadString("1", "name", "-"), "ぼく");
    const LoadedFile locked = ini::fileio::LockAndRead(path);
    EXPECT_EQ(locked.state, LoadedFile::State::Read);
    EXPECT_EQ(locked.bytes, "[1]\r\nName=\x82\xDA\x82\xAD\r\nTime=3056\r\n");
    EXPECT_EQ(Entries(), 1u) << "no temporary file may stay behind";
}

TEST_F(Win32FileTest, DeviceInTheFilesPlaceReadsAsDefault) {
    // "NUL" is a device in every folder; reading it must neither wait nor
    // take its nothing for a file, and writing it is refused.
    const std::string path = Utf8("NUL");
    EXPECT_EQ(ini::fileio::ReadFile(path).state, LoadedFile::State::Unreadable);
    EXPECT_EQ(ini::fileio::LockAndRead(path).state, LoadedFile::State::Unreadable);
    EXPECT_EQ(ini::TIniFile(path).ReadString("s", "k", "dflt"), "dflt");
    EXPECT_THROW(ini::TIniFile(path).WriteString("s", "k", "v"), ini::Error);
    EXPECT_THROW(ini::fileio::win32::WriteInPlace(path, "x"), ini::Error);
}

TEST_F(Win32FileTest, MissingFolderReadsAsMissingFileAndTakesNoWrite) {
    const std::string path = Utf8("no such folder\\settings.ini");
    EXPECT_EQ(ini::fileio::ReadFile(path).state, LoadedFile::State::Missing);
    EXPECT_EQ(ini::fileio::LockAndRead(path).state, LoadedFile::State::Missing);
    EXPECT_THROW(ini::fileio::CheckCanPut(path, false), ini::Error);
    EXPECT_THROW(ini::fileio::PutFile(path, false, "[s]\r\n"), ini::Error);
    EXPECT_EQ(Entries(), 0u);
}

TEST_F(Win32FileTest, FirstWriteNeverGoesOverAFileThatAppeared) {
    const std::string path = Utf8("settings.ini");
    const LoadedFile missing = ini::fileio::LockAndRead(path);
    ASSERT_EQ(missing.state, LoadedFile::State::Missing);
    EXPECT_TRUE(FreeForOthers(path)) << "a missing file leaves nothing locked";
    EXPECT_NO_THROW(ini::fileio::CheckCanPut(path, false));
    EXPECT_EQ(Entries(), 0u) << "asking changed the folder";

    EXPECT_EQ(ini::fileio::PutFile(path, false, "[s]\r\nk=first\r\n"), ini::fileio::PutOutcome::Put);
    // A second copy that also found no file must start over, not overwrite.
    EXPECT_EQ(ini::fileio::PutFile(path, false, "[s]\r\nk=second\r\n"), ini::fileio::PutOutcome::FileAppeared);
    EXPECT_EQ(Bytes("settings.ini"), "[s]\r\nk=first\r\n");
    EXPECT_EQ(Entries(), 1u) << "no temporary file may stay behind";
}

TEST_F(Win32FileTest, WriteInPlaceOverwritesAndCuts) {
    Put("settings.ini", "[s]\r\nk=a long old value\r\n");
    ini::fileio::win32::WriteInPlace(Utf8("settings.ini"), "[s]\r\nk=new\r\n");
    EXPECT_EQ(Bytes("settings.ini"), "[s]\r\nk=new\r\n");
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(Win32FileTest, ReadOnlyOrMissingFileTakesNoWrite) {
    EXPECT_THROW(ini::fileio::win32::WriteInPlace(Utf8("missing.ini"), "x"), ini::Error);
    EXPECT_FALSE(fs::exists(folder_ / "missing.ini"));
    Put("settings.ini", "old");
    fs::permissions(folder_ / "settings.ini", fs::perms::owner_read);
    const std::string path = Utf8("settings.ini");
    EXPECT_THROW(ini::fileio::win32::WriteInPlace(path, "new"), ini::Error);
    EXPECT_THROW(ini::fileio::CheckCanPut(path, true), ini::Error);
    EXPECT_THROW(ini::fileio::PutFile(path, true, "new"), ini::Error);
    EXPECT_EQ(Bytes("settings.ini"), "old");
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(Win32FileTest, LockIsExclusiveAndWaitsOnlySoLong) {
    Put("settings.ini", "[s]\r\nk=old\r\n");
    const std::string path = Utf8("settings.ini");
    auto first = std::make_unique<LoadedFile>(ini::fileio::LockAndRead(path));
    ASSERT_EQ(first->state, LoadedFile::State::Read);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(FreeForOthers(path)) << "two holders at once";
    EXPECT_GE(std::chrono::steady_clock::now() - start, 1s) << "gave up before its time";
    // The game's own write waits for the lock alike, and reports the file.
    try {
        Thread([&] { ini::TIniFile(path).WriteString("s", "k", "new"); }).Join();
        ADD_FAILURE() << "the write went through";
    } catch (const ini::Error& error) {
        EXPECT_EQ(std::string(error.what()), path + " に書き込めません");
    }
    EXPECT_EQ(Bytes("settings.ini"), "[s]\r\nk=old\r\n");
    first.reset();
    EXPECT_TRUE(FreeForOthers(path)) << "the lock outlived its holder";
}

// The caller's task runs again and again while another holder keeps the
// lock (the game paints its window there), and the write goes through once
// the lock is let go.
TEST_F(Win32FileTest, TaskRunsWhileTheLockIsHeld) {
    Put("settings.ini", "[s]\r\nk=old\r\n");
    const std::string path = Utf8("settings.ini");
    auto held = std::make_unique<LoadedFile>(ini::fileio::LockAndRead(path));
    std::atomic<int> runs{0};
    Thread writer([&] { ini::TIniFile(path, [&] { ++runs; }).WriteString("s", "k", "new"); });
    const auto deadline = std::chrono::steady_clock::now() + 1500ms;
    while (runs < 3 && std::chrono::steady_clock::now() < deadline) ::Sleep(1);
    held.reset();
    EXPECT_NO_THROW(writer.Join());
    EXPECT_GE(runs, 3) << "the task did not run while the lock was held";
    EXPECT_EQ(Bytes("settings.ini"), "[s]\r\nk=new\r\n");
}

TEST_F(Win32FileTest, LockHolderCanReplaceTheFile) {
    // Windows refuses to replace a file that a handle holds open; the lock
    // holds none, so the holder's own replace goes through.
    Put("settings.ini", "[s]\r\nk=0\r\n");
    const std::string path = Utf8("settings.ini");
    const LoadedFile held = ini::fileio::LockAndRead(path);
    ASSERT_EQ(held.state, LoadedFile::State::Read);
    EXPECT_EQ(ini::fileio::PutFile(path, true, "[s]\r\nk=1\r\n"), ini::fileio::PutOutcome::Put);
    EXPECT_EQ(ini::fileio::PutFile(path, true, "[s]\r\nk=2\r\n"), ini::fileio::PutOutcome::Put);
    EXPECT_EQ(Bytes("settings.ini"), "[s]\r\nk=2\r\n");
    EXPECT_EQ(Entries(), 1u);
    EXPECT_FALSE(FreeForOthers(path)) << "the replace let the lock go";
}

TEST_F(Win32FileTest, LockGoesWithAHolderThatEnded) {
    // A copy that dies holding the lock does not keep the others out.
    Put("settings.ini", "[s]\r\nk=old\r\n");
    const std::string path = Utf8("settings.ini");
    ini::fileio::FileLock orphan;
    Thread([&] { orphan = std::move(ini::fileio::LockAndRead(path).lock); }).Join();
    EXPECT_TRUE(FreeForOthers(path));
    ini::TIniFile(path).WriteString("s", "k", "new");
    EXPECT_EQ(Bytes("settings.ini"), "[s]\r\nk=new\r\n");
}

TEST_F(Win32FileTest, LockIsPerFileAndKnowsItsOtherNames) {
    Put("settings.ini", "[s]\r\n");
    Put("other.ini", "[s]\r\n");
    const LoadedFile held = ini::fileio::LockAndRead(Utf8("settings.ini"));
    ASSERT_EQ(held.state, LoadedFile::State::Read);
    EXPECT_TRUE(FreeForOthers(Utf8("other.ini"))) << "another file is not locked";
    EXPECT_FALSE(FreeForOthers(Utf8("SETTINGS.INI"))) << "Windows names ignore case";
    EXPECT_FALSE(FreeForOthers(Utf8(".\\settings.ini"))) << "the same file by another path";
}

// The same file by a name relative to the working directory, which the test
// leaves where it is: the file gets a folder of its own there.
TEST(Win32FileLock, KnowsTheFileByARelativeName) {
    std::string folder = "ini-relative-XXXXXX";
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const fs::path relative = fs::path(folder) / "settings.ini";
    std::ofstream(relative, std::ios::binary) << "[s]\r\n";
    bool relativeFree = true;
    {
        const LoadedFile held = ini::fileio::LockAndRead(Utf8Of(fs::absolute(relative)));
        EXPECT_EQ(held.state, LoadedFile::State::Read);
        relativeFree = FreeForOthers(relative.string());
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    EXPECT_FALSE(relativeFree) << "the same file by a relative name";
}

}  // namespace
