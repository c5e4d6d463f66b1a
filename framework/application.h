#pragma once
// The application object: title, creation of the windows, the message loop
// and the error report.
#include "framework/forms.h"

#include <QApplication>
#include <QString>

#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace fw {

// The error report's text: the message, with "." added when its last byte in
// Shift-JIS sorts after ".".
QString ErrorReportText(const std::string& message);

// The exit code of a program that could not start its window system. Every
// way the game itself ends gives 0.
constexpr int kExitCannotStart = 1;

class TApplication {
public:
    TApplication(int& argc, char** argv);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Starts the window system, unless a QApplication exists already (tests).
    // Without one (no display, say) the process ends at once with
    // kExitCannotStart and one line on stderr.
    void Initialize();

    QString Title() const { return title_; }
    void Title(const QString& title);

    // Builds a window, stores it in |reference| and runs its creation handler
    // inside the guard. The first window created is the main window.
    template <class Form>
    void CreateForm(Form*& reference) {
        auto* form = new Form();
        reference = form;
        forms_.push_back(form);
        if (mainForm_ == nullptr) mainForm_ = form;
        if (form->OnCreate) Guarded([form] { form->OnCreate(form); });
    }

    // Shows the main window and hands events to the handlers until it is closed.
    void Run();
    // Ends the message loop; called when the main window closes.
    void Terminate();

    void ShowException(const std::exception& error);
    void ShowException(const std::string& message);

    TForm* MainForm() const { return mainForm_; }

private:
    int& argc_;
    char** argv_;
    std::unique_ptr<QApplication> ownApp_;
    QString title_;
    TForm* mainForm_ = nullptr;
    std::vector<TForm*> forms_;
};

extern TApplication* Application;

}  // namespace fw
