#pragma once
// The Win32 side of the form layer: the native windows of framework/native.h
// on the Win32 API. The window behind each button and edit field, the menu
// command behind each menu item and the window behind each form. Images,
// labels, the panel and the icon are no windows of their own: the form paints
// them itself, in definition order, so that a label over the scene is really
// transparent and nothing flickers between two layers.
#ifndef UNICODE
#define UNICODE
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "framework/layout.h"
#include "framework/native.h"
#include "ini/cp932.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace fw::win32 {

class FormWindow;
class FormAccessible;

// A control: a button is a BUTTON window that the form draws (DrawButton),
// an edit field the system's EDIT window; the other kinds the form paints.
class Control : public NativeControl {
public:
    Control(FormWindow& form, const TControlDef& def, const TFontDef& font, Control* panel, const canvas::TRect& bounds)
        : Form(form), Def(def), Font(font), Panel(panel), Place(bounds) {}
    ~Control() override;
    std::string Caption() const override;
    int CaptionWidth(const std::string& caption, int stretch) const override;
    void SetCaption(const std::string& caption, int stretch) override;
    canvas::TRect Bounds() const override { return Place; }
    void SetBounds(const canvas::TRect& bounds) override;
    bool Visible() const override;
    void SetVisible(bool visible) override;
    void SetFocus() override;
    bool Focused() const override { return Window != nullptr && GetFocus() == Window; }
    void ShowPicture(const canvas::TPicture* picture) override { Picture = picture; }
    void PictureChanged() override;
    void SetPressed(bool down) override;
    std::u16string EditText() const override;
    void SetEditText(const std::u16string& text) override;
    TSelection Selection() const override;
    void SetSelection(TSelection selection) override;

    FormWindow& Form;
    const TControlDef& Def;
    const TFontDef Font;
    // The panel the control lies on, or null.
    Control* const Panel;
    // A button's or an edit field's own window; null for the controls the
    // form paints. It goes with the form's window.
    HWND Window = nullptr;
    bool Shown = true;
    // Where the control stands on its parent (the form's client area or its
    // panel), in design pixels; a label's size is that of its caption.
    canvas::TRect Place;
    // A caption; a label's may hold line feeds, each starting a line.
    std::wstring Text;
    // An edit field's text and selection until its window is made; from then
    // on the window holds them.
    std::u16string FieldText;
    TSelection FieldSelection;
    // The form layer is setting the field's text: the change is not the player's.
    bool SettingText = false;
    // What an image control shows; owned by the form layer.
    const canvas::TPicture* Picture = nullptr;
    // A label's font width in percent, as the form layer narrowed it.
    int Stretch = 100;
    // The pointer is over the button.
    bool Hot = false;
    // The command id of a button or an edit field.
    UINT Id = 0;

    bool IsButton() const { return Def.Kind == TControlKind::Button; }
    bool IsEdit() const { return Def.Kind == TControlKind::Edit; }
    // Buttons and edit fields are windows of their own.
    bool HasWindow() const { return IsButton() || IsEdit(); }

    // What a screen reader finds of the control: a child of the form's
    // accessible object (accessible.cpp), numbered from 1 in definition order.
    void SetAccessible(TAccessibleRole role, const std::string& name) override;
    void Announce(const std::string& name) override;
    TAccessibleRole Role = TAccessibleRole::Label;
    std::string Name;
    LONG ChildId = 0;
};

class MenuItem : public NativeMenuItem {
public:
    std::string Caption() const override { return Text; }
    // The command id of an item that runs a handler; 0 for a drop-down.
    UINT Id = 0;
    // The drop-down of an item with children.
    HMENU Popup = nullptr;
    std::string Text;
};

// The main window is made when the form layer has put everything in it, with
// its menu and at its size. A box's window and its buttons and fields are made
// when it is first shown or asked where it stands (Realize): Wine gives every
// top-level window a window of the X server's, hidden or not, which would
// slow the start for a box most games never open. Until then the controls
// keep what they are told, as the painted ones do.
class FormWindow : public NativeWindow {
public:
    // |owner| is the main window, for a box; null for the main window.
    // |toolkit| is told of the end the desktop asks for.
    FormWindow(const TFormDef& def, FormWindow* owner, NativeApplication& toolkit);
    ~FormWindow() override;
    std::unique_ptr<NativeControl> CreateControl(const TControlDef& def, const TFontDef& font, NativeControl* parent,
                                                 const canvas::TRect& bounds) override;
    std::unique_ptr<NativeMenuItem> CreateMenuItem(const TMenuItemDef& def, NativeMenuItem* parent,
                                                   bool hasChildren) override;
    void SetTabOrder(const std::vector<NativeControl*>& order) override;
    // Makes the window and its buttons and fields, if they are not there yet.
    void Realize();
    // Gives the window the program's icons, for the task bar and the task
    // switcher: after its first frame, since under Wine handing them to the
    // X server is the slowest part of a window's start.
    void SetIcons();
    void SetDefaultButton(NativeControl* button) override { DefaultButton = static_cast<Control*>(button); }
    void Finish() override;
    canvas::TRect Frame() const override;
    canvas::TRect WorkArea() const override;
    void MoveTo(TPoint topLeft) override;
    void Show() override;
    // Show brought the window to the front already.
    void Activate() override {}
    void Hide() override {
        if (Window != nullptr) ShowWindow(Window, SW_HIDE);
    }
    bool Visible() const override { return Window != nullptr && IsWindowVisible(Window) != FALSE; }
    void BeginModal() override;
    void RunModalLoop(const std::function<bool()>& done) override;
    void WakeModalLoop() override;
    void EndModal() override;

