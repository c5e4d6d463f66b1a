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

#include "framework/native.h"
#include "text/utf.h"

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

// A control: a button is a BUTTON window that the form draws (button.cpp),
// an edit field the system's EDIT window (edit.cpp); the other kinds the form
// paints (painting.cpp).
class Control : public NativeControl {
public:
    // |childId| numbers the control for screen readers, from 1 in definition
    // order; |id| is the command id of a button's or an edit field's window.
    Control(FormWindow& form, const TControlDef& def, const TFontDef& font, Control* panel, const canvas::TRect& bounds,
            LONG childId, UINT id);
    ~Control() override;
    std::string Caption() const override;
    int CaptionWidth(const std::string& caption, int stretch) const override;
    void SetCaption(const std::string& caption, int stretch) override;
    canvas::TRect Bounds() const override { return place_; }
    void SetBounds(const canvas::TRect& bounds) override;
    bool Visible() const override;
    void SetVisible(bool visible) override;
    void SetFocus() override;
    bool Focused() const override { return window_ != nullptr && GetFocus() == window_; }
    void ShowPicture(const canvas::TPicture* picture) override { picture_ = picture; }
    void PictureChanged() override { Repaint(); }
    void SetPressed(bool down) override;
    std::u16string EditText() const override;
    void SetEditText(const std::u16string& text) override;
    TSelection Selection() const override;
    void SetSelection(TSelection selection) override;

    FormWindow& Form() const { return form_; }
    const TControlDef& Def() const { return def_; }
    const TFontDef& Font() const { return font_; }
    bool IsButton() const { return def_.Kind == TControlKind::Button; }
    bool IsEdit() const { return def_.Kind == TControlKind::Edit; }
    // Buttons and edit fields are windows of their own.
    bool HasWindow() const { return IsButton() || IsEdit(); }
    // A button's or an edit field's own window; null for the controls the
    // form paints, and until the form's window is made. It goes with the
    // form's window.
    HWND Window() const { return window_; }
    UINT Id() const { return id_; }

    // What a screen reader finds of the control: a child of the form's
    // accessible object (accessible.cpp), numbered from 1 in definition order.
    LONG ChildId() const { return childId_; }
    TAccessibleRole Role() const { return role_; }
    const std::string& AccessibleName() const { return name_; }
    void SetAccessible(TAccessibleRole role, const std::string& name) override;
    void Announce(const std::string& name) override;

    // Where the control lies in the client area, in design pixels, and in
    // device pixels at the form's pixels per inch.
    canvas::TRect ClientBounds() const;
    RECT DeviceBounds() const;
    // Whether the control shows: it and the panel it lies on are visible.
    bool Shows() const;
    // The caption as painted or drawn; a label's may hold line feeds, each
    // starting a line. A label's font width in percent, as the form layer
    // narrowed it.
    const std::wstring& Text() const { return text_; }
    int Stretch() const { return stretch_; }
    // What an image control shows; owned by the form layer.
    const canvas::TPicture* Picture() const { return picture_; }

    // Makes the button's or the field's window on the form's window.
    void MakeWindow();
    // Puts the control's window at its place and in its font at the form's
    // current pixels per inch.
    void FitWindow();
    // The control's window tells of a click or a change of its text
    // (WM_COMMAND's notification code).
    void Notified(WORD code);

    // The pointer is over the button (button.cpp); it lights up.
    bool Hot() const { return hot_; }
    void SetHot(bool hot);

private:
    // Repaints where a control the form paints lies, where it shows.
    void Repaint() const;
    // Puts the control's window at its place.
    void PlaceWindow();
    // Tells screen readers that the control showed or hid.
    void NotifyShown(bool shown) const;
    // Sets a field's text as the form layer's, which the player did not change.
    void SetFieldText(const std::u16string& text);

