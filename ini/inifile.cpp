#include "ini/inifile.h"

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

std::optional<std::string_view> SectionNameOf(std::string_view text, Text kind) {
    text = Trim(text);
    if (text.empty() || text.front() != '[') return std::nullopt;
    // "ゾ" ends in the byte of "]", so the search steps over whole characters.
    for (std::size_t i = 1; i < text.size(); i += IsLeadByte(text[i], kind) ? 2 : 1) {
        if (text[i] == ']') return Trim(text.substr(1, i - 1));
    }
    return std::nullopt;
}

// Where |c| next stands in |text| at or after |from|; the text's size if nowhere.
std::size_t NextOf(std::string_view text, std::size_t from, char c) {
    const auto at = text.find(c, from);
    return at == std::string_view::npos ? text.size() : at;
}

// The text of a file split into lines once, each header with where its name
// stands, so that a look-up compares only headers and reads only the lines of
// its section, and a write edits the text and the lines in place: the work of
// an update grows with the file's size once, not once for every key the score
// board reads or writes.
class Document {
public:
    Document() = default;
    Document(std::string text, Text kind) : text_(std::move(text)), kind_(kind) {
        const std::string_view bytes = text_;
        // The next CR and LF are looked for apart, each with a fast search
        // over many bytes at once, and each again only once passed.
        std::size_t pos = 0;
        std::size_t cr = NextOf(bytes, pos, '\r');
        std::size_t lf = NextOf(bytes, pos, '\n');
        while (pos < bytes.size()) {
            if (cr < pos) cr = NextOf(bytes, pos, '\r');
            if (lf < pos) lf = NextOf(bytes, pos, '\n');
            const std::size_t end = std::min(cr, lf);
            lines_.push_back(MakeLine(pos, end));
            pos = end == bytes.size() ? end : end + (end == cr && lf == cr + 1 ? 2 : 1);
        }
    }

    const std::string& text() const { return text_; }
    Text kind() const { return kind_; }

    // The bytes after the key's "=" up to its line's end, if the key is there.
    std::optional<std::string_view> Value(std::string_view section, std::string_view key) const {
        const Lookup found = Find(section, key);
        if (!found.key) return std::nullopt;
        return std::string_view(text_).substr(found.equals + 1, lines_[*found.key].end - found.equals - 1);
    }

    // Sets the key to the value, every other byte untouched: in place, or as
    // a new line after the last line of its section that is not blank, or in
    // a new section at the end of the file. Where a section ends follows from
    // the lines themselves, so a key line that reads as a header ("[k=]")
    // keeps the lines true as well.
    void Set(std::string_view section, std::string_view key, std::string_view value) {
        const Lookup found = Find(section, key);
        const std::string keyLine = std::string(key).append("=").append(value).append("\r\n");
        if (found.key) {
            const std::size_t line = *found.key;
            const std::size_t from = found.equals + 1;
            const std::size_t length = Next(line) - from;
            text_.replace(from, length, keyLine, key.size() + 1);
            lines_[line] = MakeLine(lines_[line].begin, from + value.size());
            // A shorter value moves the lines after it back: the unsigned sum wraps.
            Shift(line + 1, value.size() + 2 - length);
        } else if (found.section) {
            const std::size_t line = found.lastFilled + 1;
            std::size_t at = Next(found.lastFilled);
            if (at == lines_[found.lastFilled].end) {
                // The last line of a file that ends without a line break.
                text_.insert(at, "\r\n");
                at += 2;
            }
            text_.insert(at, keyLine);
            Shift(line, keyLine.size());
            lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(line), MakeLine(at, at + keyLine.size() - 2));
        } else {
            if (!text_.empty() && text_.back() != '\n' && text_.back() != '\r') text_.append("\r\n");
            Append(std::string("[").append(section).append("]\r\n"));
            Append(keyLine);
        }
    }