    // The desktop asks the program to end.
    void EndRequested() const {
        if (toolkit_.EndRequested) toolkit_.EndRequested();
    }
    HFONT Font(int height, bool bold, int stretch = 100);
    void DropFonts();

    const TFormDef& Def;
    FormWindow* const Owner;
    HWND Window = nullptr;
    HMENU Menu = nullptr;
    // Pixels per inch of the monitor the window stands on; the definitions
    // are laid out for 96.
    UINT Dpi = 96;
    // The controls the form paints, in painting order; the ones with windows
    // of their own (buttons and edit fields), by their command ids too; and
    // the buttons alone.
    std::vector<Control*> Painted;
    std::vector<Control*> Windowed;
    std::map<UINT, Control*> WindowedById;
    std::vector<Control*> Buttons;
    std::map<UINT, MenuItem*> ItemsById;
    Control* DefaultButton = nullptr;
    // The child that holds the focus when the window is next active, and the
    // control that takes it once the window is made.
    HWND LastFocus = nullptr;
    Control* FocusWhenMade = nullptr;
    // The windowed controls in tab order, and whether the form layer has
    // finished the window.
    std::vector<Control*> TabOrder;
    bool Finished = false;
    // Fonts at the current DPI by (height, bold, stretch), made on first use.
    std::map<std::tuple<int, bool, int>, HFONT> Fonts;
    HBRUSH Background = nullptr;
    // The program icon at the size the Icon control paints it, and the two
    // the window shows in its caption and the task switcher.
    HICON Icon = nullptr;
    HICON SmallIcon = nullptr;
    HICON BigIcon = nullptr;
    bool FirstPaintSeen = false;

    // Every control in definition order, for screen readers, and the
    // accessible object that serves them once one is asked for.
    std::vector<Control*> Controls;
    FormAccessible* Accessible = nullptr;

private:
    void MakeChildWindow(Control& control);
    void ApplyTabOrder();
    void FinishWindow();

    NativeApplication& toolkit_;
    // The other windows a modal showing keeps from input.
    std::vector<HWND> disabled_;
};

// The window class every form's window belongs to.
inline constexpr const wchar_t* kFormClass = L"PomurikoForm";
// The resource id of the manifest that the system's boxes and controls are
// made under: the version 6 common controls, which the program's own
// manifest (id 1) leaves out, so that the game starts without loading them.
// The program's resources carry it (app/pomuriko.rc).
inline constexpr int kBoxesManifestId = 3;

// While one lives, the system's controls and boxes made on this thread come
// from the boxes' manifest: the version 6 common controls, loaded the first
// time. Without that manifest, the plain ones. The error report and the edit
// fields are made under it.
class BoxControls {
public:
    BoxControls();
    ~BoxControls();
    BoxControls(const BoxControls&) = delete;
    BoxControls& operator=(const BoxControls&) = delete;

private:
    ULONG_PTR cookie_ = 0;
    bool active_ = false;
};

// Posted to a window after its first frame, to run its first-paint task
// outside the paint.
inline constexpr UINT kAfterFirstPaint = WM_APP + 1;
// Posted to the main window when the console the program was started from
// closes, or the user logs off from it.
inline constexpr UINT kEndRequested = WM_APP + 2;

// The program's UTF-8 text for the wide calls, and back.
inline std::wstring Wide(const std::string& utf8) { return ini::WideFromUtf8(utf8); }
inline std::string Utf8(const std::wstring& wide) { return ini::Utf8FromWide(wide); }
// An edit field's UTF-16 for the wide calls, and back: the same units on Windows.
inline std::wstring WideOf(const std::u16string& text) { return {text.begin(), text.end()}; }
inline std::u16string Utf16Of(const std::wstring& text) { return {text.begin(), text.end()}; }

// A font of the definitions: family "ＭＳ Ｐゴシック" in SHIFTJIS_CHARSET, with
// the height scaled from 96 pixels per inch to |dpi|, and its glyphs
// narrowed to |stretch| percent of their width.
HFONT MakeFont(int height, bool bold, UINT dpi, int stretch = 100);

