#pragma once
// The one small interface each toolkit implements beneath the form layer: a
// native window, its controls and its menu items. The form layer
// (forms.cpp, builder.cpp) walks the definitions, decides fonts, places, tab
// order, centring and the modal bookkeeping, and only asks a toolkit to make
// and move what the player sees. A toolkit chooses how it realises a control
// kind: a widget of its own, or something the window paints itself.
#include "framework/accessibility.h"
#include "framework/definition.h"
#include "canvas/graphics.h"
#include "framework/geometry.h"
#include "framework/keys.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fw {

// Runs one handler of the form layer's, or a window procedure of a
// toolkit's. An error that leaves it is reported to the player and goes no
// further: no exception may unwind through the toolkit's event loop or the
// system's code that called it.
void Guarded(const std::function<void()>& handler) noexcept;

// A selection in an edit field, in UTF-16 units from the start; the cursor
// stands at End.
struct TSelection {
    std::size_t Start = 0;
    std::size_t End = 0;
    bool operator==(const TSelection&) const = default;
};

class NativeControl {
public:
    virtual ~NativeControl() = default;

    virtual std::string Caption() const = 0;
    // The width of |caption| in the control's font narrowed to |stretch|
    // percent of its normal width, in design pixels.
    virtual int CaptionWidth(const std::string& caption, int stretch) const = 0;
    // Shows |caption| in the control's font narrowed to |stretch| percent; a
    // label keeps its corner and takes the caption's size.
    virtual void SetCaption(const std::string& caption, int stretch) = 0;
    // Where the control stands on its parent, in design pixels.
    virtual canvas::TRect Bounds() const = 0;
    virtual void SetBounds(const canvas::TRect& bounds) = 0;
    virtual bool Visible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetFocus() = 0;
    virtual bool Focused() const = 0;
    // An image control shows |picture| (owned by the form layer) scaled to
    // the screen without smoothing, and shows it again when told it changed.
    virtual void ShowPicture(const canvas::TPicture* /*picture*/) {}
    virtual void PictureChanged() {}

    // Set by the form layer; the toolkit calls it for every click of the
    // mouse on a button. The keys push buttons through the form layer.
    std::function<void()> Clicked;
    // A button held down by a key shows so, and comes up again.
    virtual void SetPressed(bool /*down*/) {}

    // An edit field's text, in UTF-16 as both toolkits hold it, and its
    // selection, in UTF-16 units from the start.
    virtual std::u16string EditText() const { return {}; }
    virtual void SetEditText(const std::u16string& /*text*/) {}
    virtual TSelection Selection() const { return {}; }
    virtual void SetSelection(TSelection /*selection*/) {}
    // Set by the form layer; the toolkit calls it whenever the player changed
    // an edit field's text (typed, pasted, committed by an input method), and
    // not when the form layer set it.
    std::function<void()> TextChanged;

    // What a screen reader finds of the control (framework/accessibility.h).
    // The form layer gives the role and name when it makes the control and
    // again whenever the name changes; a toolkit tells the platform's
    // accessibility of every change.
    virtual void SetAccessible(TAccessibleRole /*role*/, const std::string& /*name*/) {}
    // Speaks |name| without the control taking the focus: the platform's
    // announcement where it has one, else the events a screen reader speaks
    // for a notification that shows.
    virtual void Announce(const std::string& /*name*/) {}
};

class NativeMenuItem {
public:
    virtual ~NativeMenuItem() = default;
    virtual std::string Caption() const = 0;

    // Set by the form layer; the toolkit calls it when the item is chosen.
    std::function<void()> Chosen;
};

class NativeWindow {
public:
    virtual ~NativeWindow() = default;

    // A control of the definition on |parent| (a panel; null for the client
    // area), in |font|, at |bounds| (a label: its corner; the form layer
    // gives it its caption). The form layer hides it where the definition says.
    virtual std::unique_ptr<NativeControl> CreateControl(const TControlDef& def, const TFontDef& font,
                                                         NativeControl* parent, const canvas::TRect& bounds) = 0;
    // An item of the menu bar (|parent| null) or of a drop-down; one that
    // has children is itself a drop-down.
    virtual std::unique_ptr<NativeMenuItem> CreateMenuItem(const TMenuItemDef& def, NativeMenuItem* parent,
                                                           bool hasChildren) = 0;
    // The controls that Tab walks, in that order, and the button Enter presses.
    virtual void SetTabOrder(const std::vector<NativeControl*>& order) = 0;
    virtual void SetDefaultButton(NativeControl* button) = 0;
    // Everything is made: the window takes its final size.
    virtual void Finish() = 0;

