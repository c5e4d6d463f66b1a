#include "framework/layout.h"

#include "framework/keys.h"
#include "text/lines.h"
#include "text/utf.h"

#include <algorithm>

namespace fw {

TPoint CentredTopLeft(int width, int height, const canvas::TRect& workArea) {
    return {workArea.Left + (workArea.Width() - width) / 2, workArea.Top + (workArea.Height() - height) / 2};
}

int FittedStretch(int width, int stretch, const std::function<int(int stretch)>& measure) {
    const int advance = measure(stretch);
    if (advance <= width || advance == 0) return stretch;
    if (stretch <= kNarrowestStretch + 1) return kNarrowestStretch;
    // The widest stretch at which the caption fits. A font's width does not
    // follow the stretch in proportion (hinting rounds each glyph's advance),
    // so the stretch is searched for rather than worked out. Every stretch
    // measured loads a font of its own, which a player waits for at start-up:
    // the search starts from the proportional guess, which is right or a step
    // off for a real font, and widens its steps only when the guess is far out.
    int fits = kNarrowestStretch;
    int tooWide = stretch;
    const int guess = std::clamp(width * stretch / advance, kNarrowestStretch, stretch - 1);
    if (measure(guess) <= width) {
        fits = guess;
        // Steps of 1, 1, 2, 4...: the answer is most often a step or two above.
        for (int tries = 0, step = 1; fits + step < tooWide; step = ++tries < 2 ? 1 : step * 2) {
            if (measure(fits + step) > width) {
                tooWide = fits + step;
                break;
            }
            fits += step;
        }
    } else {
        tooWide = guess;
        for (int step = 1;; step *= 2) {
            if (tooWide == kNarrowestStretch) return kNarrowestStretch;
            const int tried = std::max(kNarrowestStretch, tooWide - step);
            if (measure(tried) <= width) {
                fits = tried;
                break;
            }
            tooWide = tried;
        }
    }
    while (tooWide - fits > 1) {
        const int middle = fits + (tooWide - fits) / 2;
        (measure(middle) <= width ? fits : tooWide) = middle;
    }
    return fits;
}

namespace {

// Kana, kanji and the full-width forms, between any two of which a line may break.
bool IsJapanese(char32_t point) { return point >= 0x2E80 && !IsBlank(point); }

void WrapLine(std::string_view line, int width, const std::function<int(std::string_view)>& measure,
              std::vector<std::string>& lines) {
    while (measure(line) > width) {
        // Where each character begins, and the character there.
        std::vector<std::size_t> starts;
        std::vector<char32_t> points;
        for (std::size_t at = 0; at < line.size();) {
            const text::TDecoded read = text::DecodeUtf8(line, at);
            starts.push_back(at);
            points.push_back(read.Point);
            at += read.Length;
        }
        starts.push_back(line.size());
        const std::size_t count = points.size();
        if (count < 2) break;
        // The most characters that fit, one at the least; the width grows
        // with every character, so it is searched for by halves.
        std::size_t fits = 1;
        std::size_t tooMany = count;
        while (tooMany - fits > 1) {
            const std::size_t middle = fits + (tooMany - fits) / 2;
            (measure(line.substr(0, starts[middle])) <= width ? fits : tooMany) = middle;
        }
        // The last place within them where the text allows a break; else
        // the line breaks where it is full.
        std::size_t breakAt = fits;
        for (std::size_t k = fits; k >= 1; --k) {
            const char32_t before = points[k - 1];
            const char32_t after = points[k];
            if (!IsBlank(after) && (IsBlank(before) || IsJapanese(before) || IsJapanese(after))) {
                breakAt = k;
                break;
            }
        }
        lines.emplace_back(line.substr(0, starts[breakAt]));
        line.remove_prefix(starts[breakAt]);
    }
    lines.emplace_back(line);
}

}  // namespace

std::vector<std::string> WrapLines(std::string_view text, int width,
                                   const std::function<int(std::string_view line)>& measure) {
    std::vector<std::string> lines;
    for (const std::string_view line : text::SplitLines(text)) WrapLine(line, width, measure, lines);
    return lines;
}

}  // namespace fw