// A font of the definitions at the design's 96 pixels per inch, for
// measuring captions and lines; made once for the whole program.
HFONT DesignFont(int height, bool bold);

// Design pixels to device pixels at |dpi|.
inline int Scale(int value, UINT dpi) { return MulDiv(value, static_cast<int>(dpi), 96); }

// The pixels per inch of a window, from the per-monitor call where Windows
// has it and from the screen otherwise.
UINT DpiOf(HWND window);

// The outer rectangle of a window whose client area is |client|.
RECT OuterRect(const RECT& client, DWORD style, DWORD exStyle, bool menu, UINT dpi);

// The top-left corner that centres a window of outer rectangle |outer| on the
// work area of the monitor |window| stands on.
TPoint CentredOnMonitor(HWND window, const RECT& outer);

// The window the error report belongs to: the active one, or |owner| (the
// modal form on top, or the main window), so that it keeps it from input
// while it is open.
HWND BoxOwner(NativeWindow* owner);

// Hands one message to its window, with the keyboard behaviour of the
// program's windows: every key of a form's window goes to the form layer
// first (which pushes the buttons for Space, Enter and Escape) and on only
// where it lets it, and Tab moves between the controls. Every message loop
// runs through it.
void DispatchOne(MSG& message);
// Notes the keys held down as a modal window begins: a press of one of them
// that Windows marks as coming while the key was down is a step of its
// auto-repeat, even if this program never saw the key go down.
void NoteKeysHeldAtModal();

// Registers a window class of the program's with the arrow cursor.
bool RegisterWindowClass(const wchar_t* name, WNDPROC procedure, UINT style, HBRUSH background);

// Registers the form window class once.
void RegisterFormClass();

// A text's size in |font| (fonts.cpp): its advance and the font's line
// height; for a text of several lines, the widest line's advance and the
// height of all the lines.
SIZE TextSize(HFONT font, const std::wstring& text);
// The lines of a caption, split at its line feeds.
std::vector<std::wstring> Lines(const std::wstring& text);

// The painted controls (controls.cpp). Where a control lies in the client area, in design pixels, and in device
// pixels at |dpi|.
canvas::TRect ClientBounds(const Control& control);
RECT DeviceRect(const canvas::TRect& bounds, UINT dpi);
// Whether a control shows: it and the panel it lies on are visible.
bool Shows(const Control& control);
// Paints the form's client area in one go.
void Paint(FormWindow& form);
// Makes a button window of |form|'s, drawn by the form with the look of the
// system's push button (framework/pushbutton.h) and behaving as one.
HWND CreateButtonWindow(FormWindow& form, Control& button, UINT id);
// Makes an edit field's window, with the text and selection it kept.
HWND CreateEditWindow(FormWindow& form, Control& field, UINT id);
// Draws a button of the form's, as WM_DRAWITEM asks.
void DrawButton(FormWindow& form, const DRAWITEMSTRUCT& item);
// The player changed a setting: high contrast and keyboard cues are read again.
void ForgetPlayerSettings();

// The form to a screen reader (accessible.cpp): the answer to WM_GETOBJECT
// (0 where the form does not answer), the accessible object let go with the
// window, and a painted control shown or hidden.
LRESULT AnswerGetObject(FormWindow& form, WPARAM wParam, LPARAM lParam);
// The answer of an edit field's own window to WM_GETOBJECT (0 where it does
// not answer, and the system's control does).
LRESULT AnswerFieldGetObject(HWND window, WPARAM wParam, LPARAM lParam);
void DropAccessible(FormWindow& form);
void NotifyShown(const Control& control, bool shown);

// The window of a form (window.cpp): the program icon at |size| pixels, and
// the buttons, fields, fonts and window size at |dpi|.
HICON LoadProgramIcon(int size);
void Relayout(FormWindow& form, UINT dpi);

// Keeps every other window of the program from input while a modal window
// runs, and gives it back (application.cpp).
std::vector<HWND> DisableOtherWindows(HWND modal);
void EnableWindows(const std::vector<HWND>& windows);
// Hands messages to their windows until |done| says so. A quit message ends
// the loop and is posted again for the outer loop.
void RunModalLoop(const std::function<bool()>& done);

// The window behind a form or a control of the form layer, for the tests of
// the Win32 side.
template <class FormOrControl>
HWND WindowOf(const FormOrControl& made) {
    if constexpr (requires { made.Definition(); }) return static_cast<FormWindow&>(made.native()).Window;
    else return static_cast<Control&>(made.native()).Window;
}

// A window procedure around |Handle|. No exception may unwind into the
// system's code that called it: an error is reported as any handler's error,
// and the message counts as handled.
template <LRESULT (*Handle)(HWND, UINT, WPARAM, LPARAM)>
LRESULT CALLBACK GuardedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    Guarded([&] { result = Handle(window, message, wParam, lParam); });
    return result;
}

}  // namespace fw::win32
