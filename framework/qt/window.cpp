// The window of a form and the frames of the boxes on Qt: the close box, the
// keys that reach the window itself, the owner of a box and its place on the
// screen.
#include "framework/layout.h"
#include "framework/qt/native.h"
#include "framework/qt/platform.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

namespace fw {
namespace qt {
namespace {

// The window of a form: its close box goes to the form layer, which ends a
// modal showing with "cancel" or the program when it is the main window. Keys
// that reach the window itself go to the form layer as its controls' do.
class FormWindow : public QWidget {
public:
    explicit FormWindow(Window& window) : window_(window) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        event->accept();
        if (window_.CloseBox) window_.CloseBox();
    }

    void keyPressEvent(QKeyEvent* event) override { Key(event, true); }
    void keyReleaseEvent(QKeyEvent* event) override { Key(event, false); }

private:
    void Key(QKeyEvent* event, bool press) {
        // A key that a control left alone comes on to its window; the form
        // layer heard of it on the way to the control.
        if (!window_.HandingOn && window_.KeyEvent) {
            window_.TakeKey(this, *event);
            event->accept();
            return;
        }
        if (press) QWidget::keyPressEvent(event);
        else QWidget::keyReleaseEvent(event);
    }

private:
    Window& window_;
};

}  // namespace

std::unique_ptr<QWidget> MakeFormWindow(Window& window) { return std::make_unique<FormWindow>(window); }

}  // namespace qt

void SetModalOwner(QWidget* box, QWidget* owner) {
    if (owner == nullptr || owner == box) return;
    // Without a widget parent the box keeps its own font and colours; only
    // the window system learns whose box it is.
    box->winId();
    owner->winId();
    if (QWindow* window = box->windowHandle()) window->setTransientParent(owner->windowHandle());
}

namespace {

// Every window here has a fixed size, and its size hints say so: a window
// manager then keeps it. Without one, a resize request (XResizeWindow) reaches
// the window all the same; it is put back.
class KeepFixedSize : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            auto* window = static_cast<QWidget*>(watched);
            const QSize fixed = window->minimumSize();
            if (fixed == window->maximumSize() && window->size() != fixed) window->resize(fixed);
        }
        return false;
    }
};

}  // namespace

void SetBoxFrame(QWidget* box) {
    // A utility window to the window manager, not a dialog: openbox, for one,
    // offers every dialog full screen, where a box would lose its frame.
    box->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    if (qt::OnNativeWayland()) qt::UseOwnTitleBar(box);
    static KeepFixedSize keepFixedSize;
    box->installEventFilter(&keepFixedSize);
}

void CentreOnScreen(QWidget* window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect work = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    const TPoint at = CentredTopLeft(frame.width(), frame.height(),
                                     {work.left(), work.top(), work.left() + work.width(), work.top() + work.height()});
    window->move(at.X, at.Y);
}

}  // namespace fw
