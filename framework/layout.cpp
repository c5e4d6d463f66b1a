#include "framework/layout.h"

#include <algorithm>

namespace fw {

TPoint CentredTopLeft(int width, int height, const TRect& workArea) {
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

}  // namespace fw
