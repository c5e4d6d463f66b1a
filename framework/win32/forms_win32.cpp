// Forms, controls and menus on the Win32 API, built from their definitions.
// A form is one window: it paints its images, labels, panel and icon itself,
// in definition order, into one off-screen bitmap, and its buttons are
// standard BUTTON windows above them.
#include "framework/win32/native.h"
#include "framework/session.h"

#include <algorithm>
#include <stdexcept>

namespace fw {

namespace win32 {

// Turns a form's definition into a live window and runs it. BuildForm makes the menu, the window
// and the controls, the TForm constructor lays them out, and HandleMessage then turns messages
// into painting, clicks and modal results. Controls other than buttons have no window: their state
// is kept in TControl::Native, and a change invalidates a rectangle that Paint redraws. Bounds
// stay in design pixels and are scaled by the form's Dpi when used. The window's user data links
// it to its form, and is null while the form is being built or torn down.
std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

// The counterpart of Wide: one call measures, the second converts. The explicit length leaves the
// terminator out of the count, and empty text returns early because the system call fails on a
// length of 0.
std::string Utf8(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), length, nullptr, nullptr);
    return utf8;
}

// The caller owns the font and must delete it. The face name is converted once and kept.
HFONT MakeFont(int height, bool bold, UINT dpi) {
    static const std::wstring face = Wide(kDefaultFontFace);
    return CreateFontW(Scale(height, dpi), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS,
                       face.c_str());
}

// The newer function is looked up at run time, so the program also starts where it is absent. A
// null window asks for the screen's value, and 96 is the last resort.
UINT DpiOf(HWND window) {
    // GetDpiForWindow came with Windows 10; older systems scale per screen.
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpiForWindow != nullptr && window != nullptr) {
        if (const UINT dpi = getDpiForWindow(window); dpi != 0) return dpi;
    }
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

// Grows a client rectangle by frame, caption and, with |menu|, one line of menu bar. For a client
// area at 0, 0 the left and top may be negative, so callers use the differences.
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

}  // namespace win32

using win32::Scale;
using win32::Wide;

// The window goes first, and its menu with it, so nothing still draws with the fonts and the
// brush. Icons set by WM_SETICON are not freed with a window and need their own calls.
TForm::Native::~Native() {
    if (Window != nullptr) DestroyWindow(Window);
    DropFonts();
    if (Background != nullptr) DeleteObject(Background);
    if (Icon != nullptr) DestroyIcon(Icon);
    if (SmallIcon != nullptr) DestroyIcon(SmallIcon);
    if (BigIcon != nullptr) DestroyIcon(BigIcon);
}

// Makes each font once at the current Dpi. The key leaves Dpi out, so a new Dpi must be followed
// by DropFonts. The cache owns the handle; callers must not delete it.
HFONT TForm::Native::Font(int height, bool bold) {
    const auto key = std::make_pair(height, bold);
    auto found = Fonts.find(key);
    if (found == Fonts.end()) found = Fonts.emplace(key, win32::MakeFont(height, bold, Dpi)).first;
    return found->second;
}

// Buttons keep using the handle they were last sent, so new fonts must be sent to them after this,
// as Layout does.
void TForm::Native::DropFonts() {
    for (auto& [key, font] : Fonts) DeleteObject(font);
    Fonts.clear();
}