    FormWindow& form_;
    const TControlDef& def_;
    const TFontDef font_;
    // The panel the control lies on, or null.
    Control* const panel_;
    const LONG childId_;
    const UINT id_;
    HWND window_ = nullptr;
    bool shown_ = true;
    // Where the control stands on its parent (the form's client area or its
    // panel), in design pixels; a label's size is that of its caption.
    canvas::TRect place_;
    std::wstring text_;
    int stretch_ = 100;
    const canvas::TPicture* picture_ = nullptr;
    bool hot_ = false;
    // An edit field's text and selection until its window is made; from then
    // on the window holds them.
    std::u16string fieldText_;
    TSelection fieldSelection_;
    // The form layer is setting the field's text: the change is not the player's.
    bool settingText_ = false;
    TAccessibleRole role_ = TAccessibleRole::Label;
    std::string name_;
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
    void SetDefaultButton(NativeControl* button) override { defaultButton_ = static_cast<Control*>(button); }
    void Finish() override;
    canvas::TRect Frame() const override;
    canvas::TRect WorkArea() const override;
    void MoveTo(TPoint topLeft) override;
    void Show() override;
    // Show brought the window to the front already.
    void Activate() override {}
    void Hide() override {
        if (window_ != nullptr) ShowWindow(window_, SW_HIDE);
    }
    bool Visible() const override { return window_ != nullptr && IsWindowVisible(window_) != FALSE; }
    void BeginModal() override;
    void RunModalLoop(const std::function<bool()>& done) override;
    void WakeModalLoop() override;
    void EndModal() override;
    void Wait(int ms) override;

    const TFormDef& Def() const { return def_; }
    // The form's window; null until it is made (Realize).
    HWND Window() const { return window_; }
    // Pixels per inch of the monitor the window stands on; the definitions
    // are laid out for 96.
    UINT Dpi() const { return dpi_; }
    // Every control in definition order, as screen readers number them.
    const std::vector<Control*>& Controls() const { return controls_; }
    bool IsDefault(const Control& button) const { return &button == defaultButton_; }
    // A font of the definitions at the window's pixels per inch, made on
    // first use and kept until they change (fonts.cpp).
    HFONT Font(int height, bool bold, int stretch = 100);
    // The control that takes the focus once the window is made, and the child
    // that holds the focus when the window is next active.
    void FocusWhenMade(Control& control) { focusWhenMade_ = &control; }
    void RememberFocus(HWND child) { lastFocus_ = child; }

    // Makes the window and its buttons and fields, if they are not there yet.
    void Realize();
    // The window procedure's work, once the window has found its form (window.cpp).
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    // The answer to WM_GETOBJECT of the form's window (|self| null) or of an
    // edit field's own (|self| the field), 0 where it does not answer
    // (accessible.cpp).
    LRESULT AnswerGetObject(const Control* self, WPARAM wParam, LPARAM lParam);

private:
    void ApplyTabOrder();
    void FinishWindow();
    // Gives the window the program's icons, for the task bar and the task
    // switcher: after its first frame, since under Wine handing them to the
    // X server is the slowest part of a window's start.
    void SetIcons();
    // Puts the buttons, the fields, the fonts and the window's size at |dpi|
    // (window.cpp).
    void Relayout(UINT dpi);
    void LayOut();
    void FitClientArea();
    // Paints the client area in one go (painting.cpp), and draws a button as
    // WM_DRAWITEM asks (button.cpp).
    void Paint();
    void DrawButton(const DRAWITEMSTRUCT& item);
    void DropFonts();
    // Lets go of the accessible objects with the window (accessible.cpp).
    void DropAccessibles();
    // The desktop asks the program to end.
    void EndRequested() const {
        if (toolkit_.EndRequested) toolkit_.EndRequested();
    }

