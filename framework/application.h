#pragma once
// The application object: title, creation of the windows, the message loop,
// the end that the desktop asks for and the error report.
#include "framework/forms.h"
#include "framework/keys.h"
#include "framework/native.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fw {

// The end that the desktop asks for: a logout, a shutdown, Ctrl+C in a
// terminal, a polite close on Windows. The toolkit tells of it
// (NativeApplication::EndRequested); every message loop ends, and the game
// ends as its "終了" does, with exit code 0. What it was waiting for when the
// end came (the name box's answer, another copy's lock) is never used, so
// nothing of a game ended with its name box open is stored, as with a kill,
// and no write starts once the end is asked for.
//
// Thrown out of a wait on the player (a modal showing) or on another copy
// once the end was asked for. The handler guard lets it go without a report;
// it is no std::exception, so that no handler takes it for an error.
struct SessionEnded {};

// The error report's text: the message, with "." added when its last byte in
// Shift-JIS sorts after ".".
std::string ErrorReportText(const std::string& message);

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

    // Shows the main window and hands events to the handlers until it is closed.
    void Run();
    // Ends the message loop; called when the main window closes.
    void Terminate();
    // Whether the desktop asked the program to end; from then on every wait
    // on the player or on another copy throws SessionEnded.
    bool Ending() const { return ending_; }
    void ThrowIfEnding() const;
    // For a wait of the UI thread on another copy of the game: paints what
    // waits to be painted and takes no input, so that the window does not
    // freeze and no handler runs inside the wait. Throws SessionEnded once
    // the end was asked for.
    static void PaintWhileWaiting();

    // The toolkit's side of the application, for the form layer.
    NativeApplication& native() const { return *native_; }
    // The steady clock that the buttons and boxes read.
    const TSteadyClock& Clock() const { return clock_; }

    // The error report. When even that fails (no memory, no file handle left
    // for the text conversion), one line on stderr says what went wrong.
    void ShowException(const std::exception& error) noexcept;
    void ShowException(const char* message) noexcept;

    TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }

private:
    void Adopt(std::unique_ptr<TForm> form);
    void EndRequested();

    int& argc_;
    char** argv_;
    // The application this one stands in for while it lives (a test's own).
    TApplication* outer_;
    std::unique_ptr<NativeApplication> native_;
    std::string title_;
    std::vector<std::unique_ptr<TForm>> forms_;
    TSteadyClock clock_;
    bool ending_ = false;
};

// The application that runs: the last one made that still lives.
extern TApplication* Application;

}  // namespace fw
