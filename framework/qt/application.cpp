// The application's native part on Qt: the QApplication, the message loop,
// the paint while waiting and the error report.
#include "framework/qt/fonts.h"
#include "framework/qt/native.h"
#include "framework/qt/platform.h"
#include "framework/qt/session.h"
#include "framework/qt/toolkit.h"
#include "i18n/i18n.h"

#include <QFontMetrics>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPixmapCache>
#include <QPointer>
#include <QSocketNotifier>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace fw {

namespace {

// The most the pictures that the style keeps may take, in KiB.
constexpr int kPixmapCacheKiB = 512;

// What Qt says while the window system starts, held back until it is known
// whether it started at all.
struct StartMessage {
    QtMsgType type;
    QString text;
};
std::vector<StartMessage> startMessages;

// Qt's notes on the session's own folders (XDG_RUNTIME_DIR unset, say) are
// about the desktop, not the game, which keeps nothing there: a player who
// starts it from a terminal sees nothing of them, and a start that fails is
// not put down to them.
bool SessionFolderNote(QtMsgType type, const QString& message) {
    return type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: "));
}

// Qt cannot start a thread it needs (the session bus's, under a memory
// limit, say), and would wait for it for ever: the game cannot start. One
// line says why, and the exit code says it failed.
void EndIfNoThread(QtMsgType type, const QString& message) {
    if (type == QtDebugMsg || type == QtInfoMsg) return;
    if (!message.startsWith(QLatin1String("QThread::start: Thread creation error"))) return;
    std::fprintf(stderr, "pomuriko: cannot start a thread: %s\n", qPrintable(message.simplified()));
    std::fflush(stderr);
    std::_Exit(kExitCannotStart);
}

void HoldStartMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (SessionFolderNote(type, message)) return;
    EndIfNoThread(type, message);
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

// Qt gives up when it loses its window system later (the X server or the
// Wayland compositor went away, say): with a fatal message, or, for a broken
// connection, with a warning and an exit of its own, for X one that would run
// the program's destructors under its running threads. That is a failure,
// not one of the game's own ends: one line says so, as at start-up, and the
// process ends before anything else runs.
void ReportLostWindowSystem(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (SessionFolderNote(type, message)) return;
    EndIfNoThread(type, message);
    if (!qt::WindowSystemLost(type, message)) {
        qt_message_output(type, context, message);
        return;
    }
    // More than one of Qt's threads may find the connection broken; the first
    // says so, and the others wait for the end it makes.
    static std::mutex once;
    once.lock();
    std::fprintf(stderr, "pomuriko: lost the window system: %s\n", qPrintable(message.simplified()));
    std::fflush(stderr);
    std::_Exit(kExitCannotStart);
}

// The application's native part on Qt: the QApplication, unless a test made
// one already, and the end signals that stop its loop.
class QtApplication : public NativeApplication {
public:
    // The program's first step: from here on a signal ends the game.
    QtApplication() {
        if (QCoreApplication::instance() == nullptr) endSignals_ = qt::CatchEndSignals();
    }
    void Start(int& argc, char** argv) override;
    void SetTitle(const std::string& title) override;
    std::unique_ptr<NativeWindow> MakeWindow(const TFormDef& def, NativeWindow* owner) override {
        return std::make_unique<qt::Window>(def, static_cast<qt::Window*>(owner));
    }
    void Run(NativeWindow& main) override;
    void Quit() override { QCoreApplication::exit(0); }
    void PaintWhileWaiting() override;
    void ShowError(const std::string& title, const std::string& text, NativeWindow* owner) override;
    TSize TextExtent(const TFontDef& font, const std::string& text) override {
        const QFontMetrics metrics(DefinitionFont(font.Height, font.Bold));
        return {metrics.horizontalAdvance(QString::fromStdString(text)), metrics.lineSpacing()};
    }

private:
    void TakeEndSignals() {
        if (qt::TakeEndSignals(endSignals_) && EndRequested) EndRequested();
    }

    std::unique_ptr<QApplication> ownApp_;
    int endSignals_ = -1;
};

// Qt's own texts (a field's menu, the error report's button) in the game's
// language, from the system's Qt translations; where there is none, Qt's
// English stays.
void InstallQtTranslation() {
    static QPointer<QTranslator> installed;
    if (installed != nullptr) return;
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QString language = QString::fromUtf8(i18n::FaceLanguage().data(), i18n::FaceLanguage().size());
    if (translator->load(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
    }
    installed = translator;
}

void QtApplication::Start(int& argc, char** argv) {
    if (QApplication::instance() == nullptr) {
        startMessages.clear();
        qInstallMessageHandler(HoldStartMessage);
        qt::KeepOffAbsentSessionBus();
        qt::ChoosePlatform();
        ownApp_ = std::make_unique<QApplication>(argc, argv);
        // SIGTERM, SIGINT and SIGHUP end the game from the message loop.
        if (endSignals_ >= 0) {
            auto* notifier = new QSocketNotifier(endSignals_, QSocketNotifier::Read, ownApp_.get());
            QObject::connect(notifier, &QSocketNotifier::activated, notifier, [this] { TakeEndSignals(); });
        }
        qInstallMessageHandler(ReportLostWindowSystem);
        // It started after all: what was said on the way is said now.
        for (const StartMessage& held : startMessages) {
            ReportLostWindowSystem(held.type, QMessageLogContext(), held.text);
        }
        startMessages.clear();
    }
    // Closing a message box or the About box must not end the program; only
    // the main window does.
    QApplication::setQuitOnLastWindowClosed(false);
    // The style keeps the pictures of the buttons it drew, by their palette
    // among others, and every box is made anew with palettes of its own: a
    // session of many boxes would fill the cache's 10 MB with pictures that
    // are never shown again. The main window and one box need far less.
    QPixmapCache::setCacheLimit(kPixmapCacheKiB);
    ChooseFontFamily();
    InstallQtTranslation();
}

void QtApplication::SetTitle(const std::string& title) {
    // The title names the program; Qt would also append a display name to
    // every window caption, which the windows here must not carry.
    QCoreApplication::setApplicationName(QString::fromStdString(title));
}

void QtApplication::Run(NativeWindow& main) {
    QWidget* window = static_cast<qt::Window&>(main).Widget.get();
    window->activateWindow();
    qt::SetLoopRuns(true);
    QApplication::exec();
    qt::SetLoopRuns(false);
}

// No other socket is served while the game waits, so that no handler runs
// inside the wait; an end signal is taken up all the same.
void QtApplication::PaintWhileWaiting() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    if (endSignals_ >= 0) TakeEndSignals();
}

void QtApplication::ShowError(const std::string& title, const std::string& text, NativeWindow* owner) {
    if (QApplication::instance() == nullptr) {
        std::fprintf(stderr, "%s\n", text.c_str());
        return;
    }
    // Like the program's other boxes: centred, and its OK a plain button
    // (a standard button would carry the style's icon).
    Centred<QMessageBox> box;
    box.setIcon(QMessageBox::Critical);
    box.setWindowTitle(QString::fromStdString(title));
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(text));
    box.setDefaultButton(box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
    SetBoxFrame(&box);
    if (owner != nullptr) SetModalOwner(&box, static_cast<qt::Window*>(owner)->Widget.get());
    box.exec();
}

}  // namespace

std::unique_ptr<NativeApplication> qt::NativeToolkit() { return std::make_unique<QtApplication>(); }

}  // namespace fw