namespace {

// Ids of the buttons and the menu commands; both stay clear of IDOK and
// IDCANCEL, which the dialog manager sends for Enter and Escape.
constexpr UINT kFirstButtonId = 100;
// Leaves 100 to 999 for the buttons.
constexpr UINT kFirstMenuId = 1000;

// Null until BuildForm has finished and again once the form's destructor has begun.
TForm* FormOf(HWND window) {
    return reinterpret_cast<TForm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// A height of 0 means that the control has no font of its own and uses the form's, colour and
// weight included.
const TFontDef& UsedFont(const TControlDef& def, const TFormDef& form) {
    return def.Font.Height != 0 ? def.Font : form.Font;
}

// A label's caption measured in |font|.
SIZE TextSize(HFONT font, const std::wstring& text) {
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, font);
    SIZE size{};
    GetTextExtentPoint32W(screen, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return size;
}

// The label keeps its corner and takes the size of its caption in the font
// at the design's 96 pixels per inch.
void MeasureLabel(TControl::Native& native, const TFormDef& form) {
    const TFontDef& font = UsedFont(*native.Def, form);
    // A font of its own rather than one from the form's cache, which holds fonts at the window's
    // scale, while Bounds must stay in design pixels.
    HFONT design = win32::MakeFont(font.Height, font.Bold, 96);
    const SIZE size = TextSize(design, native.Caption);
    DeleteObject(design);
    native.Bounds.Right = native.Bounds.Left + size.cx;
    native.Bounds.Bottom = native.Bounds.Top + size.cy;
}

// Where a control lies in the client area, in design pixels.
TRect ClientBounds(const TControl::Native& native) {
    // A label at 5, 5 in a panel at 20, 10 comes out at 25, 15. One level is added: a panel's own
    // Bounds are taken as client coordinates.
    TRect bounds = native.Bounds;
    if (native.Panel != nullptr) {
        bounds.Left += native.Panel->Bounds.Left;
        bounds.Right += native.Panel->Bounds.Left;
        bounds.Top += native.Panel->Bounds.Top;
        bounds.Bottom += native.Panel->Bounds.Top;
    }
    return bounds;
}

// Scales the four edges rather than a corner and a size, so controls that touch in the design
// still touch after rounding.
RECT DeviceRect(const TRect& bounds, UINT dpi) {
    return {Scale(bounds.Left, dpi), Scale(bounds.Top, dpi), Scale(bounds.Right, dpi), Scale(bounds.Bottom, dpi)};
}

// Hiding a panel hides what lies on it without changing the Visible flag of those controls, so
// they come back as they were.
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
    // At 32 bits a pixel the rows need no padding, so the pixels can be handed over as one block.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Whole device pixels per picture pixel, never a blend of neighbours.
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, 0, 0, picture.Width,
                  picture.Height, picture.Pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}

// Draws one windowless control into |dc|, in device pixels. Paint has already checked that it
// shows.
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
            const TFontDef& font = UsedFont(def, form.Definition());
            HFONT hfont = formNative.Font(font.Height, font.Bold);
            // Measured again in the font at this scale: text does not grow in exact proportion, so
            // the scaled design box could be too small or too large for the fill.
            const SIZE size = TextSize(hfont, native.Caption);
            area.right = area.left + size.cx;
            area.bottom = area.top + size.cy;
            if (!def.Transparent) {
                HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(def.Color));
                FillRect(dc, &area, brush);
                DeleteObject(brush);
            }
            HGDIOBJ old = SelectObject(dc, hfont);
            // The background is either filled above or meant to show through.
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, static_cast<COLORREF>(font.Color));
            // DT_NOPREFIX shows an ampersand as it is instead of underlining the next letter.
            DrawTextW(dc, native.Caption.c_str(), static_cast<int>(native.Caption.size()), &area,
                      DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
            // The cached font must not stay selected, since DropFonts may delete it later.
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
            // Layout loads this icon at the scaled size, so it is drawn without further
            // stretching.
            if (formNative.Icon != nullptr) {
                DrawIconEx(dc, area.left, area.top, formNative.Icon, area.right - area.left, area.bottom - area.top, 0,
                           nullptr, DI_NORMAL);
            }
            break;
        // A button is a window and draws itself.
        case TControlKind::Button: break;
    }
}

// Draws the whole client area into memory, then copies the part that needs repainting. The
// WS_CLIPCHILDREN style keeps that copy off the buttons.
void Paint(TForm& form) {
    HWND window = form.native().Window;
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    // One off-screen frame, copied in one go: the scene and the labels over
    // it never show half drawn.
    HDC memory = CreateCompatibleDC(dc);
    // At least one pixel each way, for a client area that is empty.
    HBITMAP frame = CreateCompatibleBitmap(dc, std::max<LONG>(client.right, 1), std::max<LONG>(client.bottom, 1));
    HGDIOBJ oldFrame = SelectObject(memory, frame);
    // This fill stands in for the erasing that WM_ERASEBKGND skips.
    FillRect(memory, &client, form.native().Background);
    // Definition order: a later control covers an earlier one.
    for (TControl* control : form.native().Painted) {
        if (Shows(control->native())) PaintControl(memory, form, control->native());
    }
    BitBlt(dc, paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right - paint.rcPaint.left,
           paint.rcPaint.bottom - paint.rcPaint.top, memory, paint.rcPaint.left, paint.rcPaint.top, SRCCOPY);
    // The bitmap has to leave the context before it can be deleted.
    SelectObject(memory, oldFrame);
    DeleteObject(frame);
    DeleteDC(memory);
    EndPaint(window, &paint);
}

