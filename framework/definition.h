#pragma once
// Windows described as data: the form, its controls in painting order and its
// menu tree, with events named by the handler they go to. The form layer
// builds a window from such a definition and binds the handlers by name; the
// tests read the same data to check what was built.
#include "canvas/graphics.h"

#include <cstdint>
#include <span>
#include <vector>

namespace fw {

constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

// The family named in every definition. It is a Windows font; where it is
// missing, an installed Japanese proportional Gothic stands in for it.
inline constexpr const char* kDefaultFontFace = "ＭＳ Ｐゴシック";

// Heights follow the Windows convention: a negative height is the character
// height in pixels without internal leading. 0 takes the form's font.
struct TFontDef {
    int Height = 0;
    bool Bold = false;
    canvas::TColor Color = canvas::clWindowText;
};

enum class TControlKind {
    Image,   // a picture with a canvas, filling its parent when AlignClient
    Label,   // takes the size of its caption, keeping its top-left corner;
             // a line feed in the caption breaks its line
    Button,  // a push button, a window of its own above images and labels
    Panel,   // a bevelled frame that holds the controls naming it as parent
    Icon,    // the program's icon, scaled into its rectangle
    Edit,    // a field of one line of text, with the input methods of the
             // system, so that names can be typed in kana and kanji
};

struct TControlDef {
    const char* Name;
    TControlKind Kind;
    int Left;
    int Top;
    int Width;
    int Height;
    const char* Caption = "";
    TFontDef Font{};
    // The background; ignored where Transparent.
    canvas::TColor Color = canvas::clWhite;
    bool Transparent = true;
    bool Visible = true;
    // Place in the tab order, -1 for none.
    int TabOrder = -1;
    bool AlignClient = false;
    // The handler of a click, by name; nullptr for none.
    const char* OnClick = nullptr;
    // A button that closes a modal form with this result.
    int ModalResult = mrNone;
    // The button that Enter presses wherever the focus is.
    bool Default = false;
    // The button that Escape presses.
    bool Cancel = false;
    // The most UTF-16 units an edit field holds; 0 for no limit.
    int MaxLength = 0;
    // The panel the control lies on, by name; nullptr for the form itself.
    const char* Parent = nullptr;
};

// One item of the menu tree, depth first: Depth 0 stands on the menu bar, an
// item is a drop-down or submenu when the next item is one level deeper, and
// an item without children runs its handler.
struct TMenuItemDef {
    const char* Name;
    const char* Caption;
    int Depth;
    const char* OnClick = nullptr;
};

enum class TBorderStyle {
    ToolWindow,  // small caption, close box only, fixed size
    Dialog,      // dialog frame, close box only, fixed size, no icon
};

struct TFormDef {
    const char* Name;
    const char* Caption;
    TBorderStyle Border;
    int ClientWidth;
    int ClientHeight;
    // Where the outer window's top-left corner first stands, unless Centered.
    int Left;
    int Top;
    bool Centered;
    canvas::TColor Color;
    TFontDef Font;
    bool ShowIcon;
    std::span<const TControlDef> Controls;
    std::span<const TMenuItemDef> Menu;
    // The creation handler by name, run once the window is built; nullptr for none.
    const char* OnCreate = nullptr;
};

// The rules of reading a definition, the same for every toolkit: the form
// layer's builder (builder.cpp) walks the definition through these.

// The font a control is drawn in: its own, or the form's where it names none.
const TFontDef& InheritedFont(const TControlDef& control, const TFormDef& form);

// The controls that take part in the tab order, in that order; controls of
// one place keep their definition order.
std::vector<const TControlDef*> TabOrder(const TFormDef& form);

// One item of the menu tree as a toolkit builds it: the drop-down or submenu
// it lies in (an index into the same list, -1 for the menu bar), and whether
// it opens one of its own instead of running a handler.
struct TMenuNode {
    const TMenuItemDef* Item;
    int Parent;
    bool HasChildren;
};
std::vector<TMenuNode> MenuTree(std::span<const TMenuItemDef> menu);

}  // namespace fw
