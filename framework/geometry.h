#pragma once
// A point and a size in pixels, beside canvas::TRect: where a window's corner
// goes and how much room a line of text takes, as the form layer and the
// toolkits trade them.

namespace fw {

struct TPoint {
    int X = 0;
    int Y = 0;
    bool operator==(const TPoint&) const = default;
};

struct TSize {
    int Width = 0;
    int Height = 0;
    bool operator==(const TSize&) const = default;
};

}  // namespace fw