// Loaded without LR_SHARED, so each icon belongs to the caller, who must destroy it.
HICON LoadProgramIcon(int size) {
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, size, size, 0));
}

// Puts the buttons and the fonts at the form's current DPI.
void Layout(TForm& form) {
    TForm::Native& native = form.native();
    // Fonts and icon of the former scale go first, so that the calls below make new ones at
    // native.Dpi.
    native.DropFonts();
    if (native.Icon != nullptr) DestroyIcon(native.Icon);
    native.Icon = LoadProgramIcon(Scale(32, native.Dpi));
    for (TButton* button : native.Buttons) {
        TControl::Native& b = button->native();
        const RECT area = DeviceRect(ClientBounds(b), native.Dpi);
        // BuildForm makes the buttons with no size; this gives them their first place as well as
        // each later one.
        SetWindowPos(b.Window, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        const TFontDef& font = UsedFont(*b.Def, form.Definition());
        SendMessageW(b.Window, WM_SETFONT, reinterpret_cast<WPARAM>(native.Font(font.Height, font.Bold)), FALSE);
    }
    // The windowless controls need no placing, since Paint works out their position from Dpi.
    InvalidateRect(native.Window, nullptr, TRUE);
}

// Gives the window the size whose client area, below the menu bar, is the
// definition's at the current DPI. A menu bar that wraps onto a second line
// is only known once it is there, so the height is checked afterwards.
void FitClientArea(TForm& form) {
    TForm::Native& native = form.native();
    const TFormDef& def = form.Definition();
    HWND window = native.Window;
    const int width = Scale(def.ClientWidth, native.Dpi);
    const int height = Scale(def.ClientHeight, native.Dpi);
    // The styles are read from the window, as the system may have changed them from those asked
    // for at creation.
    const RECT outer = win32::OuterRect({0, 0, width, height}, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)),
                                        static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)),
                                        native.Menu != nullptr, native.Dpi);
    int outerWidth = outer.right - outer.left;
    int outerHeight = outer.bottom - outer.top;
    // If the menu wraps and takes 20 pixels more, the client area comes out 20 too low and the
    // next attempt asks for 20 more. Three attempts at most, so a size the system refuses cannot
    // loop for ever.
    for (int attempt = 0; attempt < 3; ++attempt) {
        SetWindowPos(window, nullptr, 0, 0, outerWidth, outerHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT client;
        GetClientRect(window, &client);
        if (client.right == width && client.bottom == height) break;
        outerWidth += width - client.right;
        outerHeight += height - client.bottom;
    }
}

// Dpi is set first because both steps read it. The buttons can be placed before the window is
// fitted, since their positions do not depend on its size.
void Relayout(TForm& form, UINT dpi) {
    form.native().Dpi = dpi;
    Layout(form);
    FitClientArea(form);
}

