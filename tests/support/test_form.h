#pragma once
// The definition of a small form for a test of the form layer. Every such
// form has the face of the game's windows (the button face, the 12-pixel
// window text) and no menu, and most are boxes centred on the screen, so
// that a test names only what its form turns on.
#include "canvas/graphics.h"
#include "framework/definition.h"

#include <span>

namespace testsupport {

struct TestForm {
    const char* Name;
    const char* Caption;
    fw::TBorderStyle Border = fw::TBorderStyle::Dialog;
    int ClientWidth;
    int ClientHeight;
    // Where the outer window's top-left corner first stands, unless Centered.
    int Left = 0;
    int Top = 0;
    bool Centered = true;
    bool ShowIcon = false;
    std::span<const fw::TControlDef> Controls;

    constexpr fw::TFormDef Def() const {
        return {.Name = Name, .Caption = Caption, .Border = Border, .ClientWidth = ClientWidth,
                .ClientHeight = ClientHeight, .Left = Left, .Top = Top, .Centered = Centered,
                .Color = canvas::clBtnFace, .Font = {-12, false, canvas::clWindowText}, .ShowIcon = ShowIcon,
                .Controls = Controls, .Menu = {}};
    }
};

}  // namespace testsupport
