// Our INI engine beside Windows' own profile functions: each case starts two
// files with the same bytes, makes the same call through ini::TIniFile and
// through GetPrivateProfileStringA or WritePrivateProfileStringA, and compares
// the value read or the file's bytes afterwards. A case where the two are
// known to differ names the reason; it then checks that they still differ, so
// that a reason that no longer holds shows up.
//
// The profile functions take code page 932 only where the process's ANSI code
// page is 932, so this test runs under a Japanese locale.
#include "ini/cp932.h"
#include "ini/inifile.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Chooses which pair of calls a case makes, and so what is compared: the value returned by a read,
// or the whole file after a write.
enum class Call { Read, Write };

// One row of the table, filled by position, so the order of the fields matters. A row that leaves
// out the last field expects both engines to agree.
struct ProfileCase {
    const char* name;
    // No value and an empty string are different starts: the first creates neither file, the
    // second creates two files of zero bytes.
    std::optional<std::string> file;  // the bytes both files start with; nothing: no file
    Call call;
    std::string section;              // UTF-8, as the program passes it
    std::string key;
    std::string argument;             // the default of a read, the value of a write
    const char* difference = nullptr;  // why the two are known to differ
};

// GoogleTest finds this by argument lookup and shows the case's name in its messages instead of a
// dump of the struct.
void PrintTo(const ProfileCase& c, std::ostream* os) { *os << c.name; }

// Longer than the 2047 bytes that fit the read buffer beside its terminator. It must stay above
// the table, whose initialisation uses it.
const std::string kLong(3000, 'a');