// Handles the messages of a form's window. Whatever it leaves with break goes to the default
// handling at the end.
LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // BuildForm passes null here, so messages sent during construction get the default
        // handling and never meet a half-built form.
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return DefWindowProcW(window, message, wParam, lParam);
    }
    TForm* form = FormOf(window);
    if (form == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    TForm::Native& native = form->native();
    switch (message) {
        // Claims the erasing as done. Clearing the window before Paint copies its finished frame
        // would flicker.
        case WM_ERASEBKGND: return 1;
        case WM_PAINT:
            Paint(*form);
            // Once per form. Posted rather than called, so this WM_PAINT is over before the work
            // that waits for it starts.
            if (!native.FirstPaintSeen) {
                native.FirstPaintSeen = true;
                PostMessageW(window, win32::kAfterFirstPaint, 0, 0);
            }
            return 0;
        case WM_COMMAND: {
            const UINT id = LOWORD(wParam);
            // A window handle in lParam means that a control sent the command; menus send zero.
            if (lParam != 0) {
                // Other notifications, such as focus changes, are no click.
                if (HIWORD(wParam) != BN_CLICKED) break;
                if (auto found = native.ButtonsById.find(id); found != native.ButtonsById.end()) found->second->Click();
                return 0;
            }
            // Zero marks a choice from the menu; an accelerator would have 1 here.
            if (HIWORD(wParam) == 0) {
                if (auto found = native.ItemsById.find(id); found != native.ItemsById.end()) found->second->Click();
            }
            // IDOK and IDCANCEL from the dialog manager fall here and do
            // nothing: Enter is handled before it, and no button cancels.
            return 0;
        }
        case DM_GETDEFID:
            // Names the button that Enter stands for; the answer 0 says that there is none.
            if (native.DefaultButton != nullptr) {
                return MAKELRESULT(GetDlgCtrlID(native.DefaultButton->native().Window), DC_HASDEFID);
            }
            return 0;
        // Fills what a button leaves uncovered, such as its corners, with the form's colour.
        case WM_CTLCOLORBTN: return reinterpret_cast<LRESULT>(native.Background);
        case WM_CLOSE:
            if (native.ModalRunning) {
                // The close box of a modal window answers "cancel".
                form->SetModalResult(mrCancel);
                return 0;
            }
            // Hidden, not destroyed, so the form can be shown again. Closing the main form also
            // ends the program.
            ShowWindow(window, SW_HIDE);
            if (Application != nullptr && Application->MainForm() == form) Application->Terminate();
            return 0;
        case WM_ACTIVATE:
            // A top-level window that is not a dialog forgets its focused child
            // when another window takes over; the button gets it back.
            if (LOWORD(wParam) == WA_INACTIVE) {
                // The focus is still on the button at this point; afterwards it could not be found
                // out.
                HWND focus = GetFocus();
                if (focus != nullptr && IsChild(window, focus)) native.LastFocus = focus;
                return 0;
            }
            // Returns without the default handling, which would put the focus on the form's own
            // window.
            if (native.LastFocus != nullptr && IsWindowVisible(native.LastFocus)) {
                SetFocus(native.LastFocus);
                return 0;
            }
            break;
        case WM_DPICHANGED: {
            const auto* suggested = reinterpret_cast<const RECT*>(lParam);
            // Takes the place the system suggests for the new scale; Relayout then corrects the
            // size to the definition's client area.
            SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                         suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            Relayout(*form, HIWORD(wParam));
            return 0;
        }
        case WM_ENDSESSION:
            // The session ends: the game ends as "終了" does (framework/session.h).
            if (wParam && Application != nullptr) {
                BeginSessionEnd();
                Application->Terminate();
            }
            return 0;
        case win32::kAfterFirstPaint:
            // Other forms post this message too after their first painting, but just the main form
            // acts on it.
            if (Application != nullptr && Application->MainForm() == form) win32::RunAfterFirstPaint();
            return 0;
        default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

constexpr WNDPROC FormProc = win32::GuardedWindowProc<HandleMessage>;

// Builds the menu bar from a flat list in which Depth gives the nesting. |parts| is copied but
// refers to the form's own lists, so the items pushed here belong to the form. Returns null for a
// form without a menu.
HMENU BuildMenu(const TFormDef& def, TForm::Native& native, detail::FormParts parts) {
    if (def.Menu.empty()) return nullptr;
    HMENU bar = CreateMenu();
    // The open menu at each depth while walking the tree depth first.
    std::map<int, HMENU> open;
    // The bar stands at depth -1, so an item at depth 0 finds its parent by the same rule as the
    // others.
    open[-1] = bar;
    UINT nextId = kFirstMenuId;
    const auto& items = def.Menu;
    // For depths 0, 1, 1, 0 the first item opens a popup on the bar, the next two are appended to
    // that popup, and the last goes on the bar again.
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TMenuItemDef& item = items[i];
        // The list is depth first, so an item has children exactly when the next one lies one
        // level deeper.
        const bool hasChildren = i + 1 < items.size() && items[i + 1].Depth == item.Depth + 1;
        const std::wstring caption = Wide(item.Caption);
        auto itemNative = std::make_unique<TMenuItem::Native>();
        itemNative->Caption = item.Caption;
        if (hasChildren) {
            HMENU popup = CreatePopupMenu();
            AppendMenuW(open.at(item.Depth - 1), MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(popup),
                        caption.c_str());
            // Replaces the popup of an earlier item at this depth, which is complete by now.
            open[item.Depth] = popup;
        } else {
            // A bar item without children is a command of its own: it runs
            // as soon as it is chosen, with no drop-down.
            itemNative->Id = nextId++;
            AppendMenuW(open.at(item.Depth - 1), MF_STRING, itemNative->Id, caption.c_str());
        }
        auto menuItem = std::make_unique<TMenuItem>(item.Name, std::move(itemNative));
        // A plain pointer for WM_COMMAND to look up; the form's list owns the item. Items that
        // open a popup send no command and are left out.
        if (!hasChildren) native.ItemsById[menuItem->native().Id] = menuItem.get();
        parts.MenuItems.push_back(std::move(menuItem));
    }
    return bar;
}

}  // namespace

