// The controls of a form on Win32. Buttons are BUTTON windows that the form
// draws with the look of Windows 10 and 11's push button, so the game's
// window needs no version of the common controls library and starts without
// loading one; an edit field is the system's EDIT window, in the look of the
// version 6 common controls, loaded when the first field is made; images,
// labels, the panel and the icon are painted by the form, in definition
// order, into one off-screen frame, so that a label over the scene is really
// transparent and nothing flickers between two layers.
#include "framework/layout.h"
#include "framework/namefield.h"
#include "framework/pushbutton.h"
#include "framework/win32/native.h"

#include <commctrl.h>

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
SIZE DesignTextSize(const Control& label, const std::wstring& caption, int stretch) {
    SIZE size = TextSize(DesignFont(label.Font.Height, label.Font.Bold), caption);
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

// Where a control lies in the client area, in design pixels.
canvas::TRect ClientBounds(const Control& control) {
    canvas::TRect bounds = control.Place;
    if (control.Panel != nullptr) {
        bounds.Left += control.Panel->Place.Left;
        bounds.Right += control.Panel->Place.Left;
        bounds.Top += control.Panel->Place.Top;
        bounds.Bottom += control.Panel->Place.Top;
    }
    return bounds;
}

RECT DeviceRect(const canvas::TRect& bounds, UINT dpi) {
    return {Scale(bounds.Left, dpi), Scale(bounds.Top, dpi), Scale(bounds.Right, dpi), Scale(bounds.Bottom, dpi)};
}

bool Shows(const Control& control) {
    return control.Shown && (control.Panel == nullptr || control.Panel->Shown);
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

void PaintControl(HDC dc, FormWindow& form, const Control& control) {
    const UINT dpi = form.Dpi;
    const TControlDef& def = control.Def;
    RECT area = DeviceRect(ClientBounds(control), dpi);
    switch (def.Kind) {
        case TControlKind::Image:
            if (control.Picture != nullptr) PaintPicture(dc, area, *control.Picture);
            break;
        case TControlKind::Label: {
            const TFontDef& font = control.Font;
            HFONT hfont = form.Font(font.Height, font.Bold);
            const SIZE size = TextSize(hfont, control.Text);
            area.right = area.left + Stretched(size.cx, control.Stretch);
            area.bottom = area.top + size.cy;
            if (!def.Transparent) {
                HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(def.Color));
                FillRect(dc, &area, brush);
                DeleteObject(brush);
            }
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, static_cast<COLORREF>(font.Color));
            // Line by line, each a line's height below the one before, so
            // that the lines stand as TextSize measured them.
            const std::vector<std::wstring> lines = Lines(control.Text);
            const LONG lineHeight = size.cy / static_cast<LONG>(lines.size());
            HFONT narrowed = control.Stretch != 100 ? form.Font(font.Height, font.Bold, control.Stretch) : nullptr;
            HGDIOBJ old = SelectObject(dc, hfont);
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const std::wstring& line = lines[i];
                const LONG top = area.top + static_cast<LONG>(i) * lineHeight;
                if (narrowed != nullptr) {
                    DrawCaption(dc, {area.left, top}, line, hfont, narrowed, control.Stretch);
                    continue;
                }
                RECT lineArea{area.left, top, area.right, top + lineHeight};
                DrawTextW(dc, line.c_str(), static_cast<int>(line.size()), &lineArea,
                          DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
            }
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
            if (form.Icon != nullptr) {
                DrawIconEx(dc, area.left, area.top, form.Icon, area.right - area.left, area.bottom - area.top, 0,
                           nullptr, DI_NORMAL);
            }
            break;
        case TControlKind::Button:
        case TControlKind::Edit: break;
    }
}

void Paint(FormWindow& form) {
    HWND window = form.Window;
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    // One off-screen frame, copied in one go: the scene and the labels over
    // it never show half drawn.
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP frame = CreateCompatibleBitmap(dc, std::max<LONG>(client.right, 1), std::max<LONG>(client.bottom, 1));
    HGDIOBJ oldFrame = SelectObject(memory, frame);
    FillRect(memory, &client, form.Background);
    for (const Control* control : form.Painted) {
        if (Shows(*control)) PaintControl(memory, form, *control);
    }
    BitBlt(dc, paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right - paint.rcPaint.left,
           paint.rcPaint.bottom - paint.rcPaint.top, memory, paint.rcPaint.left, paint.rcPaint.top, SRCCOPY);
    SelectObject(memory, oldFrame);
    DeleteObject(frame);
    DeleteDC(memory);
    EndPaint(window, &paint);
}

namespace {

// The system's window procedure of every BUTTON window.
WNDPROC systemButtonProc = nullptr;

Control* ButtonOf(HWND window) { return reinterpret_cast<Control*>(GetWindowLongPtrW(window, GWLP_USERDATA)); }

void SetHot(HWND window, Control& button, bool hot) {
    if (button.Hot == hot) return;
    button.Hot = hot;
    if (hot) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, window, 0};
        TrackMouseEvent(&track);
    }
    InvalidateRect(window, nullptr, FALSE);
}

