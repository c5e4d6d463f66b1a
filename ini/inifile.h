#pragma once
// The INI file of the settings: a Windows private-profile text file in code
// page 932, read and written the way GetPrivateProfileString and
// WritePrivateProfileString do it, so that a settings file written on
// Windows reads the same here and the other way round.
//
// Text inside the program is UTF-8; only the bytes on disk are code page 932.
// Every call goes to the file at once and nothing is kept in memory between
// calls, so two objects on the same path never disagree.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fw {

class TIniFile {
public:
    explicit TIniFile(std::string fileName);

    const std::string& FileName() const { return fileName_; }

    // Section and key names match without regard to ASCII letter case. A value
    // is read without its surrounding blanks and one pair of enclosing quotes,
    // and at most its first 2047 bytes. A missing file, section or key, or a
    // file that cannot be read, gives the default.
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    // Any value that ParseIniInteger refuses gives the default.
    std::int32_t ReadInteger(const std::string& section, const std::string& key,
                             std::int32_t defaultValue) const;

    // Replaces the key's value in place, or adds the key at the end of its
    // section, or adds the section at the end of the file; every other byte
    // stays as it was. The file is replaced atomically. A write that cannot be
    // made raises fw::Error "<path> に書き込めません" and leaves the file as it was.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, std::int32_t value);

private:
    std::string fileName_;
};

// A whole number in the signed 32-bit range: decimal, or hexadecimal after
// "0x", "0X" or "$", with an optional sign in front. Anything else gives nothing.
std::optional<std::int32_t> ParseIniInteger(std::string_view text);

}  // namespace fw
