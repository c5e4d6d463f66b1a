// The controls of a form on Win32. Buttons are BUTTON windows; images,
// labels, the panel and the icon are painted by the form, in definition
// order, into one off-screen frame, so that a label over the scene is really
// transparent and nothing flickers between two layers.
#include "framework/layout.h"
#include "framework/win32/native.h"

#include <algorithm>
#include <vector>

namespace fw {
namespace win32 {

// A caption's width at |stretch| percent. A narrowed caption is drawn with
// its glyphs at exactly these steps (DrawCaption), so its width follows the
// stretch: the font's own narrowing comes in whole pixels of its average
// glyph, far too coarse for 12-pixel text.
LONG Stretched(LONG width, int stretch) { return (width * stretch + 99) / 100; }

// A caption's size in the label's font at the design's 96 pixels per inch.
SIZE DesignTextSize(const TControl::Native& native, const TFormDef& form, int stretch) {
    const TFontDef& font = InheritedFont(*native.Def, form);
    HFONT design = win32::MakeFont(font.Height, font.Bold, 96);
    SIZE size = TextSize(design, native.Caption);
    DeleteObject(design);
    size.cx = Stretched(size.cx, stretch);
    return size;
}

// Draws a caption in |narrowed| at the steps of |normal| narrowed to
// |stretch| percent.
void DrawCaption(HDC dc, POINT at, const std::wstring& caption, HFONT normal, HFONT narrowed, int stretch) {
    const int length = static_cast<int>(caption.size());
    if (length == 0) return;
    std::vector<INT> ends(caption.size());
    SIZE size{};
    HGDIOBJ old = SelectObject(dc, normal);
    GetTextExtentExPointW(dc, caption.c_str(), length, 0, nullptr, ends.data(), &size);
    std::vector<INT> steps(caption.size());
    INT placed = 0;
    for (int i = 0; i < length; ++i) {
        const INT end = Stretched(ends[i], stretch);
        steps[i] = end - placed;
        placed = end;
    }
    SelectObject(dc, narrowed);
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    ExtTextOutW(dc, at.x, at.y, 0, nullptr, caption.c_str(), static_cast<UINT>(length), steps.data());
    SelectObject(dc, old);
}

// The label keeps its corner and takes the size of its caption, in a font
// narrowed where the caption would run past the width it must keep.
void MeasureLabel(TControl::Native& native, const TFormDef& form, bool designedCaption) {
    const int parentWidth = native.Panel != nullptr ? native.Panel->Bounds.Width() : form.ClientWidth;
    const int keep = LabelWidthToKeep(designedCaption, native.Def->Width, parentWidth);
    const int from = designedCaption ? 100 : native.DesignedStretch;
    native.Stretch = FittedStretch(keep, from, [&](int stretch) { return DesignTextSize(native, form, stretch).cx; });
    if (designedCaption) native.DesignedStretch = native.Stretch;
    const SIZE size = DesignTextSize(native, form, native.Stretch);
    native.Bounds.Right = native.Bounds.Left + size.cx;
    native.Bounds.Bottom = native.Bounds.Top + size.cy;
}

// Where a control lies in the client area, in design pixels.
TRect ClientBounds(const TControl::Native& native) {
    TRect bounds = native.Bounds;
    if (native.Panel != nullptr) {
        bounds.Left += native.Panel->Bounds.Left;
        bounds.Right += native.Panel->Bounds.Left;
        bounds.Top += native.Panel->Bounds.Top;
        bounds.Bottom += native.Panel->Bounds.Top;
    }
    return bounds;
}

RECT DeviceRect(const TRect& bounds, UINT dpi) {
    return {Scale(bounds.Left, dpi), Scale(bounds.Top, dpi), Scale(bounds.Right, dpi), Scale(bounds.Bottom, dpi)};
}

bool Shows(const TControl::Native& native) {
    return native.Visible && (native.Panel == nullptr || native.Panel->Visible);
}

void PaintPicture(HDC dc, const RECT& area, const TPicture& picture) {
    if (picture.Empty()) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = picture.Width;
    // Negative: the rows run from the top, as TPicture keeps them.
    info.bmiHeader.biHeight = -picture.Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Whole device pixels per picture pixel, never a blend of neighbours.
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, 0, 0, picture.Width,
                  picture.Height, picture.Pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}

void PaintControl(HDC dc, TForm& form, TControl::Native& native) {
    TForm::Native& formNative = form.native();
    const UINT dpi = formNative.Dpi;
    const TControlDef& def = *native.Def;
    RECT area = DeviceRect(ClientBounds(native), dpi);
    switch (def.Kind) {
        case TControlKind::Image:
            if (native.Picture != nullptr) PaintPicture(dc, area, *native.Picture);
            break;
        case TControlKind::Label: {
            const TFontDef& font = InheritedFont(def, form.Definition());
            HFONT hfont = formNative.Font(font.Height, font.Bold);
            const SIZE size = TextSize(hfont, native.Caption);
            area.right = area.left + Stretched(size.cx, native.Stretch);
            area.bottom = area.top + size.cy;
            if (!def.Transparent) {
                HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(def.Color));
                FillRect(dc, &area, brush);
                DeleteObject(brush);
            }
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, static_cast<COLORREF>(font.Color));
            if (native.Stretch != 100) {
                DrawCaption(dc, {area.left, area.top}, native.Caption, hfont,
                            formNative.Font(font.Height, font.Bold, native.Stretch), native.Stretch);
                break;
            }
            HGDIOBJ old = SelectObject(dc, hfont);
            DrawTextW(dc, native.Caption.c_str(), static_cast<int>(native.Caption.size()), &area,
                      DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
            SelectObject(dc, old);
            break;
        }
        case TControlKind::Panel: {
            if (!def.Transparent) {
                HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(def.Color));
                FillRect(dc, &area, brush);
                DeleteObject(brush);
            }
            // A lowered outer and a raised inner bevel.
            DrawEdge(dc, &area, BDR_SUNKENOUTER | BDR_RAISEDINNER, BF_RECT);
            break;
        }
        case TControlKind::Icon:
            if (formNative.Icon != nullptr) {
                DrawIconEx(dc, area.left, area.top, formNative.Icon, area.right - area.left, area.bottom - area.top, 0,
                           nullptr, DI_NORMAL);
            }
            break;
        case TControlKind::Button: break;
    }
}

