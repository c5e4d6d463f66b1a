#pragma once
// How a push button that the program draws itself looks in each of its
// states: the flat push button of Windows 10 and 11, whose colours these are.
// The toolkit says which state a button is in and paints what this gives.
#include "framework/definition.h"

namespace fw {

struct TPushButtonState {
    // Held down, by the mouse or by Space.
    bool Pressed = false;
    // The pointer is over it.
    bool Hot = false;
    bool Focused = false;
    // Enter presses it wherever the focus is.
    bool Default = false;
    bool Disabled = false;
    // The player has used the keyboard in this window, or asked to see
    // keyboard cues always, so focus shows.
    bool KeyboardCues = false;
    // The player has turned on a high-contrast theme.
    bool HighContrast = false;
};

// A colour of the player's theme, which the toolkit looks up: under a
// high-contrast theme a button is drawn in the theme's colours alone.
enum class TThemeColor { None, ButtonFace, ButtonText, Highlight, HighlightText, GrayText };

struct TPushButtonLook {
    canvas::TColor Face = canvas::clNone;
    canvas::TColor Border = canvas::clNone;
    // In design pixels.
    int BorderWidth = 1;
    canvas::TColor Text = canvas::clNone;
    // A dotted frame kFocusFrameInset inside the button's edge.
    bool FocusFrame = false;
    // Under a high-contrast theme, the theme's colours in place of the three above.
    TThemeColor ThemeFace = TThemeColor::None;
    TThemeColor ThemeBorder = TThemeColor::None;
    TThemeColor ThemeText = TThemeColor::None;
};

// How far the focus frame stands inside the button's edge, in design pixels.
constexpr int kFocusFrameInset = 3;

// A button's look. A disabled button is grey whatever else holds; a pressed
// one shows that over the pointer; a default or focused one is framed in the
// accent colour, twice as thick. Under a high-contrast theme the same states
// take the theme's button, highlight and grey text colours.
TPushButtonLook PushButtonLook(const TPushButtonState& state);

}  // namespace fw