// File bytes are CP932 in escapes, while names and arguments are UTF-8. The double-byte cases pick
// telling trail bytes: ア is 83 41 and ヂ is 83 61, which folding the case of single bytes would
// make equal, and the second byte of ゾ is 5D, the code of "]". In cut_drops_half_character, 2046
// letters and a two-byte character make 2048 bytes, so a cut at 2047 falls inside the character.
// Rows with a NUL need the s suffix, or the text would end there.
const ProfileCase kCases[] = {
    // Reading.
    {"names_ignore_case", "[Sec]\r\nKEY=v\r\n", Call::Read, "sEC", "key", "-"},
    {"blanks_around_key_and_value", "[s]\r\n\t key  =  v a \t\r\n", Call::Read, "s", "key", "-"},
    {"blanks_inside_section_brackets", "[ s ]\r\nk=v\r\n", Call::Read, "s", "k", "-"},
    {"double_quotes_keep_inner_blanks", "[s]\r\nk= \"  q  \" \r\n", Call::Read, "s", "k", "-"},
    {"single_quotes", "[s]\r\nk='x'\r\n", Call::Read, "s", "k", "-"},
    {"only_one_pair_of_quotes", "[s]\r\nk=\"\"x\"\"\r\n", Call::Read, "s", "k", "-"},
    {"mixed_quotes_stay", "[s]\r\nk=\"x'\r\n", Call::Read, "s", "k", "-"},
    {"lone_quote_stays", "[s]\r\nk=\"\r\n", Call::Read, "s", "k", "-"},
    {"equals_sign_inside_value", "[s]\r\nk=a=b\r\n", Call::Read, "s", "k", "-"},
    {"lf_line_ends", "[s]\nj=1\nk=v\n", Call::Read, "s", "k", "-"},
    {"cr_line_ends", "[s]\rk=v\r[t]\rk=w", Call::Read, "t", "k", "-"},
    {"last_line_without_line_end", "[s]\r\nk=v", Call::Read, "s", "k", "-"},
    {"empty_value_is_not_the_default", "[s]\r\nk=\r\n", Call::Read, "s", "k", "-"},
    {"missing_key_gives_default", "[s]\r\nj=1\r\n", Call::Read, "s", "k", "dflt"},
    {"key_of_another_section", "[a]\r\nk=1\r\n[b]\r\n", Call::Read, "b", "k", "dflt"},
    {"key_before_any_section", "k=1\r\n[s]\r\n", Call::Read, "s", "k", "dflt"},
    {"no_file_gives_default", std::nullopt, Call::Read, "s", "k", "dflt"},
    {"comment_line_is_no_key", "[s]\r\n;k=1\r\n", Call::Read, "s", "k", "dflt"},
    {"first_key_wins", "[s]\r\nk=1\r\nK=2\r\n", Call::Read, "s", "k", "-"},
    {"first_section_wins", "[s]\r\nk=1\r\n[S]\r\nk=2\r\n", Call::Read, "s", "k", "-"},
    {"later_duplicate_section_unseen", "[s]\r\nk=1\r\n[S]\r\nj=2\r\n", Call::Read, "s", "j", "dflt"},
    {"cp932_value", "[1]\r\nName=\x83\x70\x83\x70\r\n", Call::Read, "1", "Name", "-"},
    {"cp932_trail_bytes_not_folded", "[\x83\x41]\r\nk=v\r\n", Call::Read, "ヂ", "k", "dflt"},
    {"cp932_names_match", "[\x83\x41]\r\nk=v\r\n", Call::Read, "ア", "k", "dflt"},
    {"cp932_bracket_byte_inside_section_name", "[\x83\x5D]\r\nk=v\r\n", Call::Read, "ゾ", "k", "dflt"},
    {"value_cut_at_2047_bytes", "[s]\r\nk=" + kLong + "\r\n", Call::Read, "s", "k", "-"},
    {"cut_drops_half_character", "[s]\r\nk=" + kLong.substr(0, 2046) + "\x82\xA0\r\n", Call::Read, "s", "k", "-",
     "Wine cuts inside the double-byte character and leaves a NUL byte in its place, counted in the length; ours "
     "stops before the character, so that neither half a character nor a NUL reaches a name"},
    {"integer_text", "[1]\r\nTime=0xBB8\r\n", Call::Read, "1", "Time", "-"},
    {"nul_ends_value", "[3]\r\nName=\0\x83\x70\x83\x70\r\n"s, Call::Read, "3", "Name", "-"},
    {"blanks_before_nul_stay", "[s]\r\nk= ab \0cd \r\n"s, Call::Read, "s", "k", "-"},
    {"quotes_looked_for_before_nul", "[s]\r\nk=\"ab\0cd\"\r\n"s, Call::Read, "s", "k", "-"},

    // Writing.
    {"write_creates_file", std::nullopt, Call::Write, "s", "k", "v"},
    {"new_section_at_end", "[a]\r\nx=1\r\n", Call::Write, "b", "k", "v"},
    {"new_section_after_unfinished_line", "[a]\r\nx=1", Call::Write, "b", "k", "v"},
    {"new_key_at_end_of_its_section", "[a]\r\nx=1\r\n[b]\r\ny=2\r\n", Call::Write, "A", "k", "v"},
    {"new_key_before_blank_line", "[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n", Call::Write, "A", "k", "v",
     "Wine writes the whole file back from what it parsed and leaves the blank line out; ours adds the key's "
     "line and keeps every other byte"},
    {"new_key_under_lone_header", "[a]", Call::Write, "a", "k", "v"},
    {"replace_in_place", "[a]\r\nx=1\r\ny=2\r\n", Call::Write, "a", "x", "9"},
    {"replace_keeps_key_spelling", "[a]\r\nX=1\r\n", Call::Write, "a", "x", "9"},
    {"replace_with_blanks_around_equals", "[a]\r\nx = 1\r\n", Call::Write, "a", "x", "9",
     "Wine writes the key's line anew without the blanks (\"x=9\"); ours keeps every byte before the \"=\" "
     "(\"x =9\"), which reads back the same"},
    {"replace_in_first_duplicate", "[a]\r\nk=1\r\n[A]\r\nk=2\r\n", Call::Write, "a", "k", "3"},
    {"lf_file_gains_crlf_line", "[a]\nx=1\n", Call::Write, "a", "y", "2",
     "Wine writes the whole file back with CRLF line ends; ours adds a CRLF line and leaves the other lines "
     "with their LF, which read back the same"},
    {"comment_kept", "; note\r\n[a]\r\nx=1\r\n", Call::Write, "a", "x", "2"},
    {"empty_value", "", Call::Write, "s", "k", ""},
    {"blanks_written_unchanged", "", Call::Write, "s", "k", " v ",
     "Wine drops the blanks in front of a value it writes; ours writes values unchanged. The score board writes "
     "no such value, and a value read back loses its blanks either way"},
    {"value_in_cp932", "", Call::Write, "1", "Name", "ぼく"},
    {"integer_in_decimal", "[1]\r\nTime=0xBB8\r\n", Call::Write, "1", "Time", "3056"},
};

