#include "framework/forms.h"

#include "framework/application.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <cstdio>

namespace fw {

void Guarded(const std::function<void()>& handler) noexcept {
    try {
        handler();
    } catch (const std::exception& error) {
        if (Application != nullptr) Application->ShowException(error);
        else std::fprintf(stderr, "%s\n", error.what());
    } catch (...) {
        if (Application != nullptr) Application->ShowException(std::string("Unknown error"));
        else std::fprintf(stderr, "Unknown error\n");
    }
}

void SetModalOwner(QWidget* box) {
    QWidget* owner = Application != nullptr ? Application->MainForm() : nullptr;
    if (owner == nullptr || owner == box) return;
    // Without a widget parent the box keeps its own font and colours; only
    // the window system learns whose box it is.
    box->winId();
    owner->winId();
    if (QWindow* window = box->windowHandle()) window->setTransientParent(owner->windowHandle());
}

TForm::TForm(QWidget* parent) : QWidget(parent) {}

TForm::~TForm() = default;

void TForm::Close() { close(); }

int TForm::ShowModal() {
    modalResult_ = mrNone;
    setWindowModality(Qt::ApplicationModal);
    SetModalOwner(this);
    QEventLoop loop;
    modalLoop_ = &loop;
    PlaceBeforeFirstShow();
    show();
    raise();
    activateWindow();
    loop.exec(QEventLoop::DialogExec);
    modalLoop_ = nullptr;
    hide();
    return modalResult_;
}

void TForm::PlaceBeforeFirstShow() {
    if (shownBefore_) return;
    shownBefore_ = true;
    if (!CenterOnFirstShow) return;
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TForm::SetModalResult(int result) {
    modalResult_ = result;
    if (modalLoop_ != nullptr && result != mrNone) close();
}

void TForm::closeEvent(QCloseEvent* event) {
    event->accept();
    if (modalLoop_ != nullptr) {
        // The close box of a modal window answers "cancel".
        if (modalResult_ == mrNone) modalResult_ = mrCancel;
        modalLoop_->exit();
        return;
    }
    if (Application != nullptr && Application->MainForm() == this) Application->Terminate();
}

}  // namespace fw
