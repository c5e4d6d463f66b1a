#pragma once
// Where windows stand and how wide a caption may run: the rules both
// toolkits follow, so that a box opens in the same place and a label keeps
// its designed width on either.
#include "canvas/graphics.h"

#include <functional>

namespace fw {

struct TPoint {
    int X = 0;
    int Y = 0;
    bool operator==(const TPoint&) const = default;
};

// The top-left corner that puts a window of |width| × |height| (its frame
// included) in the middle of |workArea|, the part of the screen that no
// panel covers.
TPoint CentredTopLeft(int width, int height, const TRect& workArea);

// The narrowest a caption's font is made, in percent of its normal width.
constexpr int kNarrowestStretch = 50;

// The window definitions give each caption the width it takes in the Windows
// font. A stand-in font may run wider; it is then narrowed just enough that
// the caption keeps |width|, so that a label still clears the buttons beside
// it. |measure| gives the caption's width in the font narrowed to a stretch
// (percent); |stretch| is where the font stands now. Returns the stretch to
// use: |stretch| itself where the caption fits, else the widest stretch at
// which it does, and kNarrowestStretch where none does.
int FittedStretch(int width, int stretch, const std::function<int(int stretch)>& measure);

// The width a label's caption must keep: the designed one for the caption of
// the definition, its parent's for a caption set later (a score, a time).
constexpr int LabelWidthToKeep(bool designedCaption, int designedWidth, int parentWidth) {
    return designedCaption ? designedWidth : parentWidth;
}

}  // namespace fw
