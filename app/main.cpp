// Program entry: start the window system, build both windows, run until the
// main window closes. Every path ends with exit code 0.
#include "app/aboutbox.h"
#include "app/mainform.h"
#include "framework/application.h"
#include "framework/sound.h"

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

}  // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(ReportFatal);
    fw::TApplication application(argc, argv);
    try {
        application.Initialize();
        application.Title(QStringLiteral("ぽむりこ"));
        application.CreateForm(MainForm);
        application.CreateForm(AboutBox);
        // The sound engine starts once the window is up, so that it costs the
        // first frame nothing yet is ready before the first click.
        QTimer::singleShot(0, [] { fw::PrepareSound(); });
        application.Run();
    } catch (const std::exception& error) {
        if (QApplication::instance() != nullptr) application.ShowException(error);
        else std::fprintf(stderr, "%s\n", error.what());
    } catch (...) {
        if (QApplication::instance() != nullptr) application.ShowException(std::string("Unknown error"));
    }
    return 0;
}