namespace win32 {

// Runs before each form is built but registers once. The class has no background brush, since the
// form paints its whole client area itself.
void RegisterFormClass() {
    static bool registered = false;
    if (registered) return;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = FormProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kFormClass;
    RegisterClassExW(&windowClass);
    registered = true;
}

}  // namespace win32

namespace detail {

// Makes the native side of |form|. Controls and menu items go into the form's lists through
// |parts|; the Native part returned keeps plain pointers to them. form.native() is not set yet
// while this runs, so nothing here may call it.
std::unique_ptr<TForm::Native> BuildForm(TForm& form, FormParts parts) {
    win32::RegisterFormClass();
    const TFormDef& def = form.Definition();
    auto native = std::make_unique<TForm::Native>();
    native->Background = CreateSolidBrush(static_cast<COLORREF>(def.Color));

    DWORD style = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    DWORD exStyle = 0;
    HWND owner = nullptr;
    if (def.Border == TBorderStyle::ToolWindow) {
        style |= WS_OVERLAPPED;
        // A tool window has no taskbar entry of its own; the game's window
        // must have one, so it asks for it.
        exStyle = WS_EX_TOOLWINDOW | WS_EX_APPWINDOW;
    } else {
        style |= WS_POPUP | DS_MODALFRAME;
        // The dialog frame also keeps the icon out of the caption.
        exStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
        // An owned window stays above its owner. The main form itself is built while there is no
        // main form, and so has no owner.
        if (Application != nullptr && Application->MainForm() != nullptr) owner = Application->MainForm()->native().Window;
    }
    // Before the window, so that the bar can be counted in its size and attached at creation.
    native->Menu = BuildMenu(def, *native, parts);
    // Sized for 96, because the window's own pixels per inch can be asked only once it exists. The
    // constructor's Relayout corrects the size.
    const RECT outer = win32::OuterRect({0, 0, def.ClientWidth, def.ClientHeight}, style, exStyle,
                                        native->Menu != nullptr, 96);
    HWND window = CreateWindowExW(exStyle, win32::kFormClass, Wide(def.Caption).c_str(), style, def.Left, def.Top,
                                  outer.right - outer.left, outer.bottom - outer.top, owner, native->Menu,
                                  GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) throw std::runtime_error("CreateWindowExW failed for " + std::string(def.Name));
    native->Window = window;
    native->Dpi = win32::DpiOf(window);

    if (def.ShowIcon) {
        // Caption and task switcher use different sizes, so each is loaded at its own instead of
        // being stretched.
        native->SmallIcon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON,
                                                          GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
        native->BigIcon = LoadProgramIcon(GetSystemMetrics(SM_CXICON));
        if (native->SmallIcon != nullptr) {
            SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(native->SmallIcon));
        }
        if (native->BigIcon != nullptr) {
            SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(native->BigIcon));
        }
    }

    // Definition order is painting order; the buttons are made in tab order,
    // which is the order Tab walks through windows.
    std::map<std::string, TControl::Native*> panels;
    std::vector<std::pair<int, TButton*>> tabOrder;
    UINT nextId = kFirstButtonId;
    // A panel must come before the controls on it: panels.at throws for a parent not met yet.
    for (const TControlDef& control : def.Controls) {
        auto controlNative = std::make_unique<TControl::Native>();
        TControl::Native& c = *controlNative;
        c.Form = &form;
        // Points into the definition, which must therefore outlive the control.
        c.Def = &control;
        c.Visible = control.Visible;
        c.Caption = Wide(control.Caption);
        c.Panel = control.Parent != nullptr ? panels.at(control.Parent) : nullptr;
        c.Bounds = {control.Left, control.Top, control.Left + control.Width, control.Top + control.Height};
        // Fills the panel, or the client area without one. The corner is 0, 0 because Bounds are
        // relative to the parent.
        if (control.AlignClient) {
            const int width = c.Panel != nullptr ? c.Panel->Bounds.Width() : def.ClientWidth;
            const int height = c.Panel != nullptr ? c.Panel->Bounds.Height() : def.ClientHeight;
            c.Bounds = {0, 0, width, height};
        }
        // Replaces the width and height of the definition.
        if (control.Kind == TControlKind::Label) MeasureLabel(c, def);
        // The pointer stays good when controlNative is moved below, since the Native object itself
        // does not move.
        if (control.Kind == TControlKind::Panel) panels[control.Name] = &c;

        std::unique_ptr<TControl> made;
        switch (control.Kind) {
            case TControlKind::Label: made = std::make_unique<TLabel>(control.Name, std::move(controlNative)); break;
            case TControlKind::Button: {
                // A hidden button is made as well, without WS_VISIBLE, and can be shown later.
                DWORD buttonStyle = WS_CHILD | WS_TABSTOP | WS_CLIPSIBLINGS |
                                    (control.Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
                if (control.Visible) buttonStyle |= WS_VISIBLE;
                // Size and place are zero until Layout sets them.
                c.Window = CreateWindowExW(0, L"BUTTON", c.Caption.c_str(), buttonStyle, 0, 0, 0, 0, window,
                                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nextId)),
                                           GetModuleHandleW(nullptr), nullptr);
                auto button = std::make_unique<TButton>(control.Name, std::move(controlNative), form,
                                                        control.ModalResult);
                // The window above was made with this same id: the first button gets 100 in both
                // places, the next 101.
                native->ButtonsById[nextId++] = button.get();
                native->Buttons.push_back(button.get());
                if (control.Default) native->DefaultButton = button.get();
                tabOrder.emplace_back(control.TabOrder, button.get());
                made = std::move(button);
                break;
            }
            case TControlKind::Image: {
                auto image = std::make_unique<TImage>(control.Name, std::move(controlNative), control.Width,
                                                      control.Height);
                TImage* rawImage = image.get();
                // PaintControl reads the image through this pointer, so the picture must stay
                // inside its TImage.
                rawImage->native().Picture = &rawImage->Picture();
                // Asks for a repaint of the image's own area. The plain pointer holds as long as
                // the canvas, which is part of the image.
                rawImage->Canvas().OnChange = [rawImage] {
                    const TControl::Native& n = rawImage->native();
                    // A hidden image needs no repaint now; showing it invalidates its area, and
                    // its current picture is drawn then.
                    if (!Shows(n)) return;
                    TForm::Native& f = n.Form->native();
                    const RECT area = DeviceRect(ClientBounds(n), f.Dpi);
                    InvalidateRect(f.Window, &area, FALSE);
                };
                made = std::move(image);
                break;
            }
            default: made = std::make_unique<TControl>(control.Name, std::move(controlNative)); break;
        }
        // Buttons stay out of the painting list because they draw themselves.
        if (control.Kind != TControlKind::Button) native->Painted.push_back(made.get());
        parts.Controls.push_back(std::move(made));
    }
    // Stable, so that buttons with the same TabOrder keep the order of the definition.
    std::stable_sort(tabOrder.begin(), tabOrder.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Tab follows the windows' z-order: each button goes below the one before it.
    HWND previous = HWND_TOP;
    // Buttons A, B and C with TabOrder 2, 0 and 1 are stacked B, C, A from the top, and Tab walks
    // them in that order.
    for (const auto& [order, button] : tabOrder) {
        SetWindowPos(button->native().Window, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = button->native().Window;
    }
    // May be a hidden button; Show and ShowModal check that before they focus it.
    if (!tabOrder.empty()) native->FirstInTabOrder = tabOrder.front().second;

    // The window procedure may now find the form.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&form));
    return native;
}

}  // namespace detail