// Whether the form layer lets a press of the mouse reach |button|.
bool MouseDownPasses(Control* button) {
    return button == nullptr || !button->Form.ButtonMouseDown || button->Form.ButtonMouseDown();
}

// The system's push button, with changes for a button the form draws: it
// lights up under the pointer, a quick second click is a click like the first
// (a drawn button would report a double click instead), a press of the mouse
// that the form layer keeps out never takes the button down, and Space is the
// form layer's alone, which pushes the buttons for the keys.
LRESULT HandleButtonMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Control* button = ButtonOf(window);
    switch (message) {
        // The form layer hears of every press of the mouse on a button first.
        case WM_LBUTTONDOWN:
            if (!MouseDownPasses(button)) return 0;
            break;
        case WM_LBUTTONDBLCLK:
            if (!MouseDownPasses(button)) return 0;
            message = WM_LBUTTONDOWN;
            break;
        case WM_KEYDOWN:
        case WM_KEYUP:
            if (wParam == VK_SPACE) return 0;
            break;
        case WM_MOUSEMOVE:
            if (button != nullptr) SetHot(window, *button, true);
            break;
        case WM_MOUSELEAVE:
            if (button != nullptr) SetHot(window, *button, false);
            break;
        // The whole button is drawn on every paint.
        case WM_ERASEBKGND: return 1;
        default: break;
    }
    return CallWindowProcW(systemButtonProc, window, message, wParam, lParam);
}

constexpr WNDPROC ButtonProc = GuardedWindowProc<HandleButtonMessage>;

HBRUSH Brush(COLORREF color) { return CreateSolidBrush(color); }

// A colour of the look: the theme's where it names one, else its own.
COLORREF Colour(canvas::TColor fixed, TThemeColor theme) {
    switch (theme) {
        case TThemeColor::None: break;
        case TThemeColor::ButtonFace: return GetSysColor(COLOR_BTNFACE);
        case TThemeColor::ButtonText: return GetSysColor(COLOR_BTNTEXT);
        case TThemeColor::Highlight: return GetSysColor(COLOR_HIGHLIGHT);
        case TThemeColor::HighlightText: return GetSysColor(COLOR_HIGHLIGHTTEXT);
        case TThemeColor::GrayText: return GetSysColor(COLOR_GRAYTEXT);
    }
    return static_cast<COLORREF>(fixed);
}

// The player's settings that change how a button is drawn. They are read
// once and again after the player changes them (ForgetPlayerSettings), not
// at every drawing: a hammered button is drawn at every press, and the
// settings change seldom.
struct PlayerSettings {
    bool Known = false;
    bool HighContrast = false;
    bool KeyboardCuesAlways = false;
};
PlayerSettings playerSettings;

const PlayerSettings& Settings() {
    if (!playerSettings.Known) {
        HIGHCONTRASTW contrast{};
        contrast.cbSize = sizeof contrast;
        playerSettings.HighContrast = SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) != FALSE &&
                                      (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
        BOOL always = FALSE;
        playerSettings.KeyboardCuesAlways =
            SystemParametersInfoW(SPI_GETKEYBOARDCUES, 0, &always, 0) != FALSE && always != FALSE;
        playerSettings.Known = true;
    }
    return playerSettings;
}

}  // namespace

