// Writes down every text of the game that a player sees or a screen reader
// reads, in the face that the environment chooses: both windows with their
// menus, the name box, the score box and the error reports, each widget's
// text beside its accessible name, in the order the windows are built.
// Played through the real boxes with the default name, so that the settings
// file it leaves shows what a game stores in this face.
//
//   face_texts <texts out> <settings file out>
#include "app/aboutbox.h"
#include "app/mainform.h"
#include "framework/qt/native.h"
#include "tests/support/app_fixture.h"
#include "tests/support/modal.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>

#include <cstdio>
#include <memory>
#include <utility>

namespace {

QString Texts;

void Line(const QString& line) { Texts += line + QLatin1Char('\n'); }

// Line feeds stay visible, so that one widget is one line.
QString Shown(QString text) { return text.replace(QLatin1Char('\n'), QStringLiteral("\\n")); }

QString AccessibleName(QObject* object) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    return accessible != nullptr ? Shown(accessible->text(QAccessible::Name)) : QString();
}

void Menu(const QList<QAction*>& actions, int depth) {
    for (QAction* action : actions) {
        if (action->isSeparator()) continue;
        Line(QString(depth * 2, QLatin1Char(' ')) + QStringLiteral("menu: ") + action->text());
        if (action->menu() != nullptr) Menu(action->menu()->actions(), depth + 1);
    }
}

void Window(const char* what, QWidget* window) {
    Line(QStringLiteral("== %1: %2 | %3").arg(QLatin1String(what), window->windowTitle(), AccessibleName(window)));
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        QString text;
        if (auto* label = qobject_cast<QLabel*>(widget)) text = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget)) text = button->text();
        else if (auto* edit = qobject_cast<QLineEdit*>(widget)) text = edit->text();
        else if (auto* bar = qobject_cast<QMenuBar*>(widget)) {
            Menu(bar->actions(), 0);
            continue;
        } else if (qobject_cast<QMenu*>(widget) != nullptr) {
            continue;
        }
        const QString name = AccessibleName(widget);
        if (text.isEmpty() && name.isEmpty()) continue;
        Line(QStringLiteral("%1 %2: %3 | %4")
                 .arg(QLatin1String(widget->metaObject()->className()), widget->objectName(), Shown(text), name));
        // The field's own menu comes from Qt, in Qt's translation.
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            const std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
            Menu(menu->actions(), 1);
        }
    }
}

// Writes down the next modal box and closes it with |close|.
std::shared_ptr<bool> NoteNextBox(const char* what, std::function<void(QWidget*)> close) {
    return testsupport::AnswerNextModal([what, close = std::move(close)](QWidget* box) {
        Window(what, box);
        close(box);
    });
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: face_texts <texts out> <settings file out>\n");
        return 2;
    }
    testsupport::AppFixture app;
    app.GameLasts(4500);
    app.StartWithNameBox();
    Window("main window", testsupport::AppFixture::Window());
    Window("about box", fw::qt::WindowOf(*AboutBox));

    // A game at rank 3, named with the name the box offers.
    const auto named = NoteNextBox("name box", [&app](QWidget* box) {
        app.ButtonsNowMs += 1000;
        QTest::keyClick(box->findChild<QLineEdit*>(), Qt::Key_Return);
    });
    testsupport::AppFixture::ClickThroughAGame();
    if (!*named) Line(QStringLiteral("no name box"));
    Window("main window after a game", testsupport::AppFixture::Window());

    const auto shown = NoteNextBox("score box", testsupport::PressFirstButton);
    fw::qt::ActionOf(MainForm->MenuItem("Score"))->trigger();
    if (!*shown) Line(QStringLiteral("no score box"));
    QFile::remove(QString::fromUtf8(argv[2]));
    QFile::copy(QString::fromStdString(app.SettingsFile), QString::fromUtf8(argv[2]));

    // A background that cannot be stored, and sprites that cannot be read.
    app.SettingsFile = "/nonexistent/pomuriko.ini";
    app.Start(app.Services());
    const auto unwritable = NoteNextBox("write error", testsupport::PressFirstButton);
    fw::qt::ActionOf(MainForm->MenuItem("S1"))->trigger();
    if (!*unwritable) Line(QStringLiteral("no write error"));
    app.ToolsFolder = "/nonexistent/Tools";
    const auto unreadable = NoteNextBox("read error", testsupport::PressFirstButton);
    app.Start(app.Services());
    QTest::qWait(50);
    if (!*unreadable) Line(QStringLiteral("no read error"));
    app.Stop();

    QFile out(QString::fromUtf8(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(Texts.toUtf8()) < 0) return 1;
    return 0;
}