private:
    // One line of the file: its text runs from |begin| to |end|, its line
    // break (CRLF, LF, CR or none at the end of the file) from |end| to
    // where the next line begins. A section's header, "[name]", also has
    // where in it the name stands, never at its first byte.
    struct Line {
        std::size_t begin;
        std::size_t end;
        std::uint32_t nameOffset = 0;
        std::uint32_t nameLength = 0;

        bool header() const { return nameOffset != 0; }
    };

    // Where a key and its value stand, found the way Windows finds them: the
    // first section of that name, and in it the first key of that name.
    struct Lookup {
        std::optional<std::size_t> section;  // index of the section's header line
        std::optional<std::size_t> key;      // index of the key's line
        std::size_t equals = 0;              // byte offset of the key's "=" in the text
        std::size_t lastFilled = 0;          // index of the section's last line that is not blank
    };

    Line MakeLine(std::size_t begin, std::size_t end) const {
        Line line{begin, end};
        const std::string_view text = std::string_view(text_).substr(begin, end - begin);
        if (const auto name = SectionNameOf(text, kind_)) {
            line.nameOffset = static_cast<std::uint32_t>(name->data() - text.data());
            line.nameLength = static_cast<std::uint32_t>(name->size());
        }
        return line;
    }

    std::size_t Next(std::size_t line) const {
        return line + 1 < lines_.size() ? lines_[line + 1].begin : text_.size();
    }

    std::string_view TextOf(std::size_t line) const {
        return std::string_view(text_).substr(lines_[line].begin, lines_[line].end - lines_[line].begin);
    }

    Lookup Find(std::string_view section, std::string_view key) const {
        Lookup found;
        const std::string folded = FoldCase(section, kind_);
        std::size_t i = 0;
        // Folding keeps a name's length, so most headers differ before any folding.
        for (; i < lines_.size() && !found.section; ++i) {
            const Line& line = lines_[i];
            if (line.header() && line.nameLength == folded.size() &&
                FoldCase(TextOf(i).substr(line.nameOffset, line.nameLength), kind_) == folded) {
                found.section = found.lastFilled = i;
            }
        }
        if (!found.section) return found;
        const std::string foldedKey = FoldCase(key, kind_);
        for (; i < lines_.size() && !lines_[i].header(); ++i) {
            const std::string_view text = TextOf(i);
            if (!Trim(text).empty()) found.lastFilled = i;
            const auto equals = text.find('=');
            if (!found.key && equals != std::string_view::npos &&
                FoldCase(Trim(text.substr(0, equals)), kind_) == foldedKey) {
                found.key = i;
                found.equals = lines_[i].begin + equals;
            }
        }
        return found;
    }

    // The lines from |first| on moved by |by| bytes.
    void Shift(std::size_t first, std::size_t by) {
        for (std::size_t i = first; i < lines_.size(); ++i) {
            lines_[i].begin += by;
            lines_[i].end += by;
        }
    }

    // A whole line, with its CRLF, added at the end of the text.
    void Append(const std::string& line) {
        const std::size_t at = text_.size();
        text_.append(line);
        lines_.push_back(MakeLine(at, at + line.size() - 2));
    }

    std::string text_;
    Text kind_ = Text::Cp932;
    std::vector<Line> lines_;
};

constexpr std::string_view kUtf16Mark = "\xFF\xFE";

// The file's content as the engine works on it.
struct Content {
    fileio::LoadedFile::State state = fileio::LoadedFile::State::Missing;
    Document document;
};

Content Decode(fileio::LoadedFile& file) {
    const bool utf16 = file.state == fileio::LoadedFile::State::Read && file.bytes.starts_with(kUtf16Mark);
    if (!utf16) return {file.state, Document(std::move(file.bytes), Text::Cp932)};
    auto utf8 = Utf16LeToUtf8(std::string_view(file.bytes).substr(kUtf16Mark.size()));
    // Rewriting a file we could not read would throw away what it holds.
    const auto state = utf8 ? file.state : fileio::LoadedFile::State::Unreadable;
    return {state, Document(std::move(utf8).value_or(std::string()), Text::Utf8)};
}