void ForgetPlayerSettings() { playerSettings.Known = false; }

HWND CreateButtonWindow(FormWindow& form, Control& button, UINT id) {
    const DWORD style = WS_CHILD | (button.Shown ? WS_VISIBLE : 0) | WS_TABSTOP | WS_CLIPSIBLINGS | BS_OWNERDRAW;
    HWND window = CreateWindowExW(0, L"BUTTON", button.Text.c_str(), style, 0, 0, 0, 0, form.Window,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), GetModuleHandleW(nullptr),
                                  nullptr);
    if (window == nullptr) return nullptr;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&button));
    const auto system = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ButtonProc)));
    if (systemButtonProc == nullptr) systemButtonProc = system;
    return window;
}

namespace {

// The activation context of the boxes' manifest, made once; null where the
// program carries none.
HANDLE BoxesContext() {
    static HANDLE context = [] {
        HMODULE program = GetModuleHandleW(nullptr);
        if (FindResourceW(program, MAKEINTRESOURCEW(kBoxesManifestId), MAKEINTRESOURCEW(24)) == nullptr) {
            return HANDLE(nullptr);
        }
        wchar_t path[MAX_PATH] = {};
        GetModuleFileNameW(program, path, MAX_PATH);
        ACTCTXW request{};
        request.cbSize = sizeof request;
        request.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
        request.hModule = program;
        request.lpSource = path;
        request.lpResourceName = MAKEINTRESOURCEW(kBoxesManifestId);
        HANDLE made = CreateActCtxW(&request);
        if (made == INVALID_HANDLE_VALUE) return HANDLE(nullptr);
        // The library of that version, with its controls registered, for the
        // rest of the program's life.
        ULONG_PTR cookie = 0;
        if (ActivateActCtx(made, &cookie)) {
            using InitFn = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
            if (HMODULE controls = LoadLibraryW(L"comctl32.dll")) {
                const auto init = reinterpret_cast<InitFn>(
                    reinterpret_cast<void*>(GetProcAddress(controls, "InitCommonControlsEx")));
                const INITCOMMONCONTROLSEX classes{sizeof classes, ICC_STANDARD_CLASSES};
                if (init != nullptr) init(&classes);
            }
            DeactivateActCtx(0, cookie);
        }
        return made;
    }();
    return context;
}


// The system's window procedure of every EDIT window.
WNDPROC systemEditProc = nullptr;

// The system's edit field, which answers a screen reader with the name the
// form gives it.
LRESULT HandleEditMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETOBJECT) {
        if (const LRESULT answer = AnswerFieldGetObject(window, wParam, lParam); answer != 0) return answer;
    }
    return CallWindowProcW(systemEditProc, window, message, wParam, lParam);
}

constexpr WNDPROC EditProc = GuardedWindowProc<HandleEditMessage>;

// Sets a field's text as the form layer's, which the player did not change.
void SetFieldText(Control& field, HWND window, const std::u16string& text) {
    field.SettingText = true;
    SetWindowTextW(window, WideOf(text).c_str());
    field.SettingText = false;
}

}  // namespace

BoxControls::BoxControls() {
    HANDLE context = BoxesContext();
    active_ = context != nullptr && ActivateActCtx(context, &cookie_);
}

BoxControls::~BoxControls() {
    if (active_) DeactivateActCtx(0, cookie_);
}

HWND CreateEditWindow(FormWindow& form, Control& field, UINT id) {
    const BoxControls look;
    // The input method stays on, so that names can be typed in kana and kanji.
    const DWORD style = WS_CHILD | (field.Shown ? WS_VISIBLE : 0) | WS_TABSTOP | WS_CLIPSIBLINGS | ES_LEFT |
                        ES_AUTOHSCROLL;
    // Made at its place and in its font before the text goes in: a field
    // scrolls its text to keep the cursor in sight, and one made too narrow
    // would keep the text scrolled out of sight once it is widened.
    const RECT area = DeviceRect(ClientBounds(field), form.Dpi);
    HWND window = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", style, area.left, area.top, area.right - area.left,
                                  area.bottom - area.top, form.Window,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), GetModuleHandleW(nullptr),
                                  nullptr);
    if (window == nullptr) return nullptr;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&field));
    const auto system =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditProc)));
    if (systemEditProc == nullptr) systemEditProc = system;
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(form.Font(field.Font.Height, field.Font.Bold)), FALSE);
    if (field.Def.MaxLength > 0) SendMessageW(window, EM_LIMITTEXT, static_cast<WPARAM>(field.Def.MaxLength), 0);
    SetFieldText(field, window, field.FieldText);
    SendMessageW(window, EM_SETSEL, field.FieldSelection.Start, field.FieldSelection.End);
    return window;
}

