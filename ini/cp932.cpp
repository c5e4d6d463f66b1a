#include "ini/cp932.h"
#include "ini/error.h"
#include "text/utf.h"

#include <iconv.h>

#include <cerrno>

namespace ini {
namespace {

// One iconv descriptor per direction and call; conversions are rare (a handful
// per handler), so keeping it simple beats caching descriptors.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            throw Error(std::string("iconv cannot convert from ") + from + " to " + to);
        }
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts |in|; on a character it cannot take it calls |onBad| with the
    // position and the output so far, and resumes after the skipped bytes.
    template <typename OnBad>
    std::string Run(std::string_view in, OnBad onBad) {
        std::string out;
        char buffer[1024];
        char* src = const_cast<char*>(in.data());
        size_t left = in.size();
        while (left > 0) {
            char* dst = buffer;
            size_t room = sizeof buffer;
            const size_t rc = iconv(cd_, &src, &left, &dst, &room);
            out.append(buffer, static_cast<size_t>(dst - buffer));
            if (rc != static_cast<size_t>(-1)) break;
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL: a character that cannot be converted or is cut off.
            const size_t skip = onBad(std::string_view(src, left), out);
            src += skip;
            left -= skip;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        char* dst = buffer;
        size_t room = sizeof buffer;
        iconv(cd_, nullptr, nullptr, &dst, &room);
        out.append(buffer, static_cast<size_t>(dst - buffer));
        return out;
    }

private:
    iconv_t cd_;
};

// How many bytes of |rest| a character that cannot be converted takes.
size_t CharacterLength(std::string_view rest) { return text::DecodeUtf8(rest, 0).Length; }

// Code page 932 and UTF-8 agree on every byte below 0x80. Text made of those
// alone needs no converter, so the conversion module, a library of its own,
// is loaded only when a Japanese text is first converted rather than at the
// start, where the settings file's keys and numbers are all ASCII.
bool IsAscii(std::string_view s) {
    for (const char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

}  // namespace

std::string Utf8ToCp932(std::string_view utf8) {
    if (IsAscii(utf8)) return std::string(utf8);
    Converter c("CP932", "UTF-8");
    return c.Run(utf8, [](std::string_view rest, std::string& out) {
        out.push_back('?');
        return CharacterLength(rest);
    });
}

bool Cp932Holds(std::string_view utf8) {
    bool whole = true;
    Converter c("CP932", "UTF-8");
    c.Run(utf8, [&whole](std::string_view rest, std::string&) {
        whole = false;
        return CharacterLength(rest);
    });
    return whole;
}

std::string Cp932ToUtf8(std::string_view cp932) {
    if (IsAscii(cp932)) return std::string(cp932);
    Converter c("UTF-8", "CP932");
    return c.Run(cp932, [](std::string_view, std::string& out) {
        out.append("\xEF\xBF\xBD");
        return size_t{1};
    });
}

}  // namespace ini