TControl::TControl(std::string name, std::unique_ptr<Native> native)
    : TObject(std::move(name)), native_(std::move(native)) {}

// Buttons alone have a window here. It goes while the form's window still exists, since the form
// clears its controls before its Native part.
TControl::~TControl() {
    if (native_ && native_->Window != nullptr) DestroyWindow(native_->Window);
}

bool TControl::Visible() const {
    // Reads the button's own style bit. IsWindowVisible would also say no whenever the form itself
    // is hidden.
    if (native_->Window != nullptr) return (GetWindowLongW(native_->Window, GWL_STYLE) & WS_VISIBLE) != 0;
    return native_->Visible;
}

void TControl::SetVisible(bool visible) {
    if (native_->Window != nullptr) {
        // SW_SHOWNA shows the button without activating it.
        ShowWindow(native_->Window, visible ? SW_SHOWNA : SW_HIDE);
        return;
    }
    // Without a change there is nothing to repaint.
    if (native_->Visible == visible) return;
    native_->Visible = visible;
    TForm::Native& form = native_->Form->native();
    if (native_->Def->Kind == TControlKind::Panel) {
        // A panel takes the controls on it along, so the whole client area is repainted.
        InvalidateRect(form.Window, nullptr, FALSE);
        return;
    }
    RECT area = DeviceRect(ClientBounds(*native_), form.Dpi);
    // A label's text may run past its measured box by a pixel at other scales.
    InflateRect(&area, 2, 2);
    InvalidateRect(form.Window, &area, FALSE);
}

