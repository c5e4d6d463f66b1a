#pragma once
// The application object: title, creation of the windows, the message loop
// and the error report.
#include "framework/forms.h"
#include "framework/keys.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fw {

// The exit code of a program that could not start its window system, or lost
// it. Every way the game itself ends gives 0.
constexpr int kExitCannotStart = 1;

// The error report's text: the message, with "." added when its last byte in
// Shift-JIS sorts after ".".
std::string ErrorReportText(const std::string& message);

class NativeApplication;

class TApplication {
public:
    // |toolkit| is the native part of the build's toolkit (framework/native.h);
    // |clock| the steady clock that the buttons and boxes read.
    TApplication(int& argc, char** argv, std::unique_ptr<NativeApplication> toolkit, TSteadyClock clock);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Starts the window system, unless the toolkit is running already (tests).
    // Without one (no display, say) the process ends at once with
    // kExitCannotStart and one line on stderr.
    void Initialize();

    std::string Title() const { return title_; }
    void Title(const std::string& title);

    // Builds a window with |args|, stores it in |reference| and runs its
    // creation handler inside the guard. The first window created is the main
    // window. Windows belong to the application and live until it ends.
    template <class Form, class... Args>
    void CreateForm(Form*& reference, Args&&... args) {
        auto form = std::make_unique<Form>(std::forward<Args>(args)...);
        reference = form.get();
        Adopt(std::move(form));
        reference->RunCreateHandler();
    }

    // Runs |task| once, after the main window's first frame is on screen.
    void AfterFirstPaint(std::function<void()> task);

    // Shows the main window and hands events to the handlers until it is closed.
    void Run();
    // Ends the message loop; called when the main window closes.
    void Terminate();
    // For a wait of the UI thread on another copy of the game: paints what
    // waits to be painted and takes no input and no end signal, so that the
    // window does not freeze and no handler runs inside the wait. Throws
    // SessionEnded (framework/session.h) once the session is ending.
    static void PaintWhileWaiting();

    // The toolkit's side of the application, for the form layer.
    NativeApplication& native() const { return *native_; }

    void ShowException(const std::exception& error);
    void ShowException(const std::string& message);

    TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }

    // The record of the keys that pushed a button, on the clock handed in.
    TButtonKeys& ButtonKeys() { return buttonKeys_; }

private:
    void Adopt(std::unique_ptr<TForm> form);

    int& argc_;
    char** argv_;
    // The application this one stands in for while it lives (a test's own).
    TApplication* outer_;
    std::unique_ptr<NativeApplication> native_;
    std::string title_;
    std::vector<std::unique_ptr<TForm>> forms_;
    TButtonKeys buttonKeys_;
};

// The application that runs: the last one made that still lives.
extern TApplication* Application;

// The application's record of the keys that pushed a button. Where no
// application runs (a test of a lone button) the record is one whose clock
// stands still: no game has run, so no key of one can reach a box.
TButtonKeys& ButtonKeys();

}  // namespace fw
