// The controls a form paints itself on Win32: images, labels, the panel and
// the icon, in definition order, into one off-screen frame, so that a label
// over the scene is really transparent and nothing flickers between two
// layers.
#include "framework/win32/native.h"
#include "text/lines.h"

#include <algorithm>
#include <vector>

namespace fw::win32 {

// A narrowed caption is drawn with its glyphs at exactly these steps
// (DrawCaption), so its width follows the stretch: the font's own narrowing
// comes in whole pixels of its average glyph, far too coarse for 12-pixel text.
LONG Stretched(LONG width, int stretch) { return (width * stretch + 99) / 100; }

SIZE DesignTextSize(const Control& label, const std::wstring& caption, int stretch) {
    SIZE size = TextSize(DesignFont(label.Font().Height, label.Font().Bold), caption);
    size.cx = Stretched(size.cx, stretch);
    return size;
}

void Fill(HDC dc, const RECT& area, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &area, brush);
    DeleteObject(brush);
}

namespace {

// Draws a caption in |narrowed| at the steps of |normal| narrowed to
// |stretch| percent.
void DrawCaption(HDC dc, POINT at, std::wstring_view caption, HFONT normal, HFONT narrowed, int stretch) {
    const int length = static_cast<int>(caption.size());
    if (length == 0) return;
    std::vector<INT> ends(caption.size());
    SIZE size{};
    HGDIOBJ old = SelectObject(dc, normal);
    GetTextExtentExPointW(dc, caption.data(), length, 0, nullptr, ends.data(), &size);
    std::vector<INT> steps(caption.size());
    INT placed = 0;
    for (int i = 0; i < length; ++i) {
        const INT end = Stretched(ends[i], stretch);
        steps[i] = end - placed;
        placed = end;
    }
    SelectObject(dc, narrowed);
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    ExtTextOutW(dc, at.x, at.y, 0, nullptr, caption.data(), static_cast<UINT>(length), steps.data());
    SelectObject(dc, old);
}

void PaintPicture(HDC dc, const RECT& area, const canvas::TPicture& picture) {
    if (picture.Empty()) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = picture.Width;
    // Negative: the rows run from the top, as canvas::TPicture keeps them.
    info.bmiHeader.biHeight = -picture.Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Whole device pixels per picture pixel, never a blend of neighbours.
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, 0, 0, picture.Width,
                  picture.Height, picture.Pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}

void FillBackground(HDC dc, const RECT& area, const TControlDef& def) {
    if (!def.Transparent) Fill(dc, area, static_cast<COLORREF>(def.Color));
}

void PaintLabel(HDC dc, FormWindow& form, const Control& label, RECT area) {
    const TFontDef& font = label.Font();
    HFONT hfont = form.Font(font.Height, font.Bold);
    const SIZE size = TextSize(hfont, label.Text());
    area.right = area.left + Stretched(size.cx, label.Stretch());
    area.bottom = area.top + size.cy;
    FillBackground(dc, area, label.Def());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, static_cast<COLORREF>(font.Color));
    // Line by line, each a line's height below the one before, so that the
    // lines stand as TextSize measured them.
    const std::vector<std::wstring_view> lines = text::SplitLines(label.Text());
    const LONG lineHeight = size.cy / static_cast<LONG>(lines.size());
    HFONT narrowed = label.Stretch() != 100 ? form.Font(font.Height, font.Bold, label.Stretch()) : nullptr;
    HGDIOBJ old = SelectObject(dc, hfont);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::wstring_view line = lines[i];
        const LONG top = area.top + static_cast<LONG>(i) * lineHeight;
        if (narrowed != nullptr) {
            DrawCaption(dc, {area.left, top}, line, hfont, narrowed, label.Stretch());
            continue;
        }
        RECT lineArea{area.left, top, area.right, top + lineHeight};
        DrawTextW(dc, line.data(), static_cast<int>(line.size()), &lineArea,
                  DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    }
    SelectObject(dc, old);
}

void PaintControl(HDC dc, FormWindow& form, const Control& control, HICON icon) {
    RECT area = control.DeviceBounds();
    switch (control.Def().Kind) {
        case TControlKind::Image:
            if (control.Picture() != nullptr) PaintPicture(dc, area, *control.Picture());
            break;
        case TControlKind::Label: PaintLabel(dc, form, control, area); break;
        case TControlKind::Panel:
            FillBackground(dc, area, control.Def());
            // A lowered outer and a raised inner bevel.
            DrawEdge(dc, &area, BDR_SUNKENOUTER | BDR_RAISEDINNER, BF_RECT);
            break;
        case TControlKind::Icon:
            if (icon != nullptr) {
                DrawIconEx(dc, area.left, area.top, icon, area.right - area.left, area.bottom - area.top, 0,
                           nullptr, DI_NORMAL);
            }
            break;
        case TControlKind::Button:
        case TControlKind::Edit: break;
    }
}

}  // namespace

void FormWindow::Paint() {
    HWND window = window_;
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    // One off-screen frame, copied in one go: the scene and the labels over
    // it never show half drawn.
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP frame = CreateCompatibleBitmap(dc, std::max<LONG>(client.right, 1), std::max<LONG>(client.bottom, 1));
    HGDIOBJ oldFrame = SelectObject(memory, frame);
    FillRect(memory, &client, background_);
    for (const Control* control : painted_) {
        if (control->Shows()) PaintControl(memory, *this, *control, icon_);
    }
    BitBlt(dc, paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right - paint.rcPaint.left,
           paint.rcPaint.bottom - paint.rcPaint.top, memory, paint.rcPaint.left, paint.rcPaint.top, SRCCOPY);
    SelectObject(memory, oldFrame);
    DeleteObject(frame);
    DeleteDC(memory);
    EndPaint(window, &paint);
}

}  // namespace fw::win32