    // The outer frame on the screen, and the work area of the screen it stands on.
    virtual canvas::TRect Frame() const = 0;
    virtual canvas::TRect WorkArea() const = 0;
    virtual void MoveTo(TPoint topLeft) = 0;

    virtual void Show() = 0;
    virtual void Activate() = 0;
    virtual void Hide() = 0;
    virtual bool Visible() const = 0;

    // A modal showing: the other windows are kept from input between Begin
    // and End; the loop hands out events until |done| says so, and Wake makes
    // it look again.
    virtual void BeginModal() = 0;
    virtual void RunModalLoop(const std::function<bool()>& done) = 0;
    virtual void WakeModalLoop() = 0;
    virtual void EndModal() = 0;

    // Set by the form layer; the toolkit calls it when the close box is pressed.
    std::function<void()> CloseBox;

    // Set by the form layer; the toolkit calls it with every key event that
    // reaches the window or one of its controls, once, before the control
    // sees it, and hands the event on only where it answers true. Each key
    // comes as one press, its auto-repeat's steps and one release, however
    // the window system reports them (TKeyEvent). Space, Enter and Escape
    // push the buttons through it alone.
    std::function<bool(const TKeyEvent&)> KeyEvent;
    // Likewise with every press of the mouse on one of the window's buttons,
    // after every key event that came before it.
    std::function<bool()> ButtonMouseDown;
    // Likewise with the text an input method commits to one of the window's
    // fields, before the field takes it: a key that the input method took
    // comes as no key event at all, only as what it made of the key. The
    // toolkit drops the commit where the answer is false.
    std::function<bool(const TCommitEvent&)> InputMethodCommit;

    // The form layer's timer of the window: Timer runs once, |ms| from now.
    // A new wait replaces the one before.
    virtual void Wait(int ms) = 0;
    std::function<void()> Timer;
};

// The exit code of a program that could not start its window system, or lost
// it, or could not start at all. Every way the game itself ends gives 0.
constexpr int kExitCannotStart = 1;

// The application's native part: the toolkit's start, its windows, its
// message loop and its end, the paint while the game waits, and the error
// report. The program hands one to TApplication; each toolkit library makes
// its own, so the form layer reaches a toolkit through nothing else, and the
// toolkit reaches the form layer only through the callbacks here.
class NativeApplication {
public:
    virtual ~NativeApplication() = default;

    // Starts the window system, unless it runs already (tests). Without one
    // (no display, say) the process ends at once with kExitCannotStart and one
    // line on stderr.
    virtual void Start(int& argc, char** argv) = 0;
    // The program's name, for the boxes' captions.
    virtual void SetTitle(const std::string& title) = 0;
    // The window of |def|, with its caption, frame, colours, font and icon,
    // hidden. A box has the main window as its |owner|: it stays above it,
    // and the window system minimizes it only together with it. The main
    // window has none.
    virtual std::unique_ptr<NativeWindow> MakeWindow(const TFormDef& def, NativeWindow* owner) = 0;
    // Hands events to the handlers until Quit; |main| is shown already.
    virtual void Run(NativeWindow& main) = 0;
    // Ends every message loop that runs, a modal showing's included.
    virtual void Quit() = 0;
    // Paints what waits to be painted, and takes no input.
    virtual void PaintWhileWaiting() = 0;
    // The error report: a modal box with the error icon and one "OK", kept
    // above |owner| (the window on top, or null).
    virtual void ShowError(const std::string& title, const std::string& text, NativeWindow* owner) = 0;

    // The size of one line of |text| in |font| as the definitions give it, in
    // design pixels: its advance, and the height a label gives each line.
    virtual TSize TextExtent(const TFontDef& font, const std::string& text) = 0;

    // Set by the form layer; the toolkit calls it when the desktop asks the
    // program to end: a logout, a shutdown, Ctrl+C in a terminal, a close
    // asked by another program (Task Manager's "End task"). The game then
    // ends as its "終了" does, and what it was waiting for is never used.
    std::function<void()> EndRequested;
};

}  // namespace fw
