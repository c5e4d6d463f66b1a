#include "framework/application.h"

#include "framework/cp932.h"
#include "framework/fonts.h"

#include <QMessageBox>

namespace fw {

TApplication* Application = nullptr;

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
        ownApp_ = std::make_unique<QApplication>(argc_, argv_);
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
