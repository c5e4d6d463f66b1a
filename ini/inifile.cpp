#include "ini/inifile.h"

#include "ini/cp932.h"
#include "ini/error.h"

#ifdef _WIN32
#include "ini/file_io.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <limits>
#include <vector>

namespace fw {
namespace {

// GetPrivateProfileString reads into the caller's buffer; TIniFile's buffer
// holds 2048 bytes including the terminating zero.
constexpr std::size_t kMaxValueBytes = 2047;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The first byte of a double-byte character in code page 932. Its second byte
// may fall in the ASCII range, so byte-wise text handling must step over it.
bool IsLeadByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

std::string FoldCase(std::string_view cp932) {
    std::string out;
    out.reserve(cp932.size());
    for (std::size_t i = 0; i < cp932.size(); ++i) {
        const char c = cp932[i];
        if (IsLeadByte(c) && i + 1 < cp932.size()) {
            out += c;
            out += cp932[++i];
        } else {
            out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        }
    }
    return out;
}

// A value cut at the byte limit must not end in half a character.
std::string_view CapValue(std::string_view value) {
    if (value.size() <= kMaxValueBytes) return value;
    std::size_t end = 0;
    while (end < kMaxValueBytes) {
        const std::size_t step = IsLeadByte(value[end]) ? 2 : 1;
        if (end + step > kMaxValueBytes) break;
        end += step;
    }
    return value.substr(0, end);
}

std::string_view StripQuotes(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// One line of the file: its text runs from |begin| to |end|, its line break
// (CRLF, LF, CR or none at the end of the file) from |end| to |next|.
struct Line {
    std::size_t begin;
    std::size_t end;
    std::size_t next;
};

std::vector<Line> SplitLines(std::string_view bytes) {
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t end = std::min(bytes.find_first_of("\r\n", pos), bytes.size());
        std::size_t next = end;
        if (next < bytes.size()) {
            next += (bytes[next] == '\r' && next + 1 < bytes.size() && bytes[next + 1] == '\n') ? 2 : 1;
        }
        lines.push_back({pos, end, next});
        pos = next;
    }
    return lines;
}

std::optional<std::string_view> SectionNameOf(std::string_view text) {
    text = Trim(text);
    if (text.empty() || text.front() != '[') return std::nullopt;
    // "ゾ" ends in the byte of "]", so the search steps over whole characters.
    for (std::size_t i = 1; i < text.size(); i += IsLeadByte(text[i]) ? 2 : 1) {
        if (text[i] == ']') return Trim(text.substr(1, i - 1));
    }
    return std::nullopt;
}

// Where a key and its value stand in the file, found the way Windows finds
// them: the first section of that name, and in it the first key of that name.
struct Lookup {
    std::vector<Line> lines;
    std::optional<std::size_t> section;  // index of the section's header line
    std::optional<std::size_t> key;      // index of the key's line
    std::size_t equals = 0;              // byte offset of the key's "=" in the file
    std::size_t lastFilled = 0;          // index of the section's last line that is not blank
};

Lookup Find(std::string_view bytes, std::string_view sectionCp932, std::string_view keyCp932) {
    Lookup found;
    found.lines = SplitLines(bytes);
    const std::string section = FoldCase(sectionCp932);
    const std::string key = FoldCase(keyCp932);
    for (std::size_t i = 0; i < found.lines.size(); ++i) {
        const std::string_view text = bytes.substr(found.lines[i].begin, found.lines[i].end - found.lines[i].begin);
        const auto header = SectionNameOf(text);
        if (!found.section) {
            if (header && FoldCase(*header) == section) found.section = found.lastFilled = i;
            continue;
        }
        if (header) break;
        if (!Trim(text).empty()) found.lastFilled = i;
        const auto equals = text.find('=');
        if (!found.key && equals != std::string_view::npos && FoldCase(Trim(text.substr(0, equals))) == key) {
            found.key = i;
            found.equals = found.lines[i].begin + equals;
        }
    }
    return found;
}

// The bytes of the file, or nothing when it exists but cannot be read. A
// missing file reads as an empty one.
#ifdef _WIN32
std::optional<std::string> LoadBytes(const std::string& path) { return file_io::ReadWholeFile(path); }
#else
std::optional<std::string> LoadBytes(const std::string& path) {
    // Non-blocking, so that a named pipe in the file's place cannot hold the
    // game up before its window opens; only a regular file is read at all,
    // since a device would never end.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return std::string();
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    return bytes;
}
#endif

[[noreturn]] void CannotWrite(const std::string& path) {
    throw Error(FormatMessage("%s に書き込めません", path));
}

#ifdef _WIN32
void ReplaceFile(const std::string& path, std::string_view bytes) {
    if (!file_io::ReplaceWholeFile(path, bytes)) CannotWrite(path);
}
#else

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Writes the whole file anew through a temporary file beside it, so that a
// crash leaves either the old file or the new one, never half of each.
void ReplaceFile(const std::string& path, std::string_view bytes) {
    // A settings file that is a link to another place stays a link: the file
    // it points to is the one replaced.
    std::string target = path;
    std::error_code linkError;
    if (std::filesystem::is_symlink(path, linkError)) {
        target = std::filesystem::weakly_canonical(path, linkError).string();
        if (linkError) CannotWrite(path);
    }

    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    // The rename below would replace a read-only file without asking, and root
    // may write anything, so the read-only mark is checked here by hand.
    if (exists && (!S_ISREG(old.st_mode) || (old.st_mode & S_IWUSR) == 0 || ::access(target.c_str(), W_OK) != 0)) {
        CannotWrite(path);
    }

    std::string temp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = target + "." + std::to_string(::getpid()) + "." + std::to_string(attempt) + ".tmp";
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) CannotWrite(path);

