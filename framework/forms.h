#pragma once
// Windows built from a definition, with their events bound to handlers that
// run inside the handler guard.
#include <QAbstractButton>
#include <QAction>
#include <QWidget>

#include <exception>
#include <functional>

class QEventLoop;

namespace fw {

constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

// Makes a modal box a window of the main window's: it stays above the main
// window, and a window manager minimizes it only together with it.
void SetModalOwner(QWidget* box);

// Runs one handler. An error that leaves it is reported to the player and
// goes no further: no exception may unwind through Qt's event loop.
void Guarded(const std::function<void()>& handler) noexcept;

class TForm : public QWidget {
    Q_OBJECT
public:
    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    // Runs once, inside the guard, after the window and its controls are built.
    std::function<void(QObject*)> OnCreate;

    void Close();
    // Shows the window modal to the whole application and returns its modal
    // result once it is closed or a button with a modal result is pressed.
    int ShowModal();
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result);
    bool IsModalShowing() const { return modalLoop_ != nullptr; }

    // Where the window first opens: at its designed place, or centred on the
    // screen; after that it opens wherever it was last.
    bool CenterOnFirstShow = false;

protected:
    void PlaceBeforeFirstShow();
    void closeEvent(QCloseEvent* event) override;

private:
    QEventLoop* modalLoop_ = nullptr;
    int modalResult_ = mrNone;
    bool shownBefore_ = false;
};

// Binds a click of a button or a menu item to a handler of a form. The handler
// is called with the control as its sender, inside the guard.
template <class Form>
void BindClick(QAbstractButton* control, Form* form, void (Form::*handler)(QObject*)) {
    QObject::connect(control, &QAbstractButton::clicked, form,
                     [form, handler, control] { Guarded([&] { (form->*handler)(control); }); });
}

template <class Form>
void BindClick(QAction* control, Form* form, void (Form::*handler)(QObject*)) {
    QObject::connect(control, &QAction::triggered, form,
                     [form, handler, control] { Guarded([&] { (form->*handler)(control); }); });
}

}  // namespace fw