Control::~Control() {
    // The window may outlive the control by a moment; it must not reach it.
    if (Window != nullptr) SetWindowLongPtrW(Window, GWLP_USERDATA, 0);
}

void DrawButton(FormWindow& form, const DRAWITEMSTRUCT& item) {
    const Control* button = ButtonOf(item.hwndItem);
    if (item.CtlType != ODT_BUTTON || button == nullptr) return;
    const LONG width = item.rcItem.right - item.rcItem.left;
    const LONG height = item.rcItem.bottom - item.rcItem.top;
    if (width <= 0 || height <= 0) return;
    const auto uiState = static_cast<UINT>(SendMessageW(item.hwndItem, WM_QUERYUISTATE, 0, 0));
    const TPushButtonLook look = PushButtonLook({.Pressed = (item.itemState & ODS_SELECTED) != 0,
                                                 .Hot = button->Hot,
                                                 .Focused = (item.itemState & ODS_FOCUS) != 0,
                                                 .Default = button == form.DefaultButton,
                                                 .Disabled = (item.itemState & ODS_DISABLED) != 0,
                                                 .KeyboardCues = (uiState & UISF_HIDEFOCUS) == 0 || Settings().KeyboardCuesAlways,
                                                 .HighContrast = Settings().HighContrast});
    const COLORREF faceColour = Colour(look.Face, look.ThemeFace);
    // Drawn off-screen and copied in one go, so a press never flickers.
    HDC dc = CreateCompatibleDC(item.hDC);
    HBITMAP frame = CreateCompatibleBitmap(item.hDC, width, height);
    HGDIOBJ oldFrame = SelectObject(dc, frame);
    RECT area{0, 0, width, height};
    HBRUSH border = Brush(Colour(look.Border, look.ThemeBorder));
    FillRect(dc, &area, border);
    DeleteObject(border);
    const int borderWidth = std::max(1, Scale(look.BorderWidth, form.Dpi));
    RECT face = area;
    InflateRect(&face, -borderWidth, -borderWidth);
    HBRUSH faceBrush = Brush(faceColour);
    FillRect(dc, &face, faceBrush);
    DeleteObject(faceBrush);

    // A button's Text follows its caption (SetCaption).
    const std::wstring& caption = button->Text;
    HGDIOBJ oldFont = SelectObject(dc, form.Font(button->Font.Height, button->Font.Bold));
    SetBkMode(dc, TRANSPARENT);
    const COLORREF textColour = Colour(look.Text, look.ThemeText);
    SetTextColor(dc, textColour);
    // One line in the middle, cut at the border; & marks a mnemonic, as on the system's button.
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &face,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | ((uiState & UISF_HIDEACCEL) != 0 ? DT_HIDEPREFIX : 0));
    SelectObject(dc, oldFont);
    if (look.FocusFrame) {
        RECT focus = area;
        const int inset = Scale(kFocusFrameInset, form.Dpi);
        InflateRect(&focus, -inset, -inset);
        // The dotted frame in the text's colour, so that a theme's shows it too.
        SetTextColor(dc, textColour);
        SetBkColor(dc, faceColour);
        DrawFocusRect(dc, &focus);
    }
    BitBlt(item.hDC, item.rcItem.left, item.rcItem.top, width, height, dc, 0, 0, SRCCOPY);
    SelectObject(dc, oldFrame);
    DeleteObject(frame);
    DeleteDC(dc);
}

bool Control::Visible() const {
    if (Window != nullptr) return (GetWindowLongW(Window, GWL_STYLE) & WS_VISIBLE) != 0;
    return Shown;
}

