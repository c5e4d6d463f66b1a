#pragma once
// The INI file of the settings: a Windows private-profile text file in code
// page 932, read and written the way GetPrivateProfileString and
// WritePrivateProfileString do it, so that a settings file written on
// Windows reads the same here and the other way round.
//
// Text inside the program is UTF-8; only the bytes on disk are code page 932.
// A file that begins with the UTF-16LE byte order mark (Notepad's "Unicode")
// is read and written as UTF-16LE instead, as the profile functions do.
//
// Outside Update() every call goes to the file at once and nothing is kept
// in memory between calls, so two objects on the same path never disagree.
// Inside Update() the calls work on the file's content read once under an
// exclusive lock, and the result is put in place as one write at the end:
// a change of several keys is all or nothing, and two copies of the game
// never interleave their changes.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ini {

// What the caller does while another copy holds the file's lock, for up to
// about two seconds: the game paints its window meanwhile. Whatever it throws
// ends the wait, and the update with it, writing nothing.
using LockWait = std::function<void()>;

class TIniFile {
public:
    explicit TIniFile(std::string fileName, LockWait whileWaiting = {});
    ~TIniFile();
    TIniFile(TIniFile&&) noexcept;
    TIniFile& operator=(TIniFile&&) noexcept;

    const std::string& FileName() const { return fileName_; }

    // Section and key names match without regard to ASCII letter case. A value
    // is read without its surrounding blanks and one pair of enclosing quotes,
    // up to a NUL byte in it, and at most its first 2047 bytes. A missing
    // file, section or key, or a file that cannot be read, gives the default.
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    // Any value that ParseIniInteger refuses gives the default.
    std::int32_t ReadInteger(const std::string& section, const std::string& key,
                             std::int32_t defaultValue) const;

    // Replaces the key's value in place, or adds the key at the end of its
    // section, or adds the section at the end of the file; every other byte
    // stays as it was. The value is written up to a NUL byte in it and
    // without line breaks. Outside Update() this is an update of its own. A write
    // that cannot be made raises ini::Error "<path> に書き込めません" and leaves
    // the file as it was.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, std::int32_t value);

    // Runs |change| on the file's content held in memory under the lock, then
    // puts the result in place, with one atomic replace, only if its bytes
    // differ from the file's: a change that changes nothing writes nothing.
    // When |change| throws, nothing is written. |change| may run more than
    // once (when another copy created the file meanwhile), so it must get
    // everything it needs from the file. A lock that cannot be had soon, or a
    // result that cannot be written, raises the write error. Inside a running
    // update this just runs |change|.
    void Update(const std::function<void()>& change);

    // Inside Update(): forgets the changes made so far, so that the update
    // writes nothing unless more changes follow.
    void Revert();

    // Inside Update(): raises the write error now unless a change could be
    // put in place when the update ends. Writes nothing.
    void CheckWritable() const;

private:
    struct Held;

    void Hold();
    bool Commit();

    std::string fileName_;
    LockWait whileWaiting_;
    std::unique_ptr<Held> held_;  // set while Update() runs
};

// A whole number in the signed 32-bit range: decimal, or hexadecimal after
// "0x", "0X" or "$", with an optional sign in front. Anything else gives nothing.
std::optional<std::int32_t> ParseIniInteger(std::string_view text);

}  // namespace ini
