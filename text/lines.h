#pragma once
// A text of several lines, as a label shows it and the boxes wrap it: a line
// feed starts a new line.
#include <string_view>
#include <vector>

namespace text {

namespace detail {

template <class Char>
std::vector<std::basic_string_view<Char>> SplitLines(std::basic_string_view<Char> text) {
    std::vector<std::basic_string_view<Char>> lines;
    for (;;) {
        const std::size_t feed = text.find(Char('\n'));
        lines.push_back(text.substr(0, feed));
        if (feed == std::basic_string_view<Char>::npos) return lines;
        text.remove_prefix(feed + 1);
    }
}

}  // namespace detail

// The lines of |text| between its line feeds: n feeds give n + 1 lines, so an
// empty text is one empty line and a feed at the end starts an empty last one.
// The views look into |text|.
inline std::vector<std::string_view> SplitLines(std::string_view text) { return detail::SplitLines(text); }
inline std::vector<std::wstring_view> SplitLines(std::wstring_view text) { return detail::SplitLines(text); }

}  // namespace text
