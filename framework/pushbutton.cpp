/*
 * Turns a button's state into the face, border, text and focus frame to paint, without painting
 * anything itself. High contrast is decided first and answers in theme colour roles; otherwise the
 * fixed colours below apply. Either way a disabled button returns early, and pressed overrides
 * hot.
 */
#include "framework/pushbutton.h"

namespace fw {

namespace {

// The push button's colours, as canvas::TColor values (blue in the high byte).
constexpr canvas::TColor kFace = 0xE1E1E1;
constexpr canvas::TColor kBorder = 0xADADAD;
constexpr canvas::TColor kHotFace = 0xFBF1E5;
constexpr canvas::TColor kPressedFace = 0xF7E4CC;
constexpr canvas::TColor kPressedBorder = 0x995400;
// Read from the high byte down, this is blue D7, green 78, red 00.
constexpr canvas::TColor kAccent = 0xD77800;
constexpr canvas::TColor kDisabledFace = 0xCCCCCC;
constexpr canvas::TColor kDisabledBorder = 0xBFBFBF;
constexpr canvas::TColor kDisabledText = 0x838383;

TPushButtonLook HighContrastLook(const TPushButtonState& state) {
    using enum TThemeColor;
    if (state.Disabled) {
        return {.BorderWidth = 1, .ThemeFace = ButtonFace, .ThemeBorder = GrayText, .ThemeText = GrayText};
    }
    const bool emphasised = state.Default || state.Focused;
    TPushButtonLook look{.BorderWidth = emphasised ? 2 : 1,
                         .FocusFrame = state.Focused && state.KeyboardCues,
                         .ThemeFace = ButtonFace,
                         .ThemeBorder = emphasised || state.Hot ? Highlight : ButtonText,
                         .ThemeText = ButtonText};
    // The face takes the highlight, so the border moves to ButtonText to stay apart from it; width
    // and focus frame are kept.
    if (state.Pressed) {
        look.ThemeFace = Highlight;
        look.ThemeBorder = ButtonText;
        look.ThemeText = HighlightText;
    }
    return look;
}

}  // namespace

TPushButtonLook PushButtonLook(const TPushButtonState& state) {
    if (state.HighContrast) return HighContrastLook(state);
    if (state.Disabled) {
        return {.Face = kDisabledFace, .Border = kDisabledBorder, .BorderWidth = 1, .Text = kDisabledText};
    }
    const bool emphasised = state.Default || state.Focused;
    TPushButtonLook look{.Face = kFace,
                         .Border = emphasised ? kAccent : kBorder,
                         .BorderWidth = emphasised ? 2 : 1,
                         .Text = canvas::clWindowText,
                         .FocusFrame = state.Focused && state.KeyboardCues};
    // Tested before Hot, so a button that is both shows as pressed.
    if (state.Pressed) {
        look.Face = kPressedFace;
        look.Border = kPressedBorder;
    } else if (state.Hot) {
        look.Face = kHotFace;
        // Hovering borrows the accent but not the width: a button without emphasis keeps 1.
        look.Border = kAccent;
    }
    return look;
}

}  // namespace fw
