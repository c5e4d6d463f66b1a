#pragma once
// Windows built from a definition (framework/definition.h), their controls
// and menu items, and the binding of events to handlers by name. Every
// handler runs inside the handler guard. No toolkit type shows here: each
// toolkit implements the native windows beneath (framework/native.h).
#include "framework/accessibility.h"
#include "framework/definition.h"
#include "framework/keys.h"
#include "framework/native.h"
#include "canvas/graphics.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fw {

class NativeControl;
class NativeMenuItem;
class NativeWindow;

class TObject {
public:
    virtual ~TObject();
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    const std::string& Name() const { return name_; }

protected:
    explicit TObject(std::string name) : name_(std::move(name)) {}

private:
    std::string name_;
};

// A handler: it is told which control or menu item raised the event.
using TNotifyEvent = std::function<void(TObject* Sender)>;

class TForm;

class TControl : public TObject {
public:
    TControl(std::string name, std::unique_ptr<NativeControl> native);
    ~TControl() override;

    bool Visible() const;
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    void SetVisible(bool visible);
    void SetFocus();
    bool Focused() const;
    // Where the control stands on its parent, in design pixels.
    canvas::TRect BoundsRect() const;
    // Moves the control's left edge, keeping its top and size.
    void SetLeft(int left);

    // The toolkit's side of the control.
    NativeControl& native() const { return *native_; }

    // What a screen reader finds: the role the builder gave and the name.
    TAccessibleRole AccessibleRole() const { return role_; }
    const std::string& AccessibleName() const { return accessibleName_; }
    void SetAccessible(TAccessibleRole role, const std::string& name);
    void SetAccessibleName(const std::string& name) { SetAccessible(role_, name); }
    // A control's role is set before the window first shows: screen readers
    // keep the role they have once learnt.
    void SetAccessibleRole(TAccessibleRole role) { SetAccessible(role, accessibleName_); }
    // Speaks the control's name while it shows, as a result that arrives by
    // itself; once for each name, until the control is hidden.
    void Announce();

    // The form the control stands on, told when the control hides or shows.
    TForm* Owner = nullptr;

    // The control is about to show, by itself or with its window.
    virtual void BeforeShowing() {}

private:
    std::unique_ptr<NativeControl> native_;
    TAccessibleRole role_ = TAccessibleRole::Label;
    std::string accessibleName_;
    std::string announced_;
    bool accessibleTold_ = false;
};

class TLabel : public TControl {
public:
    // Shows the designed |caption|, narrowed to keep |designedWidth|; a later
    // caption keeps |parentWidth|.
    TLabel(std::string name, std::unique_ptr<NativeControl> native, const std::string& caption, int designedWidth,
           int parentWidth);
    std::string Caption() const;
    // The label keeps its top-left corner and takes the size of its caption.
    // A caption wider than the label's parent is drawn in a narrowed font, so
    // that all of it can show.
    void SetCaption(const std::string& caption);

    // The designed caption is fitted when the label first shows: each font
    // tried is loaded, and a label that is hidden at start-up must not keep
    // the first frame waiting for it.
    void BeforeShowing() override;

private:
    // The stretch from |from| percent at which |caption| keeps |width|.
    int Stretch(const std::string& caption, int width, int from) const;
    // Shows |caption| in the font narrowed from |from| percent just enough
    // to keep |width|; returns the stretch it took.
    int Fit(const std::string& caption, int width, int from);
    // Where a later caption's font starts: the designed caption's.
    int DesignedStretch();

    std::string designedCaption_;
    int designedWidth_;
    int parentWidth_;
    // The designed caption's stretch, once it was measured; -1 before.
    int designedStretch_ = -1;
    // A caption shows in its fitted font.
    bool fitted_ = false;
};

class TButton : public TControl {
public:
    TButton(std::string name, std::unique_ptr<NativeControl> native, TForm& form, int modalResult);
    std::string Caption() const;
    // Presses the button as the player would: its click handler runs inside
    // the guard, and a button with a modal result then closes a modal form.
    // The toolkit calls this for every press.
    void Click();

    TNotifyEvent OnClick;

private:
    TForm& form_;
    int modalResult_;
};

// An image control. Its canvas is a picture of the control's design size with
// a white brush; the control shows that picture scaled to the screen without
// smoothing, so pixel art stays crisp at any scale factor.
class TImage : public TControl {
public:
    TImage(std::string name, std::unique_ptr<NativeControl> native, int width, int height);
    canvas::TCanvas& Canvas() { return canvas_; }
    const canvas::TCanvas& Canvas() const { return canvas_; }
    canvas::TRect ClientRect() const { return {0, 0, picture_.Width, picture_.Height}; }
    const canvas::TPicture& Picture() const { return picture_; }

private:
    canvas::TPicture picture_;
    canvas::TCanvas canvas_;
};

// A field of one line of text that takes only what the settings file can
// store (framework/namefield.h), typed, pasted or committed by an input
// method alike; once it refused a character, |RefusedHint| shows.
class TEdit : public TControl {
public:
    TEdit(std::string name, std::unique_ptr<NativeControl> native);
    // UTF-8, as all the program's texts.
    std::string Text() const;
    void SetText(const std::string& text);
    void SelectAll();