void TControl::SetFocus() {
    if (native_->Window == nullptr) return;
    // Remembered even while the form is inactive or hidden, so that the button gets the focus when
    // the form is next activated.
    native_->Form->native().LastFocus = native_->Window;
    ::SetFocus(native_->Window);
}

bool TControl::Focused() const { return native_->Window != nullptr && GetFocus() == native_->Window; }

// In design pixels and relative to the panel, if there is one.
TRect TControl::BoundsRect() const { return native_->Bounds; }

void TControl::SetLeft(int left) {
    // Hidden and shown again, so that both the old and the new place repaint.
    const bool shown = Visible();
    if (shown) SetVisible(false);
    // Taken before Left changes, since the width is computed from both edges.
    const int width = native_->Bounds.Width();
    native_->Bounds.Left = left;
    native_->Bounds.Right = left + width;
    if (shown) SetVisible(true);
}

std::string TLabel::Caption() const { return win32::Utf8(native().Caption); }

// The box is measured anew between hiding and showing, so the old text's area and the new one's
// are both repainted, whichever is longer.
void TLabel::SetCaption(const std::string& caption) {
    TControl::Native& n = native();
    const bool shown = Visible();
    if (shown) SetVisible(false);  // invalidates the old text's place
    n.Caption = Wide(caption);
    MeasureLabel(n, n.Form->Definition());
    if (shown) SetVisible(true);
}

TButton::TButton(std::string name, std::unique_ptr<Native> native, TForm& form, int modalResult)
    : TControl(std::move(name), std::move(native)), form_(form), modalResult_(modalResult) {}

// The text is kept by the button window alone. The buffer has one place more for the terminator,
// which the resize removes.
std::string TButton::Caption() const {
    HWND window = native().Window;
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return win32::Utf8(text);
}

// The canvas is bound to the image's own picture, which starts out white at the size of the
// definition.
TImage::TImage(std::string name, std::unique_ptr<Native> native, int width, int height)
    : TControl(std::move(name), std::move(native)), canvas_(picture_) {
    picture_.Reset(width, height, clWhite);
}

TMenuItem::TMenuItem(std::string name, std::unique_ptr<Native> native)
    : TObject(std::move(name)), native_(std::move(native)) {}
TMenuItem::~TMenuItem() = default;

std::string TMenuItem::Caption() const { return native_->Caption; }

