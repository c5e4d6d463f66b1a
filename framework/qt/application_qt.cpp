// The application object on Qt: the QApplication, the message loop, the error
// report and where the program's file lies.
#include "framework/qt/fonts.h"
#include "framework/qt/native.h"

#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace fw {

namespace {

// Qt gives up with a fatal message when it cannot start at all (no display,
// say). The player sees the reason and the program still ends with code 0.
void ReportFatal(QtMsgType type, const QMessageLogContext&, const QString& message) {
    std::fprintf(stderr, "%s\n", qPrintable(message));
    if (type == QtFatalMsg) std::_Exit(0);
}

// Runs a task once the watched window has painted its first frame: posted from
// inside the paint, so it runs after the frame is flushed.
class AfterFirstPaintFilter : public QObject {
public:
    explicit AfterFirstPaintFilter(std::function<void()> task) : task_(std::move(task)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                task_();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> task_;
};

}  // namespace

TApplication::TApplication(int& argc, char** argv)
    : argc_(argc), argv_(argv), native_(std::make_unique<Native>()) {
    Application = this;
}

TApplication::~TApplication() {
    // Windows belong to the application and go with it, the main window last.
    while (!forms_.empty()) forms_.pop_back();
    if (Application == this) Application = nullptr;
}

void TApplication::Initialize() {
    if (QApplication::instance() == nullptr) {
        qInstallMessageHandler(ReportFatal);
        native_->OwnApp = std::make_unique<QApplication>(argc_, argv_);
        qInstallMessageHandler(nullptr);
    }
    // Closing a message box or the About box must not end the program; only
    // the main window does.
    QApplication::setQuitOnLastWindowClosed(false);
    InstallFontSubstitutes();
}

void TApplication::Title(const std::string& title) {
    title_ = title;
    // The title names the program; Qt would also append a display name to
    // every window caption, which the windows here must not carry.
    QCoreApplication::setApplicationName(QString::fromStdString(title));
}

void TApplication::AfterFirstPaint(std::function<void()> task) { native_->AfterFirstPaint = std::move(task); }

void TApplication::Run() {
    TForm* main = MainForm();
    if (main == nullptr) return;
    QWidget* window = main->native().Window.get();
    if (native_->AfterFirstPaint) window->installEventFilter(new AfterFirstPaintFilter(native_->AfterFirstPaint));
    main->Show();
    window->activateWindow();
    QApplication::exec();
}

void TApplication::Terminate() { QCoreApplication::exit(0); }

void TApplication::ShowException(const std::string& message) {
    if (QApplication::instance() == nullptr) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return;
    }
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(title_),
                    QString::fromStdString(ErrorReportText(message)), QMessageBox::Ok);
    box.exec();
}

}  // namespace fw