    // The label that tells of a refused character; null for none.
    TControl* RefusedHint = nullptr;

private:
    void KeepStorable();
};

class TMenuItem : public TObject {
public:
    TMenuItem(std::string name, std::unique_ptr<NativeMenuItem> native);
    ~TMenuItem() override;
    std::string Caption() const;
    // Chooses the item as the player would, running its click handler inside
    // the guard. The toolkit calls this for every choice.
    void Click();

    TNotifyEvent OnClick;

    NativeMenuItem& native() const { return *native_; }

private:
    std::unique_ptr<NativeMenuItem> native_;
};

class TForm : public TObject {
public:
    // Builds the window and every control and menu item of |definition|,
    // hidden. The definition must outlive the form.
    explicit TForm(const TFormDef& definition);
    ~TForm() override;

    const TFormDef& Definition() const { return definition_; }

    // The controls and menu items by the names of the definition. Asking for a
    // name the definition lacks, or for the wrong kind, is a programming error
    // and throws ini::Error.
    TLabel& Label(std::string_view name) const;
    TButton& Button(std::string_view name) const;
    TEdit& Edit(std::string_view name) const;
    TImage& Image(std::string_view name) const;
    TMenuItem& MenuItem(std::string_view name) const;
    TControl* FindControl(std::string_view name) const;
    TMenuItem* FindMenuItem(std::string_view name) const;
    // Every control, in definition order.
    std::vector<TControl*> Controls() const;

    // Binds every event of the definition to the handler of its name; called
    // by a form class once, from its constructor. A handler name that is not
    // given is a programming error and throws ini::Error.
    void BindHandlers(std::vector<std::pair<std::string_view, TNotifyEvent>> handlers);
    // Runs the creation handler inside the guard; the application does this
    // once the window is built, before it is first shown.
    void RunCreateHandler();

    void Show();
    bool Visible() const;
    void Close();
    // Shows the window modal to the whole application and returns its modal
    // result once it is closed or a button with a modal result is pressed.
    // Throws SessionEnded when the desktop asked the program to end meanwhile.
    int ShowModal();
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result);
    bool IsModalShowing() const;

    NativeWindow& native() const { return *native_; }

    // The focus follows the buttons that show: a focused button that hides
    // hands it to the first control in tab order that shows and takes the
    // focus, and where none shows, the next button to show takes it. A
    // keyboard player goes on with Space and Enter whichever button the
    // game shows.
    void ControlShown(TControl& control, bool visible, bool hadFocus);

    // Runs as a key or the mouse goes down on one of the window's buttons,
    // before the button is pushed: what the push needs can start meanwhile.
    std::function<void()> OnButtonDown;

    // While a modal showing of the name box lasts, every key, every press of
    // the mouse on a button and every commit of an input method goes through
    // |gate| first, and the window's timer tells the gate when its burst is
    // over; null for none.
    void SetKeysGate(TGameKeysGate* gate) { keysGate_ = gate; }
    // When a key or the mouse last pushed one of the window's buttons, on
    // the application's steady clock: the name box keeps the game's burst
    // out by it.
    const TButtonKeys& ButtonPushes() const { return pushes_; }

private:
    void BuildMenu();
    void BuildControls();
    // The name a control has when it is made.
    std::string BuiltAccessibleName(const TControlDef& def) const;
    // The close box: "cancel" for a modal showing, else the window hides,
    // and the main window ends the program.
    void CloseBox();
    // The first control in tab order that shows and takes the focus (a
    // button or an edit field) takes it; false where none shows.
    bool FocusFirst();
    // Every key event of the window, every press of the mouse on one of its
    // buttons and every commit of an input method: whether it goes on to the
    // control.
    bool KeyEvent(const TKeyEvent& event);
    bool ButtonMouseDown();
    bool InputMethodCommit(const TCommitEvent& commit);
    // A press the gate kept out: the timer waits for the end of its burst.
    bool KeptOut();
    // The window's buttons by their number for the keys (TPushKeys).
    int FocusedButton() const;
    int ShownButton(bool TControlDef::* role) const;

    const TFormDef& definition_;
    // Declared before the controls: the window goes after them.
    std::unique_ptr<NativeWindow> native_;
    std::vector<std::unique_ptr<TControl>> controls_;
    std::vector<std::unique_ptr<TMenuItem>> menuItems_;
    std::vector<TControl*> tabOrder_;
    TNotifyEvent onCreate_;
    int modalResult_ = mrNone;
    bool modalShowing_ = false;
    bool shownBefore_ = false;
    // A focused button hid while no other showed.
    bool focusLost_ = false;
    // The buttons, numbered for the keys (TPushKeys), with their definitions.
    struct TFormButton {
        TButton* Button;
        const TControlDef* Def;
    };
    std::vector<TFormButton> buttons_;
    TPushKeys pushKeys_;
    TButtonKeys pushes_;
    TGameKeysGate* keysGate_ = nullptr;
};

}  // namespace fw