TForm::TForm(const TFormDef& definition) : TObject(definition.Name), definition_(definition) {
    // native_ must be set before Relayout, which works through form.native().
    native_ = detail::BuildForm(*this, {controls_, menuItems_});
    Relayout(*this, native_->Dpi);
    if (!definition_.Centered) {
        // The definition's position is used as it stands, without scaling. A centred form is
        // placed by its first Show instead.
        SetWindowPos(native_->Window, nullptr, definition_.Left, definition_.Top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

TForm::~TForm() {
    // Nothing may reach the form through its window from here on; the button
    // windows go with their controls, the window with the Native part.
    SetWindowLongPtrW(native_->Window, GWLP_USERDATA, 0);
    // Cleared here rather than left to the members, so the items and controls go while native_ is
    // still there.
    menuItems_.clear();
    controls_.clear();
}

void TForm::Show() {
    HWND window = native_->Window;
    const bool first = !native_->ShownBefore;
    if (first) {
        native_->ShownBefore = true;
        // Centred on the first showing alone; after that the form opens where the user left it.
        if (definition_.Centered) {
            RECT outer;
            GetWindowRect(window, &outer);
            MONITORINFO monitor{};
            monitor.cbSize = sizeof monitor;
            GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
            const RECT& work = monitor.rcWork;
            // A form 400 wide on a work area from 0 to 1920 gets its left edge at (1920 - 400) / 2
            // = 760.
            const int left = work.left + (work.right - work.left - (outer.right - outer.left)) / 2;
            const int top = work.top + (work.bottom - work.top - (outer.bottom - outer.top)) / 2;
            SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    // The first button in tab order holds the focus when the window opens.
    if (first && native_->LastFocus == nullptr && native_->FirstInTabOrder != nullptr &&
        native_->FirstInTabOrder->Visible()) {
        // Skipped when SetFocus has already picked a control before the first showing.
        native_->FirstInTabOrder->SetFocus();
    }
    // Paints at once instead of waiting for the message queue to run empty.
    UpdateWindow(window);
}

bool TForm::Visible() const { return IsWindowVisible(native_->Window) != FALSE; }

// Takes the same path as the close box: a modal form answers "cancel", another hides, and the main
// form also ends the program. It returns after that has been handled.
void TForm::Close() { SendMessageW(native_->Window, WM_CLOSE, 0, 0); }

namespace {

// Lists just the windows that it disabled itself. One that an outer modal form had already
// disabled stays so when this form closes.
BOOL CALLBACK DisableOther(HWND window, LPARAM lParam) {
    auto* state = reinterpret_cast<std::pair<HWND, std::vector<HWND>*>*>(lParam);
    if (window != state->first && IsWindowVisible(window) && IsWindowEnabled(window)) {
        EnableWindow(window, FALSE);
        state->second->push_back(window);
    }
    return TRUE;
}

}  // namespace

// Shows the form and returns when a handler has set a result, running its own message loop
// meanwhile. The form is hidden afterwards, not destroyed, and can be shown again.
int TForm::ShowModal() {
    // Clears the result of an earlier run.
    modalResult_ = mrNone;
    HWND window = native_->Window;
    // Every other window of the program waits while this one is open.
    std::vector<HWND> disabled;
    std::pair<HWND, std::vector<HWND>*> state{window, &disabled};
    EnumThreadWindows(GetCurrentThreadId(), DisableOther, reinterpret_cast<LPARAM>(&state));
    // Set before Show, which may already deliver messages: from the first one on, WM_CLOSE must
    // mean "cancel".
    native_->ModalRunning = true;
    Show();
    // Show does this on the first opening alone; a modal form starts on its first button each
    // time.
    if (native_->FirstInTabOrder != nullptr && native_->FirstInTabOrder->Visible()) native_->FirstInTabOrder->SetFocus();
    MSG message;
    // SetModalResult clears the flag from within a dispatched message, and the loop sees it when
    // that message returns.
    while (native_->ModalRunning) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            // The program is ending: the outer loop must see that too.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (got == -1) break;
        win32::DispatchOne(message);
    }
    // Still set if the loop was left by WM_QUIT or an error; the form must not count as modal any
    // longer.
    native_->ModalRunning = false;
    // Enabled before this one hides, so the main window takes the activation back.
    for (HWND other : disabled) EnableWindow(other, TRUE);
    ShowWindow(window, SW_HIDE);
    // Still mrNone when the program's end broke the loop before any answer.
    return modalResult_;
}

// mrNone leaves a modal form open. Any other result ends ShowModal's loop, which then hides the
// form and returns the value.
void TForm::SetModalResult(int result) {
    modalResult_ = result;
    if (native_->ModalRunning && result != mrNone) native_->ModalRunning = false;
}

bool TForm::IsModalShowing() const { return native_->ModalRunning; }

}  // namespace fw
