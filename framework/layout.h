#pragma once
// Where windows stand, how wide a caption may run and where a long line
// wraps: the rules both toolkits follow, so that a box opens in the same
// place, a label keeps its designed width and a box's text breaks at the
// same places on either.
#include "canvas/graphics.h"
#include "framework/geometry.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// The top-left corner that puts a window of |width| × |height| (its frame
// included) in the middle of |workArea|, the part of the screen that no
// panel covers.
TPoint CentredTopLeft(int width, int height, const canvas::TRect& workArea);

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

// Breaks |text| into lines at its line feeds, and every line that |measure|
// finds wider than |width| where the text allows a break: after a blank, or
// beside a Japanese character, and anywhere in a long run without one (a long
// name in letters). Blanks stay with the line they end; nothing is dropped
// but the line feeds. |measure| gives the width of a piece of one line.
std::vector<std::string> WrapLines(std::string_view text, int width,
                                   const std::function<int(std::string_view line)>& measure);

}  // namespace fw