// The bytes of a UTF-16LE file; a code page 932 file's are its text.
std::string Utf16File(const Document& document) { return std::string(kUtf16Mark) + Utf8ToUtf16Le(document.text()); }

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

// The profile functions hand a value over as a C string, so a NUL byte in
// the file ends the value there. The blanks are trimmed first, from the whole
// line, and the quotes only looked for in what is left, as Windows does it.
std::string_view UpToNul(std::string_view text) { return text.substr(0, text.find('\0')); }

std::string ReadValue(const Document& document, const std::string& section, const std::string& key,
                      const std::string& defaultValue) {
    // A file that is missing or cannot be read holds no text, so every read
    // gives its default until a write of the same update.
    const Text kind = document.kind();
    const auto value = document.Value(ToText(section, kind), ToText(key, kind));
    if (!value) return defaultValue;
    return FromText(StripQuotes(UpToNul(Trim(*value))), kind);
}

}  // namespace

struct TIniFile::Held {
    Content content;
    // The text as read, kept from the first write of the update on, for
    // Revert() and to tell whether the update changed a byte.
    std::optional<std::string> asRead;
    fileio::FileLock lock;
};

TIniFile::TIniFile(std::string fileName, LockWait whileWaiting)
    : fileName_(std::move(fileName)), whileWaiting_(std::move(whileWaiting)) {}
TIniFile::~TIniFile() = default;
TIniFile::TIniFile(TIniFile&&) noexcept = default;
TIniFile& TIniFile::operator=(TIniFile&&) noexcept = default;

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
    if (held_) return ReadValue(held_->content.document, section, key, defaultValue);
    fileio::LoadedFile file = fileio::ReadFile(fileName_);
    return ReadValue(Decode(file).document, section, key, defaultValue);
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
    // The value must stay on its own line, whatever the player typed, and
    // ends at a NUL as the profile functions' C string does.
    std::string oneLine(UpToNul(value));
    std::erase_if(oneLine, [](char c) { return c == '\r' || c == '\n'; });
    if (!held_->asRead) held_->asRead = held_->content.document.text();
    Document& document = held_->content.document;
    const Text kind = document.kind();
    document.Set(ToText(section, kind), ToText(key, kind), ToText(oneLine, kind));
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
    RaiseWriteError(fileName_);
}

void TIniFile::Revert() {
    if (!held_ || !held_->asRead) return;
    Document& document = held_->content.document;
    document = Document(std::move(*held_->asRead), document.kind());
    held_->asRead.reset();
}

void TIniFile::CheckWritable() const {
    if (!held_) return;
    const auto state = held_->content.state;
    if (state == fileio::LoadedFile::State::Unreadable) RaiseWriteError(fileName_);
    fileio::CheckCanPut(fileName_, state == fileio::LoadedFile::State::Read);
}

void TIniFile::Hold() {
    fileio::LoadedFile file = fileio::LockAndRead(fileName_, whileWaiting_);
    auto held = std::make_unique<Held>();
    held->lock = std::move(file.lock);
    held->content = Decode(file);
    held_ = std::move(held);
}

bool TIniFile::Commit() {
    // The lock goes when |held| does, after the new content is in place.
    const std::unique_ptr<Held> held = std::move(held_);
    const Content& content = held->content;
    if (!held->asRead || content.document.text() == *held->asRead) return true;
    if (content.state == fileio::LoadedFile::State::Unreadable) RaiseWriteError(fileName_);
    const bool exists = content.state == fileio::LoadedFile::State::Read;
    const Document& document = content.document;
    const std::string bytes = document.kind() == Text::Utf8 ? Utf16File(document) : std::string();
    const std::string_view put = document.kind() == Text::Utf8 ? std::string_view(bytes) : document.text();
    return fileio::PutFile(fileName_, exists, put) == fileio::PutOutcome::Put;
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
