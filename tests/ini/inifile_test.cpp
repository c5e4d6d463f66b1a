// The INI file: each case gives the file's bytes, makes one call and checks
// the value read or the bytes the file holds afterwards.
#include "ini/cp932.h"
#include "ini/error.h"
#include "ini/inifile.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

using testsupport::TempFolder;

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

enum class Call { ReadString, ReadInteger, WriteString, WriteInteger };

struct IniCase {
    const char* name;
    std::optional<std::string> file;  // the file's bytes before the call; nothing: no file
    Call call;
    std::string section;
    std::string key;
    std::string argument;  // the default of a read, the value of a write (integers in decimal)
    std::string expected;  // the value read, or the file's bytes after a write
};

void PrintTo(const IniCase& c, std::ostream* os) { *os << c.name; }

const std::string kLong(3000, 'a');

const IniCase kIniCases[] = {
    // Reading: names, blanks, quotes and line ends.
    {"names_ignore_case", "[Sec]\r\nKEY=v\r\n", Call::ReadString, "sEC", "key", "-", "v"},
    {"blanks_around_key_and_value", "[s]\r\n\t key  =  v a \t\r\n", Call::ReadString, "s", "key", "-", "v a"},
    {"blanks_inside_section_brackets", "[ s ]\r\nk=v\r\n", Call::ReadString, "s", "k", "-", "v"},
    {"double_quotes_keep_inner_blanks", "[s]\r\nk= \"  q  \" \r\n", Call::ReadString, "s", "k", "-", "  q  "},
    {"single_quotes", "[s]\r\nk='x'\r\n", Call::ReadString, "s", "k", "-", "x"},
    {"only_one_pair_of_quotes", "[s]\r\nk=\"\"x\"\"\r\n", Call::ReadString, "s", "k", "-", "\"x\""},
    {"mixed_quotes_stay", "[s]\r\nk=\"x'\r\n", Call::ReadString, "s", "k", "-", "\"x'"},
    {"lone_quote_stays", "[s]\r\nk=\"\r\n", Call::ReadString, "s", "k", "-", "\""},
    {"equals_sign_inside_value", "[s]\r\nk=a=b\r\n", Call::ReadString, "s", "k", "-", "a=b"},
    {"lf_line_ends", "[s]\nj=1\nk=v\n", Call::ReadString, "s", "k", "-", "v"},
    {"cr_line_ends", "[s]\rk=v\r[t]\rk=w", Call::ReadString, "t", "k", "-", "w"},
    {"last_line_without_line_end", "[s]\r\nk=v", Call::ReadString, "s", "k", "-", "v"},
    {"empty_value_is_not_the_default", "[s]\r\nk=\r\n", Call::ReadString, "s", "k", "-", ""},
    {"missing_key_gives_default", "[s]\r\nj=1\r\n", Call::ReadString, "s", "k", "dflt", "dflt"},
    {"key_of_another_section", "[a]\r\nk=1\r\n[b]\r\n", Call::ReadString, "b", "k", "dflt", "dflt"},
    {"key_before_any_section", "k=1\r\n[s]\r\n", Call::ReadString, "s", "k", "dflt", "dflt"},
    {"no_file_gives_default", std::nullopt, Call::ReadString, "s", "k", "dflt", "dflt"},
    // Duplicates: the first section of the name is the only one searched.
    {"first_key_wins", "[s]\r\nk=1\r\nK=2\r\n", Call::ReadString, "s", "k", "-", "1"},
    {"first_section_wins", "[s]\r\nk=1\r\n[S]\r\nk=2\r\n", Call::ReadString, "s", "k", "-", "1"},
    {"later_duplicate_section_unseen", "[s]\r\nk=1\r\n[S]\r\nj=2\r\n", Call::ReadString, "s", "j", "dflt", "dflt"},
    // Code page 932, whose second bytes may look like ASCII ("ア" is 83 41,
    // "ヂ" is 83 61): case folding must not make them one name.
    {"cp932_value", "[1]\r\nName=\x83\x70\x83\x70\r\n", Call::ReadString, "1", "Name", "-", "パパ"},
    {"cp932_trail_bytes_not_folded", "[\x83\x41]\r\nk=v\r\n", Call::ReadString, "ヂ", "k", "dflt", "dflt"},
    {"cp932_names_match", "[\x83\x41]\r\nk=v\r\n", Call::ReadString, "ア", "k", "dflt", "v"},
    // "ゾ" is 83 5D, whose second byte is "]".
    {"cp932_bracket_byte_inside_section_name", "[\x83\x5D]\r\nk=v\r\n", Call::ReadString, "ゾ", "k", "dflt", "v"},
    // The 2047-byte cap, which never ends in half a character.
    {"value_cut_at_2047_bytes", "[s]\r\nk=" + kLong + "\r\n", Call::ReadString, "s", "k", "-", kLong.substr(0, 2047)},
    {"cut_drops_half_character", "[s]\r\nk=" + kLong.substr(0, 2046) + "\x82\xA0\r\n", Call::ReadString, "s", "k",
     "-", kLong.substr(0, 2046)},
    {"quotes_removed_before_the_cut", "[s]\r\nk=\"" + kLong.substr(0, 2047) + "\"\r\n", Call::ReadString, "s", "k",
     "-", kLong.substr(0, 2047)},
    // A NUL byte ends the value, as the profile functions' C string does: the
    // blanks are trimmed from the whole value first, the quotes looked for after.
    {"nul_ends_value", "[3]\r\nName=\0\x83\x70\x83\x70\r\nTime=5000\r\n"s, Call::ReadString, "3", "Name", "-", ""},
    {"blanks_before_nul_stay", "[s]\r\nk= ab \0cd \r\n"s, Call::ReadString, "s", "k", "-", "ab "},
    {"quotes_looked_for_before_nul", "[s]\r\nk=\"ab\0cd\"\r\n"s, Call::ReadString, "s", "k", "-", "\"ab"},
    {"integer_before_nul", "[s]\r\nk=42\0x\r\n"s, Call::ReadInteger, "s", "k", "-1", "42"},
    // Integers through the file; the forms themselves are in ini::ParseIniInteger's table.
    {"integer_in_quotes_and_blanks", "[s]\r\nk = '42' \r\n", Call::ReadInteger, "s", "k", "-1", "42"},
    {"integer_missing_key", "[s]\r\n", Call::ReadInteger, "s", "k", "-1", "-1"},
    {"integer_refused_text", "[s]\r\nk=abc\r\n", Call::ReadInteger, "s", "k", "-1", "-1"},

    // Writing: where new lines go and what stays.
    {"write_creates_file", std::nullopt, Call::WriteString, "s", "k", "v", "[s]\r\nk=v\r\n"},
    {"new_section_at_end_other_bytes_kept", "; \xFF\xFE\n[a]\nx=1\n", Call::WriteString, "b", "k", "v",
     "; \xFF\xFE\n[a]\nx=1\n[b]\r\nk=v\r\n"},
    {"new_section_after_unfinished_line", "[a]\r\nx=1", Call::WriteString, "b", "k", "v",
     "[a]\r\nx=1\r\n[b]\r\nk=v\r\n"},
    {"new_key_at_end_of_its_section", "[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n", Call::WriteString, "A", "k", "v",
     "[a]\r\nx=1\r\nk=v\r\n\r\n[b]\r\ny=2\r\n"},
    {"new_key_after_unfinished_last_line", "[a]\nx=1", Call::WriteString, "a", "k", "v", "[a]\nx=1\r\nk=v\r\n"},
    {"new_key_under_lone_header", "[a]", Call::WriteString, "a", "k", "v", "[a]\r\nk=v\r\n"},
    {"replace_in_place", "; note\n[a]\nX = 1\nY=2\n", Call::WriteString, "a", "x", "9", "; note\n[a]\nX =9\r\nY=2\n"},
    {"replace_in_first_duplicate", "[a]\r\nk=1\r\n[A]\r\nk=2\r\n", Call::WriteString, "a", "k", "3",
     "[a]\r\nk=3\r\n[A]\r\nk=2\r\n"},
    {"line_breaks_dropped_from_value", "[s]\r\n", Call::WriteString, "s", "k", "a\r\nb\nc\r", "[s]\r\nk=abc\r\n"},
    {"value_written_in_cp932", "", Call::WriteString, "1", "Name", "ぼく", "[1]\r\nName=\x82\xDA\x82\xAD\r\n"},
    {"unmappable_character_becomes_question_mark", "", Call::WriteString, "s", "k", "\xF0\x9F\x98\x80x",
     "[s]\r\nk=?x\r\n"},
    {"empty_value", "", Call::WriteString, "s", "k", "", "[s]\r\nk=\r\n"},
    {"nul_ends_written_value", "", Call::WriteString, "s", "k", "ab\0cd"s, "[s]\r\nk=ab\r\n"},
    {"blanks_written_unchanged", "", Call::WriteString, "s", "k", " v ", "[s]\r\nk= v \r\n"},
    {"integer_written_in_decimal", "[s]\r\nk=0x10\r\n", Call::WriteInteger, "s", "k", "-42", "[s]\r\nk=-42\r\n"},
};

