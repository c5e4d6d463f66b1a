// Program entry: start the window system, build both windows, run until the
// main window closes. Every path ends with exit code 0.
#include "app/aboutbox.h"
#include "app/mainform.h"
#include "framework/application.h"
#include "sound/sound.h"

#include <QEvent>
#include <QTimer>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

// Qt gives up with a fatal message when it cannot start at all (no display,
// say). The player sees the reason and the program still ends with code 0.
void ReportFatal(QtMsgType type, const QMessageLogContext&, const QString& message) {
    std::fprintf(stderr, "%s\n", qPrintable(message));
    if (type == QtFatalMsg) std::_Exit(0);
}

// The sound engine (a library and an audio device) starts once the first
// frame has been painted: loading it while the window is still being shown
// would delay that frame, and it is still ready long before a player clicks.
class StartSoundAfterFirstPaint : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // Posted from inside the paint, so it runs after the frame is flushed.
            QTimer::singleShot(0, [] { sound::PrepareSound(); });
        }
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(ReportFatal);
    fw::TApplication application(argc, argv);
    try {
        application.Initialize();
        application.Title(QStringLiteral("ぽむりこ"));
        application.CreateForm(MainForm);
        application.CreateForm(AboutBox);
        StartSoundAfterFirstPaint soundStarter;
        MainForm->installEventFilter(&soundStarter);
        application.Run();
    } catch (const std::exception& error) {
        if (QApplication::instance() != nullptr) application.ShowException(error);
        else std::fprintf(stderr, "%s\n", error.what());
    } catch (...) {
        if (QApplication::instance() != nullptr) application.ShowException(std::string("Unknown error"));
    }
    return 0;
}
