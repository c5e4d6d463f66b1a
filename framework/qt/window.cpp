// The window of a form and the frames of the boxes on Qt: the close box, the
// default button's Enter, the owner of a box and its place on the screen.
#include "framework/layout.h"
#include "framework/qt/native.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

namespace fw {
namespace qt {
namespace {

// The window of a form: its close box goes to the form layer, which ends a
// modal showing with "cancel" or the program when it is the main window;
// Enter presses the default button.
class FormWindow : public QWidget {
public:
    explicit FormWindow(Window& window) : window_(window) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        event->accept();
        if (window_.CloseBox) window_.CloseBox();
    }

    // Keys that no button took: the form layer hears of them here. A key a
    // button ignored is heard twice, which counts for nothing.
    void keyPressEvent(QKeyEvent* event) override {
        if (window_.KeyEvent) window_.KeyEvent(KeyEventOf(*event, true));
        // Enter belongs to the default button wherever the focus is. Escape
        // does nothing where no button cancels.
        NativeControl* button = window_.DefaultButton;
        if (button != nullptr && button->Clicked && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
            button->Clicked();
            return;
        }
        if (event->key() == Qt::Key_Escape) {
            event->accept();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    Window& window_;
};

}  // namespace

std::unique_ptr<QWidget> MakeFormWindow(Window& window) { return std::make_unique<FormWindow>(window); }

}  // namespace qt

void SetModalOwner(QWidget* box) {
    TForm* mainForm = Application != nullptr ? Application->MainForm() : nullptr;
    QWidget* owner = mainForm != nullptr ? qt::WindowOf(*mainForm) : nullptr;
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