void Paint(TForm& form) {
    HWND window = form.native().Window;
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    // One off-screen frame, copied in one go: the scene and the labels over
    // it never show half drawn.
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP frame = CreateCompatibleBitmap(dc, std::max<LONG>(client.right, 1), std::max<LONG>(client.bottom, 1));
    HGDIOBJ oldFrame = SelectObject(memory, frame);
    FillRect(memory, &client, form.native().Background);
    for (TControl* control : form.native().Painted) {
        if (Shows(control->native())) PaintControl(memory, form, control->native());
    }
    BitBlt(dc, paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right - paint.rcPaint.left,
           paint.rcPaint.bottom - paint.rcPaint.top, memory, paint.rcPaint.left, paint.rcPaint.top, SRCCOPY);
    SelectObject(memory, oldFrame);
    DeleteObject(frame);
    DeleteDC(memory);
    EndPaint(window, &paint);
}

}  // namespace win32

using win32::Wide;

TControl::TControl(std::string name, std::unique_ptr<Native> native)
    : TObject(std::move(name)), native_(std::move(native)) {}

TControl::~TControl() {
    if (native_ && native_->Window != nullptr) DestroyWindow(native_->Window);
}

bool TControl::Visible() const {
    if (native_->Window != nullptr) return (GetWindowLongW(native_->Window, GWL_STYLE) & WS_VISIBLE) != 0;
    return native_->Visible;
}

void TControl::SetVisible(bool visible) {
    if (native_->Window != nullptr) {
        ShowWindow(native_->Window, visible ? SW_SHOWNA : SW_HIDE);
        return;
    }
    if (native_->Visible == visible) return;
    native_->Visible = visible;
    TForm::Native& form = native_->Form->native();
    if (native_->Def->Kind == TControlKind::Panel) {
        InvalidateRect(form.Window, nullptr, FALSE);
        return;
    }
    RECT area = win32::DeviceRect(win32::ClientBounds(*native_), form.Dpi);
    // A label's text may run past its measured box by a pixel at other scales.
    InflateRect(&area, 2, 2);
    InvalidateRect(form.Window, &area, FALSE);
}

void TControl::SetFocus() {
    if (native_->Window == nullptr) return;
    native_->Form->native().LastFocus = native_->Window;
    ::SetFocus(native_->Window);
}

bool TControl::Focused() const { return native_->Window != nullptr && GetFocus() == native_->Window; }

TRect TControl::BoundsRect() const { return native_->Bounds; }

void TControl::SetLeft(int left) {
    // Hidden and shown again, so that both the old and the new place repaint.
    const bool shown = Visible();
    if (shown) SetVisible(false);
    const int width = native_->Bounds.Width();
    native_->Bounds.Left = left;
    native_->Bounds.Right = left + width;
    if (shown) SetVisible(true);
}

std::string TLabel::Caption() const { return win32::Utf8(native().Caption); }

void TLabel::SetCaption(const std::string& caption) {
    TControl::Native& n = native();
    const bool shown = Visible();
    if (shown) SetVisible(false);  // invalidates the old text's place
    n.Caption = Wide(caption);
    win32::MeasureLabel(n, n.Form->Definition(), false);
    if (shown) SetVisible(true);
}

std::string TButton::Caption() const {
    HWND window = native().Window;
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return win32::Utf8(text);
}

TButton::TButton(std::string name, std::unique_ptr<Native> native, TForm& form, int modalResult)
    : TControl(std::move(name), std::move(native)), form_(form), modalResult_(modalResult) {}

TImage::TImage(std::string name, std::unique_ptr<Native> native, int width, int height)
    : TControl(std::move(name), std::move(native)), canvas_(picture_) {
    picture_.Reset(width, height, clWhite);
}

TMenuItem::TMenuItem(std::string name, std::unique_ptr<Native> native)
    : TObject(std::move(name)), native_(std::move(native)) {}
TMenuItem::~TMenuItem() = default;

std::string TMenuItem::Caption() const { return native_->Caption; }

}  // namespace fw
