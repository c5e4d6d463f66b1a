#include "framework/application.h"

#include "framework/cp932.h"
#include "framework/fonts.h"

#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace fw {

TApplication* Application = nullptr;

namespace {

// What Qt says while the window system starts, held back until it is known
// whether it started at all.
struct StartMessage {
    QtMsgType type;
    QString text;
};
std::vector<StartMessage> startMessages;

void HoldStartMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtFatalMsg) {
        startMessages.push_back({type, message});
        return;
    }
    // No window system (no display, say): the game never started, which is
    // no way for it to end. One line says why, and the exit code says it failed.
    QString reason = message.section(QLatin1Char('\n'), 0, 0);
    for (const StartMessage& held : startMessages) {
        if (held.type != QtDebugMsg && held.type != QtInfoMsg) {
            reason = held.text;
            break;
        }
    }
    std::fprintf(stderr, "pomuriko: cannot start the window system: %s\n", qPrintable(reason.simplified()));
    std::fflush(stderr);
    std::_Exit(kExitCannotStart);
}

}  // namespace

QString ErrorReportText(const std::string& message) {
    std::string text = message;
    const std::string bytes = Utf8ToCp932(message);
    if (!bytes.empty() && static_cast<unsigned char>(bytes.back()) > static_cast<unsigned char>('.')) {
        text += '.';
    }
    return QString::fromStdString(text);
}

TApplication::TApplication(int& argc, char** argv) : argc_(argc), argv_(argv) {
    Application = this;
}

TApplication::~TApplication() {
    // Windows belong to the application and go with it, the main window last.
    for (auto it = forms_.rbegin(); it != forms_.rend(); ++it) delete *it;
    forms_.clear();
    if (Application == this) Application = nullptr;
}

void TApplication::Initialize() {
    if (QApplication::instance() == nullptr) {
        startMessages.clear();
        const QtMessageHandler outer = qInstallMessageHandler(HoldStartMessage);
        ownApp_ = std::make_unique<QApplication>(argc_, argv_);
        qInstallMessageHandler(outer);
        // It started after all: what was said on the way is said now.
        for (const StartMessage& held : startMessages) {
            if (outer != nullptr) outer(held.type, QMessageLogContext(), held.text);
            else std::fprintf(stderr, "%s\n", qPrintable(held.text));
        }
        startMessages.clear();
    }
    // Closing a message box or the About box must not end the program; only
    // the main window does.
    QApplication::setQuitOnLastWindowClosed(false);
    InstallFontSubstitutes();
}

void TApplication::Title(const QString& title) {
    title_ = title;
    // The title names the program; Qt would also append a display name to
    // every window caption, which the windows here must not carry.
    QCoreApplication::setApplicationName(title);
}

void TApplication::Run() {
    if (mainForm_ == nullptr) return;
    mainForm_->show();
    mainForm_->activateWindow();
    QApplication::exec();
}

void TApplication::Terminate() { QCoreApplication::exit(0); }

void TApplication::ShowException(const std::exception& error) { ShowException(std::string(error.what())); }

void TApplication::ShowException(const std::string& message) {
    QMessageBox box(QMessageBox::Critical, title_, ErrorReportText(message), QMessageBox::Ok);
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetModalOwner(&box);
    box.exec();
}

}  // namespace fw
