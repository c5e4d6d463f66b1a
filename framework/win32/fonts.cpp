// Text and sizes on Win32: the fonts of the definitions, text measured in
// them, pixels per inch and window rectangles.
#include "framework/win32/native.h"
#include "text/lines.h"

#include <algorithm>

namespace fw {
namespace win32 {

namespace {

// A width of 0 leaves the glyph width to the font mapper, which picks the face's normal
// proportions for the height.
HFONT CreateDefinitionFont(int height, int width, bool bold) {
    static const std::wstring face = Wide(kDefaultFontFace);
    return CreateFontW(height, width, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS,
                       face.c_str());
}

}  // namespace

// The caller owns the returned font and must delete it. A stretch other than 100 takes two passes:
// the font is made at normal width, measured, then made again at the scaled average width. With an
// average of 7 pixels and a stretch of 80, MulDiv rounds 5.6 to 6.
HFONT MakeFont(int height, bool bold, UINT dpi, int stretch) {
    HFONT normal = CreateDefinitionFont(Scale(height, dpi), 0, bold);
    if (stretch == 100) return normal;
    // A font is narrowed through its average glyph width, which the font
    // gives at its normal width.
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, normal);
    TEXTMETRICW metrics{};
    GetTextMetricsW(screen, &metrics);
    // GDI can't properly delete a font still selected into a device context, so the old one goes
    // back before DeleteObject.
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    DeleteObject(normal);
    // At least 1, because a width of 0 would ask for the normal width again.
    return CreateDefinitionFont(Scale(height, dpi), std::max(1, MulDiv(metrics.tmAveCharWidth, stretch, 100)), bold);
}

UINT DpiOf(HWND window) {
    // GetDpiForWindow came with Windows 10; older systems scale per screen.
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpiForWindow != nullptr && window != nullptr) {
        // A 0 means the window handle was not valid; the screen's value then serves, as it does
        // for a null window.
        if (const UINT dpi = getDpiForWindow(window); dpi != 0) return dpi;
    }
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

// The client's origin stays put and the frame grows around it, so left and top usually turn
// negative; callers take the size from the differences.
RECT OuterRect(const RECT& client, DWORD style, DWORD exStyle, bool menu, UINT dpi) {
    using AdjustForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    static const auto adjustForDpi = reinterpret_cast<AdjustForDpiFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    RECT outer = client;
    if (adjustForDpi != nullptr) {
        adjustForDpi(&outer, style, menu, exStyle, dpi);
    } else {
        AdjustWindowRectEx(&outer, style, menu, exStyle);
    }
    return outer;
}

SIZE TextSize(HFONT font, const std::wstring& text) {
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(screen, &metrics);
    SIZE size{0, 0};
    for (const std::wstring_view line : text::SplitLines(text)) {
        SIZE one{};
        // The length is passed because a view into the text has no terminator of its own.
        GetTextExtentPoint32W(screen, line.data(), static_cast<int>(line.size()), &one);
        size.cx = std::max(size.cx, one.cx);
        size.cy += metrics.tmHeight;
    }
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return size;
}

// The form keeps ownership of these fonts. The key leaves out dpi_, so after a change of dpi_ the
// old sizes come back until DropFonts empties the cache.
HFONT FormWindow::Font(int height, bool bold, int stretch) {
    const auto key = std::make_tuple(height, bold, stretch);
    auto found = fonts_.find(key);
    if (found == fonts_.end()) found = fonts_.emplace(key, win32::MakeFont(height, bold, dpi_, stretch)).first;
    return found->second;
}

HFONT DesignFont(int height, bool bold) {
    // A handful of fonts, kept for the program's life.
    static std::map<std::pair<int, bool>, HFONT> fonts;
    const auto key = std::make_pair(height, bold);
    auto found = fonts.find(key);
    // Fixed at 96 pixels per inch, whatever the monitor.
    if (found == fonts.end()) found = fonts.emplace(key, win32::MakeFont(height, bold, 96)).first;
    return found->second;
}

// Handles given out by Font are dead after this; controls still using one need a new one through
// WM_SETFONT.
void FormWindow::DropFonts() {
    for (auto& [key, font] : fonts_) DeleteObject(font);
    fonts_.clear();
}

}  // namespace win32

}  // namespace fw
