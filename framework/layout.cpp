#include "framework/layout.h"


namespace fw {

TPoint CentredTopLeft(int width, int height, const TRect& workArea) {
    return {workArea.Left + (workArea.Width() - width) / 2, workArea.Top + (workArea.Height() - height) / 2};
}

int FittedStretch(int width, int stretch, const std::function<int(int stretch)>& measure) {
    const int advance = measure(stretch);
    if (advance <= width || advance == 0) return stretch;
    // The widest stretch at which the caption fits. A font's width does not
    // follow the stretch in proportion (hinting rounds each glyph's advance),
    // so the stretch is searched for rather than worked out.
    int fits = kNarrowestStretch;
    if (measure(fits) > width) return fits;
    int tooWide = stretch;
    while (tooWide - fits > 1) {
        const int middle = fits + (tooWide - fits) / 2;
        (measure(middle) <= width ? fits : tooWide) = middle;
    }
    return fits;
}

}  // namespace fw
