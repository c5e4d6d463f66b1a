#include "framework/layout.h"

#include <algorithm>

namespace fw {

TPoint CentredTopLeft(int width, int height, const TRect& workArea) {
    return {workArea.Left + (workArea.Width() - width) / 2, workArea.Top + (workArea.Height() - height) / 2};
}

int FittedStretch(int width, int stretch, const std::function<int(int stretch)>& measure) {
    const int advance = measure(stretch);
    if (advance <= width || advance == 0) return stretch;
    int fitted = std::max(kNarrowestStretch, width * stretch / advance);
    // Hinting rounds each glyph's advance, so the proportional guess may still
    // be a pixel too wide.
    while (fitted > kNarrowestStretch && measure(fitted) > width) --fitted;
    return fitted;
}

}  // namespace fw