    const TFormDef& def_;
    FormWindow* const owner_;
    NativeApplication& toolkit_;
    HWND window_ = nullptr;
    HMENU menu_ = nullptr;
    UINT dpi_ = 96;
    // Every control in definition order; the controls the form paints, in
    // painting order; the ones with windows of their own (buttons and edit
    // fields), by their command ids too; and the buttons alone.
    std::vector<Control*> controls_;
    std::vector<Control*> painted_;
    std::vector<Control*> windowed_;
    std::map<UINT, Control*> windowedById_;
    std::vector<Control*> buttons_;
    std::map<UINT, MenuItem*> itemsById_;
    Control* defaultButton_ = nullptr;
    HWND lastFocus_ = nullptr;
    Control* focusWhenMade_ = nullptr;
    // The windowed controls in tab order, and whether the form layer has
    // finished the window.
    std::vector<Control*> tabOrder_;
    bool finished_ = false;
    // Fonts at the current DPI by (height, bold, stretch).
    std::map<std::tuple<int, bool, int>, HFONT> fonts_;
    HBRUSH background_ = nullptr;
    // The program icon at the size the Icon control paints it, and the two
    // the window shows in its caption and the task switcher.
    HICON icon_ = nullptr;
    HICON smallIcon_ = nullptr;
    HICON bigIcon_ = nullptr;
    bool firstPaintSeen_ = false;
    // The accessible objects that serve screen readers once one is asked
    // for: the client area's and those of the fields' own windows.
    std::vector<FormAccessible*> accessibles_;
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

// Posted to a window after its first frame: its icons are set then,
// outside the paint.
inline constexpr UINT kAfterFirstPaint = WM_APP + 1;
// Posted to the main window when the console the program was started from
// closes, or the user logs off from it.
inline constexpr UINT kEndRequested = WM_APP + 2;
// The id of a form's timer (FormWindow::Wait).
inline constexpr UINT_PTR kFormTimer = 1;

// The program's UTF-8 text for the wide calls, and back.
inline std::wstring Wide(const std::string& utf8) { return text::WideFromUtf8(utf8); }
inline std::string Utf8(const std::wstring& wide) { return text::Utf8FromWide(wide); }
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

// Design pixels to device pixels at |dpi|: a length, and a rectangle.
inline int Scale(int value, UINT dpi) { return MulDiv(value, static_cast<int>(dpi), 96); }
RECT DeviceRect(const canvas::TRect& bounds, UINT dpi);

// The pixels per inch of a window, from the per-monitor call where Windows
// has it and from the screen otherwise.
UINT DpiOf(HWND window);

// The outer rectangle of a window whose client area is |client|.
RECT OuterRect(const RECT& client, DWORD style, DWORD exStyle, bool menu, UINT dpi);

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
// The held key whose step of auto-repeat an input method took last, which
// its commit stands for; 0 where the last key it took was none such. Once.
int TakeInputMethodStep();

// Registers a window class of the program's with the arrow cursor.
bool RegisterWindowClass(const wchar_t* name, WNDPROC procedure, UINT style, HBRUSH background);

// Registers the form window class once.
void RegisterFormClass();

// A text's size in |font| (fonts.cpp): its advance and the font's line
// height; for a text of several lines (text::SplitLines), the widest line's
// advance and the height of all the lines.
SIZE TextSize(HFONT font, const std::wstring& text);

// The painted controls (painting.cpp). A caption's width at |stretch|
// percent, as a narrowed caption is drawn; and its size in |label|'s font at
// the design's 96 pixels per inch.
LONG Stretched(LONG width, int stretch);
SIZE DesignTextSize(const Control& label, const std::wstring& caption, int stretch);
// |area| filled with |colour|.
void Fill(HDC dc, const RECT& area, COLORREF colour);

// The buttons (button.cpp): a button window of |button|'s form, drawn by the
// form with the look of the system's push button (framework/pushbutton.h) and
// behaving as one; and the player's settings of that look read again once
// the player changed them (high contrast, keyboard cues).
HWND CreateButtonWindow(Control& button);
void ForgetPlayerSettings();

// An edit field's window (edit.cpp), with the text and selection it kept.
HWND CreateEditWindow(Control& field, const std::u16string& text, TSelection selection);

// The program icon at |size| pixels (window.cpp).
HICON LoadProgramIcon(int size);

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
    if constexpr (requires { made.Definition(); }) return static_cast<FormWindow&>(made.native()).Window();
    else return static_cast<Control&>(made.native()).Window();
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
