#include "ini/inifile.h"

#include "i18n/i18n.h"
#include "ini/cp932.h"
#include "ini/error.h"
#include "ini/file_io.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <vector>

namespace ini {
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

// The text the engine works on: the file's bytes in code page 932, or, for a
// UTF-16LE file, its text in UTF-8. In UTF-8 no byte of a character ever
// looks like ASCII, so only code page 932 needs stepping over characters.
enum class Text { Cp932, Utf8 };

// The first byte of a double-byte character in code page 932. Its second byte
// may fall in the ASCII range, so byte-wise text handling must step over it.
bool IsLeadByte(char c, Text kind = Text::Cp932) {
    const auto b = static_cast<unsigned char>(c);
    return kind == Text::Cp932 && ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC));
}

std::string FoldCase(std::string_view cp932, Text kind) {
    std::string out;
    out.reserve(cp932.size());
    for (std::size_t i = 0; i < cp932.size(); ++i) {
        const char c = cp932[i];
        if (IsLeadByte(c, kind) && i + 1 < cp932.size()) {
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

std::optional<std::string_view> SectionNameOf(std::string_view text, Text kind) {
    text = Trim(text);
    if (text.empty() || text.front() != '[') return std::nullopt;
    // "ゾ" ends in the byte of "]", so the search steps over whole characters.
    for (std::size_t i = 1; i < text.size(); i += IsLeadByte(text[i], kind) ? 2 : 1) {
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

Lookup Find(std::string_view bytes, std::string_view sectionCp932, std::string_view keyCp932, Text kind) {
    Lookup found;
    found.lines = SplitLines(bytes);
    const std::string section = FoldCase(sectionCp932, kind);
    const std::string key = FoldCase(keyCp932, kind);
    for (std::size_t i = 0; i < found.lines.size(); ++i) {
        const std::string_view text = bytes.substr(found.lines[i].begin, found.lines[i].end - found.lines[i].begin);
        const auto header = SectionNameOf(text, kind);
        if (!found.section) {
            if (header && FoldCase(*header, kind) == section) found.section = found.lastFilled = i;
            continue;
        }
        if (header) break;
        if (!Trim(text).empty()) found.lastFilled = i;
        const auto equals = text.find('=');
        if (!found.key && equals != std::string_view::npos && FoldCase(Trim(text.substr(0, equals)), kind) == key) {
            found.key = i;
            found.equals = found.lines[i].begin + equals;
        }
    }
    return found;
}

// The file's bytes with the key set to the value, everything else untouched.
std::string WithValue(const std::string& bytes, std::string_view section, std::string_view key,
                      std::string_view value, Text kind) {
    const Lookup found = Find(bytes, section, key, kind);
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

[[noreturn]] void CannotWrite(const std::string& path) {
    throw Error(FormatMessage(i18n::Tr("%s に書き込めません"), path));
}

constexpr std::string_view kUtf16Mark = "\xFF\xFE";

// The file's content as the engine works on it.
struct Content {
    fileio::LoadedFile::State state = fileio::LoadedFile::State::Missing;
    Text kind = Text::Cp932;
    std::string text;
};

Content Decode(fileio::LoadedFile& file) {
    Content content{file.state, Text::Cp932, std::move(file.bytes)};
    if (content.state == fileio::LoadedFile::State::Read && content.text.starts_with(kUtf16Mark)) {
        content.kind = Text::Utf8;
        auto utf8 = Utf16LeToUtf8(std::string_view(content.text).substr(kUtf16Mark.size()));
        // Rewriting a file we could not read would throw away what it holds.
        if (!utf8) content.state = fileio::LoadedFile::State::Unreadable;
        content.text = utf8.value_or(std::string());
    }
    return content;
}

std::string Encode(const Content& content) {
    if (content.kind == Text::Cp932) return content.text;
    return std::string(kUtf16Mark) + Utf8ToUtf16Le(content.text);
}

// A name or value of the program in the text of the file. The program passes
// its text through code page 932 in either case, as the ANSI profile
// functions convert it even for a Unicode file.
std::string ToText(const std::string& utf8, Text kind) {
    std::string cp932 = Utf8ToCp932(utf8);
    return kind == Text::Cp932 ? cp932 : Cp932ToUtf8(cp932);
}

std::string FromText(std::string_view value, Text kind) {
    if (kind == Text::Cp932) return Cp932ToUtf8(CapValue(value));
    return Cp932ToUtf8(CapValue(Utf8ToCp932(value)));
}

std::string ReadValue(const Content& content, const std::string& section, const std::string& key,
                      const std::string& defaultValue) {
    // A file that is missing or cannot be read holds no text, so every read
    // gives its default until a write of the same update.
    const std::string& text = content.text;
    const Lookup found = Find(text, ToText(section, content.kind), ToText(key, content.kind), content.kind);
    if (!found.key) return defaultValue;
    const Line& line = found.lines[*found.key];
    const std::string_view value(text.data() + found.equals + 1, line.end - found.equals - 1);
    return FromText(StripQuotes(Trim(value)), content.kind);
}

}  // namespace

struct TIniFile::Held {
    Content content;
    std::string textAsRead;
    fileio::FileLock lock;
};

TIniFile::TIniFile(std::string fileName, LockWait whileWaiting)
    : fileName_(std::move(fileName)), whileWaiting_(std::move(whileWaiting)) {}
TIniFile::~TIniFile() = default;
TIniFile::TIniFile(TIniFile&&) noexcept = default;
TIniFile& TIniFile::operator=(TIniFile&&) noexcept = default;

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
    if (held_) return ReadValue(held_->content, section, key, defaultValue);
    fileio::LoadedFile file = fileio::ReadFile(fileName_);
    return ReadValue(Decode(file), section, key, defaultValue);
}

std::int32_t TIniFile::ReadInteger(const std::string& section, const std::string& key,
                                   std::int32_t defaultValue) const {
    // The default text cannot be mistaken for a number, so a missing key and
    // a refused value end alike.
    return ParseIniInteger(ReadString(section, key, "")).value_or(defaultValue);
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    if (!held_) {
        Update([&] { WriteString(section, key, value); });
        return;
    }
    // The value must stay on its own line, whatever the player typed.
    std::string oneLine = value;
    std::erase_if(oneLine, [](char c) { return c == '\r' || c == '\n'; });
    Content& content = held_->content;
    content.text = WithValue(content.text, ToText(section, content.kind), ToText(key, content.kind),
                             ToText(oneLine, content.kind), content.kind);
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, std::int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void TIniFile::Update(const std::function<void()>& change) {
    if (held_) {
        change();
        return;
    }
    // Only another copy creating the missing file meanwhile starts a new
    // round; a hundred of them mean something keeps deleting and creating it.
    for (int round = 0; round < 100; ++round) {
        Hold();
        try {
            change();
        } catch (...) {
            held_.reset();
            throw;
        }
        if (Commit()) return;
    }
    CannotWrite(fileName_);
}

void TIniFile::Revert() {
    if (held_) held_->content.text = held_->textAsRead;
}

void TIniFile::CheckWritable() const {
    if (!held_) return;
    const auto state = held_->content.state;
    if (state == fileio::LoadedFile::State::Unreadable) CannotWrite(fileName_);
    fileio::CheckCanPut(fileName_, state == fileio::LoadedFile::State::Read);
}

void TIniFile::Hold() {
    fileio::LoadedFile file = fileio::LockAndRead(fileName_, whileWaiting_);
    auto held = std::make_unique<Held>();
    held->lock = std::move(file.lock);
    held->content = Decode(file);
    held->textAsRead = held->content.text;
    held_ = std::move(held);
}

bool TIniFile::Commit() {
    // The lock goes when |held| does, after the new content is in place.
    const std::unique_ptr<Held> held = std::move(held_);
    const Content& content = held->content;
    if (content.text == held->textAsRead) return true;
    if (content.state == fileio::LoadedFile::State::Unreadable) CannotWrite(fileName_);
    const bool exists = content.state == fileio::LoadedFile::State::Read;
    return fileio::PutFile(fileName_, exists, Encode(content)) == fileio::PutOutcome::Put;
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

}  // namespace ini
