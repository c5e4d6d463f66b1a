#pragma once
// The Qt side of the form layer: the native windows of framework/native.h on
// Qt Widgets. The widget behind each control, the action behind each menu
// item and the window behind each form; only the toolkit and the tests of its
// Qt side see these.
#include "framework/native.h"

#include <QAction>
#include <QColor>
#include <QString>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

class QInputMethodEvent;
class QKeyEvent;
class QMenu;
class QMenuBar;
class QVBoxLayout;

namespace fw {
// Makes a box a window of |owner|'s (the main window's): it stays above it,
// and a window manager minimizes it only together with it.
void SetModalOwner(QWidget* box, QWidget* owner);

// The frame of a box, and of the main window: a title and a close box,
// nothing to minimize, maximize or make full screen, and a size that stays.
void SetBoxFrame(QWidget* box);

// Puts a window's frame in the middle of the primary screen's work area.
void CentreOnScreen(QWidget* window);

// Qt would place a box without a parent on the screen under the mouse; ours
// go to the middle of the screen, once their final size is known.
template <class Box>
class Centred : public Box {
protected:
    void showEvent(QShowEvent* event) override {
        Box::showEvent(event);
        CentreOnScreen(this);
    }
};
}  // namespace fw

namespace fw::qt {

inline QString Text(const char* utf8) { return QString::fromUtf8(utf8); }
inline QColor ToQColor(canvas::TColor color) { return QColor::fromRgb(canvas::PixelOf(color)); }

// A label's font as its definition gives it, before any narrowing.
inline constexpr const char* kDesignedFont = "designedFont";

// A control: its own widget, a child of the client area or of its panel.
class Control : public NativeControl {
public:
    explicit Control(QWidget* widget) : Widget(widget) {}
    std::string Caption() const override;
    int CaptionWidth(const std::string& caption, int stretch) const override;
    void SetCaption(const std::string& caption, int stretch) override;
    canvas::TRect Bounds() const override;
    void SetBounds(const canvas::TRect& bounds) override;
    bool Visible() const override { return !Widget->isHidden(); }
    void SetVisible(bool visible) override { Widget->setVisible(visible); }
    void SetFocus() override { Widget->setFocus(); }
    bool Focused() const override { return Widget->hasFocus(); }
    void ShowPicture(const canvas::TPicture* picture) override;
    void PictureChanged() override { Widget->update(); }
    void SetPressed(bool down) override;
    std::u16string EditText() const override;
    void SetEditText(const std::u16string& text) override;
    TSelection Selection() const override;
    void SetSelection(TSelection selection) override;

    // The widget on the accessibility bus (accessible.cpp).
    void SetAccessible(TAccessibleRole role, const std::string& name) override;
    void Announce(const std::string& name) override;

    // Owned by the window, through Qt's parents.
    QWidget* const Widget;
};

class MenuItem : public NativeMenuItem {
public:
    MenuItem(QAction* action, QMenu* menu) : Action(action), Menu(menu) {}
    std::string Caption() const override { return Action->text().toStdString(); }

    QAction* const Action;
    // The drop-down an item with children opens; null for the others.
    QMenu* const Menu;
};

class Window : public NativeWindow {
public:
    // |owner| is the main window, for a box; null for the main window.
    Window(const TFormDef& def, Window* owner);
    std::unique_ptr<NativeControl> CreateControl(const TControlDef& def, const TFontDef& font, NativeControl* parent,
                                                 const canvas::TRect& bounds) override;
    std::unique_ptr<NativeMenuItem> CreateMenuItem(const TMenuItemDef& def, NativeMenuItem* parent,
                                                   bool hasChildren) override;
    void SetTabOrder(const std::vector<NativeControl*>& order) override;
    // The definition made the button look the default one (controls.cpp);
    // the form layer pushes it for Enter.
    void SetDefaultButton(NativeControl* /*button*/) override {}
    void Finish() override { Widget->adjustSize(); }
    canvas::TRect Frame() const override;
    canvas::TRect WorkArea() const override;
    void MoveTo(TPoint topLeft) override { Widget->move(topLeft.X, topLeft.Y); }
    void Show() override { Widget->show(); }
    void Activate() override;
    void Hide() override { Widget->hide(); }
    bool Visible() const override { return Widget->isVisible(); }
    void BeginModal() override;
    void RunModalLoop(const std::function<bool()>& done) override;
    void WakeModalLoop() override;
    void EndModal() override {}
    void Wait(int ms) override { wait_.start(ms); }

    // A key event of Qt's for |target| (a control, or the window itself), on
    // its way into the one key stream of the window (TKeyEvent): X reports a
    // step of a held key's auto-repeat as a release and a press with one time
    // stamp, and Qt marks the pair only when both have come already, so a
    // release with a time stamp waits kRepeatPairWaitMs for such a press
    // before it counts. What the form layer lets through goes on to |target|.
    void TakeKey(QWidget* target, const QKeyEvent& event);
    // Hands on a release that waits for its pair: a press of the mouse, or
    // any other key, comes after it.
    void SettleKeys();
    // Text that an input method commits to |target|, on its way to the form
    // layer (InputMethodCommit); true where it was kept out, and only what
    // the input method still composes went on to |target|.
    bool TakeCommit(QWidget* target, const QInputMethodEvent& event);

    static constexpr int kRepeatPairWaitMs = 50;

    // Owned here: the window and, through Qt's parents, all its widgets.
    std::unique_ptr<QWidget> Widget;
    // A key that the form layer heard is on its way to a control.
    bool HandingOn = false;

private:
    void HandUp(QWidget* target, const QKeyEvent& event, TKeyPhase phase);

    Window* const owner_;
    // A release that may still be the first half of an auto-repeat step,
    // with the control it was for.
    std::unique_ptr<QKeyEvent> pendingRelease_;
    QPointer<QWidget> pendingTarget_;
    // The key whose auto-repeat step Qt marked on its release, until the
    // step's press comes, as a key or as an input method's commit.
    int stepKey_ = 0;
    QVBoxLayout* layout_ = nullptr;
    QWidget* client_ = nullptr;
    QMenuBar* bar_ = nullptr;
    QEventLoop* loop_ = nullptr;
    // Hands the controls' keys and the buttons' clicks to KeyEvent and
    // ButtonMouseDown.
    QObject* controlEvents_ = nullptr;
    QTimer timer_;
    // The form layer's (Wait).
    QTimer wait_;
};

// A form's window to a screen reader: the game's window, or a box (accessible.cpp).
void SetWindowRole(QWidget* window, bool box);

// A key event of Qt's as the form layer sees it, at |phase| of its key.
TKeyEvent KeyEventOf(const QKeyEvent& key, TKeyPhase phase);

// The widget of one control of a definition at |bounds|, drawn in |font|.
QWidget* MakeControlWidget(QWidget* parent, const TControlDef& def, const TFontDef& font, const canvas::TRect& bounds);

// The widget of a form's window: its close box and Enter go to |window|.
std::unique_ptr<QWidget> MakeFormWindow(Window& window);

// The widget behind a control, the action behind a menu item and the window
// behind a form of the form layer, for the tests of the Qt side.
template <class Control_>
QWidget* WidgetOf(const Control_& control) {
    return static_cast<Control&>(control.native()).Widget;
}
template <class MenuItem_>
QAction* ActionOf(const MenuItem_& item) {
    return static_cast<MenuItem&>(item.native()).Action;
}
template <class Form>
QWidget* WindowOf(const Form& form) {
    return static_cast<Window&>(form.native()).Widget.get();
}

}  // namespace fw::qt