class IniCaseTest : public testing::TestWithParam<IniCase> {};

TEST_P(IniCaseTest, GivesValueOrBytes) {
    const IniCase& c = GetParam();
    TempFolder folder;
    const fs::path path = folder / "settings.ini";
    if (c.file) WriteBytes(path, *c.file);
    ini::TIniFile ini(path.string());
    switch (c.call) {
    case Call::ReadString:
        EXPECT_EQ(ini.ReadString(c.section, c.key, c.argument), c.expected);
        EXPECT_EQ(fs::exists(path), c.file.has_value()) << "a read must not create the file";
        break;
    case Call::ReadInteger:
        EXPECT_EQ(ini.ReadInteger(c.section, c.key, std::stoi(c.argument)), std::stoi(c.expected));
        break;
    case Call::WriteString:
        ini.WriteString(c.section, c.key, c.argument);
        EXPECT_EQ(ReadBytes(path), c.expected);
        break;
    case Call::WriteInteger:
        ini.WriteInteger(c.section, c.key, std::stoi(c.argument));
        EXPECT_EQ(ReadBytes(path), c.expected);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Ini, IniCaseTest, testing::ValuesIn(kIniCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct IntegerCase {
    const char* text;
    std::optional<std::int32_t> expected;
};

class ParseIniIntegerTest : public testing::TestWithParam<IntegerCase> {};

TEST_P(ParseIniIntegerTest, TakesWholeNumbersOnly) {
    EXPECT_EQ(ini::ParseIniInteger(GetParam().text), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Ini, ParseIniIntegerTest,
                         testing::Values(IntegerCase{"123", 123}, IntegerCase{"007", 7}, IntegerCase{"-45", -45},
                                         IntegerCase{"+7", 7}, IntegerCase{"0x1F", 31}, IntegerCase{"0XbB8", 3000},
                                         IntegerCase{"$BB8", 3000}, IntegerCase{"-0x10", -16},
                                         IntegerCase{"-$10", -16}, IntegerCase{"2147483647", 2147483647},
                                         IntegerCase{"-2147483648", INT32_MIN},
                                         IntegerCase{"0x7FFFFFFF", 2147483647},
                                         IntegerCase{"-0x80000000", INT32_MIN},
                                         IntegerCase{"2147483648", std::nullopt},
                                         IntegerCase{"-2147483649", std::nullopt},
                                         IntegerCase{"0x80000000", std::nullopt},
                                         IntegerCase{"99999999999999999999999", std::nullopt},
                                         IntegerCase{"", std::nullopt}, IntegerCase{"-", std::nullopt},
                                         IntegerCase{"0x", std::nullopt}, IntegerCase{"$", std::nullopt},
                                         IntegerCase{"0x-5", std::nullopt}, IntegerCase{"--5", std::nullopt},
                                         IntegerCase{"abc", std::nullopt}, IntegerCase{"12abc", std::nullopt},
                                         IntegerCase{"1 2", std::nullopt}, IntegerCase{"1.5", std::nullopt},
                                         IntegerCase{"0xG", std::nullopt}, IntegerCase{"x10", std::nullopt}),
                         [](const auto& info) { return testsupport::SpelledName(info.param.text); });

// A write that cannot be made reports the path and leaves the folder as it was.
class IniWriteFailureTest : public testing::Test {
protected:
    void ExpectRefused(const fs::path& path) {
        try {
            ini::TIniFile(path.string()).WriteString("s", "k", "new");
            ADD_FAILURE() << "the write went through";
        } catch (const ini::Error& error) {
            EXPECT_EQ(std::string(error.what()), path.string() + " に書き込めません");
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1)
            << "no temporary file may stay behind";
    }
    TempFolder folder;
};

TEST_F(IniWriteFailureTest, ReadOnlyFileIsKept) {
    // Even root, who may write anything, must respect the read-only mark.
    const fs::path path = folder / "settings.ini";
    WriteBytes(path, "[s]\r\nk=old\r\n");
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ExpectRefused(path);
    EXPECT_EQ(ReadBytes(path), "[s]\r\nk=old\r\n");
}

TEST_F(IniWriteFailureTest, FolderWhereTheFileMustGo) {
    const fs::path path = folder / "settings.ini";
    fs::create_directory(path);
    ExpectRefused(path);
    EXPECT_TRUE(fs::is_directory(path));
}

// Permission bits and links as POSIX has them; on Windows the read-only mark
// above is the file's one permission, and links need an administrator.
#ifndef _WIN32
TEST(IniWrite, KeepsPermissionsAndLeavesNoTemporaryFile) {
    TempFolder folder;
    const fs::path path = folder / "settings.ini";
    WriteBytes(path, "[s]\r\nk=old\r\n");
    const auto perms = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(path, perms);
    ini::TIniFile(path.string()).WriteString("s", "k", "new");
    EXPECT_EQ(fs::status(path).permissions(), perms);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST(IniWrite, LinkStaysALink) {
    TempFolder folder;
    const fs::path target = folder / "real.ini";
    const fs::path link = folder / "settings.ini";
    WriteBytes(target, "[s]\r\nk=old\r\n");
    fs::create_symlink(target, link);
    ini::TIniFile(link.string()).WriteString("s", "k", "new");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(target), "[s]\r\nk=new\r\n");
}
#endif

// A second name of the file through a hard link must see every write: a
// replace would give the written name a new file and leave the other with
// the old content. Both platforms' profile functions write in place.
TEST(IniWrite, HardLinkedFileStaysOneFile) {
    TempFolder folder;
    const fs::path path = folder / "settings.ini";
    const fs::path other = folder / "other.ini";
    WriteBytes(path, "[s]\r\nk=old value that is longer\r\n");
    fs::create_hard_link(path, other);
    for (const std::string value : {"new", "a value longer than the old one was"}) {
        ini::TIniFile(path.string()).WriteString("s", "k", value);
        EXPECT_EQ(ReadBytes(other), "[s]\r\nk=" + value + "\r\n");
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 2);
}

// Several writes in one update reach the file as one replace, and an update
// whose result equals the file writes nothing at all: no temporary file, no
// new file in its place, no new time stamp. So a read-only file takes it.
TEST(IniUpdate, WritesOnceAndOnlyWhenSomethingChanged) {
    TempFolder folder;
    const fs::path path = folder / "settings.ini";
    WriteBytes(path, "[s]\r\nk=old\r\n");
#ifndef _WIN32
    // The file's identity and time stamp as POSIX gives them; on Windows the
    // count of the folder's entries below shows that nothing was replaced.
    const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), past, 0), 0);
    struct stat before {};
    ::stat(path.c_str(), &before);
#endif

    ini::TIniFile ini(path.string());
    ini.Update([&] {
        ini.WriteString("s", "k", "new");
        ini.WriteString("s", "k", "old");  // back to what the file holds
        ini.WriteInteger("t", "n", 5);
        EXPECT_EQ(ini.ReadInteger("t", "n", 0), 5) << "a read sees the writes of its update";
        EXPECT_EQ(ini::TIniFile(path.string()).ReadInteger("t", "n", 0), 0) << "nothing reaches the file before the end";
        ini.Revert();
    });
#ifndef _WIN32
    struct stat after {};
    ::stat(path.c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
#endif
    EXPECT_EQ(ReadBytes(path), "[s]\r\nk=old\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);

    fs::permissions(path, fs::perms::owner_read);
    ini.Update([&] { ini.WriteString("S", "K", "old"); });  // the same value, named in other letter case
    EXPECT_THROW(ini.Update([&] { ini.WriteString("s", "k", "new"); }), ini::Error);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);

    ini.Update([&] {
        ini.WriteString("s", "k", "new");
        ini.WriteInteger("t", "n", 5);
    });
    EXPECT_EQ(ReadBytes(path), "[s]\r\nk=new\r\n[t]\r\nn=5\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);

    // An update that fails halfway leaves the file as it was.
    EXPECT_THROW(ini.Update([&] {
        ini.WriteString("s", "k", "lost");
        throw std::runtime_error("cut short");
    }),
                 std::runtime_error);
    EXPECT_EQ(ReadBytes(path), "[s]\r\nk=new\r\n[t]\r\nn=5\r\n");
}

// Many writes in one update work on the lines split once: they must leave
// the file as the same writes do one update at a time, each on the file as
// read anew, and after each write every read inside the update must agree
// with a fresh read of that other file. The writes replace values by longer and shorter ones before
// later sections, add keys to an earlier section, add a section and write
// into it, and add or change a key line so that it reads as a header ("[k=]").
struct ManyWritesCase {
    const char* name;
    std::string file;
};

void PrintTo(const ManyWritesCase& c, std::ostream* os) { *os << c.name; }

class IniManyWritesTest : public testing::TestWithParam<ManyWritesCase> {};

TEST_P(IniManyWritesTest, AgreeWithOneUpdateEach) {
    struct Write {
        std::string section, key, value;
    };
    const Write writes[] = {
        {"2", "Time", "20000"}, {"1", "Name", "a much longer name than before"}, {"1", "Name", "s"},
        {"3", "Name", "c"},     {"New", "k", "v"},     {"new", "j", "w"},     {"1", "Extra", "e"},
        {"2", "[k", "]"},       {"2", "after", "x"},   {"3", "Time", "33"},   {"1", "Time", ""},
        {"2", "[j", "]"},       {"2", "Time", "22"},
    };
    const std::pair<std::string, std::string> probes[] = {
        {"1", "Name"}, {"1", "Time"}, {"1", "Extra"}, {"2", "Name"}, {"2", "Time"}, {"2", "after"},
        {"3", "Name"}, {"3", "Time"}, {"New", "k"},   {"new", "j"},  {"k=", "after"}, {"j=", "Time"},
    };
    TempFolder folder;
    const fs::path together = folder / "together.ini";
    const fs::path apart = folder / "apart.ini";
    WriteBytes(together, GetParam().file);
    WriteBytes(apart, GetParam().file);

    ini::TIniFile ini(together.string());
    ini.Update([&] {
        for (const Write& w : writes) {
            ini.WriteString(w.section, w.key, w.value);
            const ini::TIniFile one(apart.string());
            ini::TIniFile(apart.string()).WriteString(w.section, w.key, w.value);
            for (const auto& [section, key] : probes) {
                EXPECT_EQ(ini.ReadString(section, key, "-"), one.ReadString(section, key, "-"))
                    << section << "/" << key << " after writing " << w.section << "/" << w.key;
            }
        }
    });
    EXPECT_EQ(ReadBytes(together), ReadBytes(apart));
}

INSTANTIATE_TEST_SUITE_P(Ini, IniManyWritesTest,
                         testing::Values(
                             ManyWritesCase{"crlf_without_last_line_end",
                                            "[1]\r\nName=a\r\nTime=1\r\n[2]\r\nName=b\r\n[j=x\r\nTime=2\r\n\r\n"
                                            "[3]\r\nTime=3"},
                             ManyWritesCase{"lf_with_duplicate_section", "[1]\nName=a\n[2]\nTime=2\n[1]\nName=dup\n"},
                             ManyWritesCase{"cr_only", "[2]\rk=v\r[1]\rName=x"},
                             ManyWritesCase{"empty", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// Another program holds the file's lock and does not let it go: the write
// error after a short wait, never a hang, and the file as it was. The lock is
// flock() here; the Windows lock has its own tests.
#ifndef _WIN32
TEST(IniUpdate, LockNotHadInTimeIsTheWriteError) {
    TempFolder folder;
    const fs::path path = folder / "settings.ini";
    WriteBytes(path, "[s]\r\nk=old\r\n");
    const int holder = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    try {
        ini::TIniFile(path.string()).WriteString("s", "k", "new");
        ADD_FAILURE() << "the write went through";
    } catch (const ini::Error& error) {
        EXPECT_EQ(std::string(error.what()), path.string() + " に書き込めません");
    }
    ::close(holder);
    EXPECT_EQ(ReadBytes(path), "[s]\r\nk=old\r\n");
    ini::TIniFile(path.string()).WriteString("s", "k", "new");
    EXPECT_EQ(ReadBytes(path), "[s]\r\nk=new\r\n");
}

// The caller's task runs again and again while the other program holds the
// lock (the game paints its window there): the update goes through once the
// lock is let go, and what the task throws ends the update with nothing written.
TEST(IniUpdate, TaskRunsWhileTheLockIsHeld) {
    TempFolder folder;
    const fs::path path = folder / "settings.ini";
    WriteBytes(path, "[s]\r\nk=old\r\n");
    int holder = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    int runs = 0;
    ini::TIniFile(path.string(), [&] {
        if (++runs == 3) ::close(holder);
    }).WriteString("s", "k", "new");
    EXPECT_EQ(runs, 3) << "the task ran on after the lock was had, or not at all";
    EXPECT_EQ(ReadBytes(path), "[s]\r\nk=new\r\n");

    struct Ending {};
    holder = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    EXPECT_THROW(ini::TIniFile(path.string(), [] { throw Ending{}; }).WriteString("s", "k", "newer"), Ending);
    ::close(holder);
    EXPECT_EQ(ReadBytes(path), "[s]\r\nk=new\r\n");
}
#endif

// A file that Notepad saved as "Unicode": UTF-16LE after its byte order mark.
// It is read and written as such, and every other character of it stays,
// even those that code page 932 lacks; a file that is not valid UTF-16LE is
// read as no file and never rewritten.
std::string Utf16(const std::u16string& text) {
    std::string bytes = "\xFF\xFE";
    for (const char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

TEST(IniUtf16, ReadAndWrittenAsUtf16) {
    TempFolder folder;
    const fs::path path = folder / "settings.ini";
    WriteBytes(path, Utf16(u"; \u00E9t\u00E9 \U0001F600 \uFFFD\r\n[1]\r\nName = \"\u307C\u304F\"\r\nTime=3000\r\n"));
    ini::TIniFile ini(path.string());
    EXPECT_EQ(ini.ReadString("1", "name", "-"), "ぼく");
    EXPECT_EQ(ini.ReadInteger("1", "Time", 0), 3000);

    ini.WriteString("1", "Name", "たろう");
    ini.WriteInteger("Check", "Num", -7);
    EXPECT_EQ(ReadBytes(path), Utf16(u"; \u00E9t\u00E9 \U0001F600 \uFFFD\r\n[1]\r\nName =\u305F\u308D\u3046\r\nTime=3000\r\n"
                                     u"[Check]\r\nNum=-7\r\n"));
    EXPECT_EQ(ini.ReadString("1", "Name", "-"), "たろう");

    // Half a character at the end, and a lone half of a surrogate pair.
    for (const std::string& broken : {Utf16(u"[1]\r\nName=x\r\n") + "\x41", Utf16(u"[1]\r\nName=\xD800\r\n"),
                                      Utf16(u"[1]\r\nName=\xDC00\r\n")}) {
        WriteBytes(path, broken);
        EXPECT_EQ(ini.ReadString("1", "Name", "-"), "-");
        EXPECT_THROW(ini.WriteString("1", "Name", "y"), ini::Error);
        EXPECT_EQ(ReadBytes(path), broken);
    }
}

// ASCII passes both ways byte for byte, backslash and tilde included, and
// mixed text still converts around it.
TEST(Cp932, AsciiPassesUnchangedAndJapaneseConverts) {
    std::string ascii;
    for (int c = 1; c < 0x80; ++c) ascii.push_back(static_cast<char>(c));
    EXPECT_EQ(ini::Utf8ToCp932(ascii), ascii);
    EXPECT_EQ(ini::Cp932ToUtf8(ascii), ascii);
    EXPECT_EQ(ini::Utf8ToCp932("\\~パ"), "\\~\x83\x70");
    EXPECT_EQ(ini::Cp932ToUtf8("\\~\x83\x70"), "\\~パ");
}

#ifndef _WIN32
// The game reads its background number at the start, all ASCII: that must not
// load iconv's conversion module, which only a Japanese text needs. Run in a
// fresh process, since another test may have loaded the module already.
TEST(Cp932, AsciiLoadsNoConversionModule) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto loaded = [] {
        std::ifstream maps("/proc/self/maps");
        const std::string all{std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>()};
        return all.find("CP932.so") != std::string::npos;
    };
    EXPECT_EXIT(
        {
            ini::Cp932ToUtf8("[BackGround]\r\nNo=3\r\n");
            ini::Utf8ToCp932("BackGround");
            const bool early = loaded();
            ini::Cp932ToUtf8("\x83\x70");
            std::exit(!early && loaded() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