    bool ok = WriteAll(fd, bytes);
    if (ok && exists) {
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
        // Only root can hand the file back to its owner; anyone else owns it already.
        [[maybe_unused]] const int owned = ::fchown(fd, old.st_uid, old.st_gid);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        CannotWrite(path);
    }

    // Make the rename itself survive a power loss.
    std::string folder = std::filesystem::path(target).parent_path().string();
    if (folder.empty()) folder = ".";
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}
#endif

// The file's bytes with the key set to the value, everything else untouched.
std::string WithValue(const std::string& bytes, std::string_view section, std::string_view key,
                      std::string_view value) {
    const Lookup found = Find(bytes, section, key);
    std::string out;
    if (found.key) {
        const Line& line = found.lines[*found.key];
        out.append(bytes, 0, found.equals + 1);
        out.append(value).append("\r\n");
        out.append(bytes, line.next);
    } else if (found.section) {
        const Line& line = found.lines[found.lastFilled];
        out.append(bytes, 0, line.next);
        if (line.next == line.end) out.append("\r\n");
        out.append(key).append("=").append(value).append("\r\n");
        out.append(bytes, line.next);
    } else {
        out = bytes;
        if (!out.empty() && out.back() != '\n' && out.back() != '\r') out.append("\r\n");
        out.append("[").append(section).append("]\r\n");
        out.append(key).append("=").append(value).append("\r\n");
    }
    return out;
}

}  // namespace

TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)) {}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
    const auto bytes = LoadBytes(fileName_);
    if (!bytes) return defaultValue;
    const Lookup found = Find(*bytes, Utf8ToCp932(section), Utf8ToCp932(key));
    if (!found.key) return defaultValue;
    const Line& line = found.lines[*found.key];
    const std::string_view value(bytes->data() + found.equals + 1, line.end - found.equals - 1);
    return Cp932ToUtf8(CapValue(StripQuotes(Trim(value))));
}

std::int32_t TIniFile::ReadInteger(const std::string& section, const std::string& key,
                                   std::int32_t defaultValue) const {
    // The default text cannot be mistaken for a number, so a missing key and
    // a refused value end alike.
    return ParseIniInteger(ReadString(section, key, "")).value_or(defaultValue);
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    const auto bytes = LoadBytes(fileName_);
    // Rewriting a file we could not read would throw away what it holds.
    if (!bytes) CannotWrite(fileName_);
    // The value must stay on its own line, whatever the player typed.
    std::string oneLine = value;
    std::erase_if(oneLine, [](char c) { return c == '\r' || c == '\n'; });
    ReplaceFile(fileName_, WithValue(*bytes, Utf8ToCp932(section), Utf8ToCp932(key), Utf8ToCp932(oneLine)));
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, std::int32_t value) {
    WriteString(section, key, std::to_string(value));
}

std::optional<std::int32_t> ParseIniInteger(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        text.remove_prefix(2);
    } else if (text.starts_with("$")) {
        base = 16;
        text.remove_prefix(1);
    }
    // An unsigned parse takes no sign of its own, so "0x-5" stays refused.
    std::uint64_t magnitude = 0;
    const auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (text.empty() || error != std::errc() || rest != text.data() + text.size()) return std::nullopt;
    const std::uint64_t limit = negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
    if (magnitude > limit) return std::nullopt;
    const auto value = static_cast<std::int64_t>(magnitude);
    return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace fw