// Binary mode matters: text mode would turn CRLF into LF and hide differences in line ends. A file
// that cannot be opened gives an empty string, as an empty file does.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// GoogleTest constructs a new fixture for each case, so each has a folder object of its own.
class ProfileCompareTest : public testing::TestWithParam<ProfileCase> {
protected:
    testsupport::TempFolder folder_{"profile"};
};

// Runs one row: sets up both files, makes the call through each engine, brings both results to
// CP932 bytes in mine and platform, and compares them according to the row's difference.
TEST_P(ProfileCompareTest, AgreesWithTheProfileFunctions) {
    const ProfileCase& c = GetParam();
    // The assertion ends the case before any file is made, since under another code page the
    // platform would read the same bytes as other characters.
    ASSERT_EQ(::GetACP(), 932u) << "run under a Japanese locale, e.g. LANG=ja_JP.UTF-8";
    // The folder in the path is needed: the profile functions look for a bare file name in the
    // Windows folder.
    const fs::path ours = folder_ / "ours.ini";
    const fs::path theirs = folder_ / "theirs.ini";
    // Each stream is a temporary, closed at the end of its statement, so the bytes are on file
    // before either engine opens it.
    if (c.file) {
        std::ofstream(ours, std::ios::binary) << *c.file;
        std::ofstream(theirs, std::ios::binary) << *c.file;
    }
    // These copies are for the platform's calls only; TIniFile gets the UTF-8 originals.
    const std::string section = ini::Utf8ToCp932(c.section);
    const std::string key = ini::Utf8ToCp932(c.key);
    const std::string argument = ini::Utf8ToCp932(c.argument);

    std::string mine;
    std::string platform;
    if (c.call == Call::Read) {
        // The value comes back as UTF-8 and is turned into CP932, so that it can be compared byte
        // for byte with the platform's.
        mine = ini::Utf8ToCp932(ini::TIniFile(ours.string()).ReadString(c.section, c.key, c.argument));
        // Room for 2047 bytes and the terminator, the limit that the two cases with long values
        // test.
        char buffer[2048];
        const DWORD n = ::GetPrivateProfileStringA(section.c_str(), key.c_str(), argument.c_str(), buffer,
                                                   sizeof buffer, theirs.string().c_str());
        // The count leaves out the terminator; assigning by count keeps a NUL that the platform
        // counted as part of the value, where a C string would end early.
        platform.assign(buffer, n);
    } else {
        // The temporary TIniFile is gone at the end of this statement, so nothing of ours still
        // has the file in hand when its bytes are read below.
        ini::TIniFile(ours.string()).WriteString(c.section, c.key, c.argument);
        ASSERT_TRUE(::WritePrivateProfileStringA(section.c_str(), key.c_str(), argument.c_str(),
                                                 theirs.string().c_str()));
        // Windows may keep the file in a cache until it is told to write it.
        ::WritePrivateProfileStringA(nullptr, nullptr, nullptr, theirs.string().c_str());
        // Whole files are compared, so a change to a line the call did not name counts as well.
        mine = ReadBytes(ours);
        platform = ReadBytes(theirs);
    }
    if (c.difference == nullptr) {
        EXPECT_EQ(mine, platform);
    } else {
        // Equality is the failure here: a row whose reason no longer holds has to lose its reason
        // and join the rows that agree.
        EXPECT_NE(mine, platform) << "no longer differs: " << c.difference;
        // The log shows both, so that a change in how they differ is seen too.
        std::cout << "[ DIFFERS  ] " << c.name << ": ours " << testing::PrintToString(mine) << ", platform's "
                  << testing::PrintToString(platform) << "\n";
    }
}

// The row's name becomes the end of the test's name, as in
// Profile/ProfileCompareTest.AgreesWithTheProfileFunctions/first_key_wins. GoogleTest therefore
// needs the names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Profile, ProfileCompareTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