void Control::SetVisible(bool visible) {
    if (Window != nullptr) {
        // A hidden button is under no pointer; it lights up again when one moves over it.
        if (!visible) Hot = false;
        ShowWindow(Window, visible ? SW_SHOWNA : SW_HIDE);
        NotifyShown(*this, visible);
        return;
    }
    if (Shown == visible) return;
    Shown = visible;
    NotifyShown(*this, visible);
    // Nothing on screen yet: the window shows what holds when it is made.
    if (HasWindow() || Form.Window == nullptr) return;
    if (Def.Kind == TControlKind::Panel) {
        InvalidateRect(Form.Window, nullptr, FALSE);
        return;
    }
    RECT area = DeviceRect(ClientBounds(*this), Form.Dpi);
    // A label's text may run past its measured box by a pixel at other scales.
    InflateRect(&area, 2, 2);
    InvalidateRect(Form.Window, &area, FALSE);
}

void Control::SetFocus() {
    if (HasWindow() && Window == nullptr) Form.FocusWhenMade = this;
    if (Window == nullptr) return;
    // A hidden window takes the focus when it is shown.
    Form.LastFocus = Window;
    if (IsWindowVisible(Form.Window)) ::SetFocus(Window);
}

void Control::SetBounds(const canvas::TRect& bounds) {
    if (HasWindow()) {
        Place = bounds;
        if (Window == nullptr) return;
        const RECT area = DeviceRect(ClientBounds(*this), Form.Dpi);
        SetWindowPos(Window, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    // Hidden and shown again, so that both the old and the new place repaint.
    const bool shown = Visible();
    if (shown) SetVisible(false);
    Place = bounds;
    if (shown) SetVisible(true);
}

void Control::PictureChanged() {
    if (!Shows(*this) || Form.Window == nullptr) return;
    const RECT area = DeviceRect(ClientBounds(*this), Form.Dpi);
    InvalidateRect(Form.Window, &area, FALSE);
}

std::string Control::Caption() const {
    if (IsEdit()) return Utf8FromUtf16(EditText());
    if (Window == nullptr) return Utf8(Text);
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(Window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(Window, text.data(), static_cast<int>(text.size()))));
    return Utf8(text);
}

int Control::CaptionWidth(const std::string& caption, int stretch) const {
    return DesignTextSize(*this, Wide(caption), stretch).cx;
}

void Control::SetCaption(const std::string& caption, int stretch) {
    if (IsButton()) {
        Text = Wide(caption);
        if (Window != nullptr) SetWindowTextW(Window, Text.c_str());
        return;
    }
    const bool shown = Visible();
    if (shown) SetVisible(false);  // invalidates the old text's place
    Text = Wide(caption);
    Stretch = stretch;
    // The label keeps its corner and takes the size of its caption: its
    // widest line, and all its lines.
    const SIZE size = DesignTextSize(*this, Text, Stretch);
    Place.Right = Place.Left + size.cx;
    Place.Bottom = Place.Top + size.cy;
    if (shown) SetVisible(true);
}

void Control::SetPressed(bool down) {
    if (IsButton() && Window != nullptr) SendMessageW(Window, BM_SETSTATE, down ? TRUE : FALSE, 0);
}

std::u16string Control::EditText() const {
    if (Window == nullptr) return FieldText;
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(Window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(Window, text.data(), static_cast<int>(text.size()))));
    return Utf16Of(text);
}

void Control::SetEditText(const std::u16string& text) {
    if (Window == nullptr) {
        // As the field's window does, the cursor goes to the start.
        FieldText = text;
        FieldSelection = {0, 0};
        return;
    }
    SetFieldText(*this, Window, text);
}

TSelection Control::Selection() const {
    if (Window == nullptr) return FieldSelection;
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(Window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

void Control::SetSelection(TSelection selection) {
    if (Window == nullptr) {
        const std::size_t length = FieldText.size();
        FieldSelection = {std::min(selection.Start, length), std::min(selection.End, length)};
        return;
    }
    // The cursor goes to the second end, as the field's selection keeps it.
    SendMessageW(Window, EM_SETSEL, selection.Start, selection.End);
}

}  // namespace win32
}  // namespace fw
