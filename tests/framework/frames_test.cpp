// The frames of the windows under a real window manager: the main window is a
// tool window with a close box only, and the boxes can only be answered or
// closed. Run on a private X server with openbox, which writes what it allows
// each window into _NET_WM_ALLOWED_ACTIONS; the windows' sizes also without
// a window manager, where nothing holds a window to its size hints.
#include "framework/application.h"
#include "framework/dialogs.h"
#include "framework/forms.h"
#include "framework/qt/native.h"
#include "framework/qt/toolkit.h"
#include "ini/error.h"
#include "tests/support/modal.h"
#include "tests/support/test_form.h"

#include <QApplication>
#include <QProcess>
#include <QTest>

#include <array>
#include <functional>

namespace {

const std::array kMainControls = {
    fw::TControlDef{.Name = "Go", .Kind = fw::TControlKind::Button, .Left = 8, .Top = 8, .Width = 80, .Height = 24,
                    .Caption = "go", .TabOrder = 0, .OnClick = "Fail"},
};
const fw::TFormDef kMainForm =
    testsupport::TestForm{.Name = "MainForm", .Caption = "main", .Border = fw::TBorderStyle::ToolWindow,
                          .ClientWidth = 189, .ClientHeight = 100, .Left = 20, .Top = 20, .Centered = false,
                          .ShowIcon = true, .Controls = kMainControls}
        .Def();
const std::array kBoxControls = {
    fw::TControlDef{.Name = "OK", .Kind = fw::TControlKind::Button, .Left = 8, .Top = 8, .Width = 80, .Height = 24,
                    .Caption = "OK", .TabOrder = 0, .ModalResult = fw::mrOk},
};
const fw::TFormDef kBoxForm =
    testsupport::TestForm{.Name = "AboutBox", .Caption = "about", .ClientWidth = 150, .ClientHeight = 80,
                          .Controls = kBoxControls}
        .Def();

class MainForm : public fw::TForm {
public:
    MainForm() : fw::TForm(kMainForm) {
        BindHandlers({{"Fail", [](fw::TObject*) { throw ini::Error("broken"); }}});
    }
};

QString Property(QWidget* window, const char* name) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window->winId()), QString::fromLatin1(name)});
    xprop.waitForFinished(5000);
    return QString::fromUtf8(xprop.readAllStandardOutput());
}

// What the window manager allows the window, once it has taken the window over.
QString AllowedActions(QWidget* window) {
    QString actions;
    for (int tries = 0; tries < 100 && !actions.contains(QLatin1String("_NET_WM_ACTION_CLOSE")); ++tries) {
        QTest::qWait(50);
        actions = Property(window, "_NET_WM_ALLOWED_ACTIONS");
    }
    return actions;
}

// The Motif functions the window asks for: bit 8 minimize, bit 16 maximize,
// bit 32 close; a set bit 1 would mean all of them.
int MotifFunctions(QWidget* window) {
    const QString hints = Property(window, "_MOTIF_WM_HINTS");
    const QStringList fields = hints.section(QLatin1Char('='), 1).split(QLatin1Char(','));
    if (fields.size() < 2) return -1;
    bool ok = false;
    const int functions = fields[1].trimmed().toInt(&ok, 16);
    return ok ? functions : -1;
}

struct Frame {
    QString Actions;
    int Functions = -1;
};

Frame FrameOf(QWidget* window) { return {AllowedActions(window), MotifFunctions(window)}; }

// The size of the window on the X server, as xwininfo reports it.
QSize ServerSize(QWidget* window) {
    QProcess xwininfo;
    xwininfo.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window->winId())});
    xwininfo.waitForFinished(5000);
    int width = -1, height = -1;
    for (const QString& line : QString::fromUtf8(xwininfo.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QString field = line.trimmed();
        if (field.startsWith(QLatin1String("Width:"))) width = field.section(QLatin1Char(' '), 1).toInt();
        if (field.startsWith(QLatin1String("Height:"))) height = field.section(QLatin1Char(' '), 1).toInt();
    }
    return {width, height};
}

// Asks the X server to make the window 600 x 500, as xdotool's windowsize
// does (XResizeWindow, done once xdotool has ended), and gives the window's
// size once it is back at |size|, or after two seconds.
QSize SizeAfterAResizeRequest(QWidget* window, QSize size) {
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("windowsize"), QString::number(window->winId()), QStringLiteral("600"), QStringLiteral("500")});
    QSize now = ServerSize(window);
    for (int tries = 0; tries < 40 && now != size; ++tries) {
        QTest::qWait(50);
        now = ServerSize(window);
    }
    return now;
}

}  // namespace

class FramesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // No test here reads the clock.
        application_ = std::make_unique<fw::TApplication>(argc_, nullptr, fw::qt::NativeToolkit(),
                                                          [] { return std::int64_t{0}; });
        application_->Initialize();
        application_->Title("frames");
        application_->CreateForm(main_);
        application_->CreateForm(box_, kBoxForm);
        main_->Show();
    }

    void framesOfferCloseButNoMinimizeOrMaximize_data() { EveryWindow(); }

    void framesOfferCloseButNoMinimizeOrMaximize() {
        QFETCH(QString, window);
        Frame frame;
        OnWindow(window, [&](QWidget* shown) { frame = FrameOf(shown); });
        QVERIFY2(frame.Actions.contains(QLatin1String("_NET_WM_ACTION_CLOSE")), qPrintable(frame.Actions));
        // A box made full screen would lose its frame; openbox offers that to
        // every window of the dialog type, whatever its size hints say.
        for (const char* forbidden : {"MAXIMIZE", "RESIZE", "FULLSCREEN"}) {
            QVERIFY2(!frame.Actions.contains(QLatin1String(forbidden)), qPrintable(frame.Actions));
        }
        // What the window asks of every window manager: close and move only.
        // openbox keeps minimize for every window of these types whatever a
        // window asks, so that is checked in the request, not in its grant.
        QVERIFY(frame.Functions >= 0);
        QCOMPARE(frame.Functions & (0x1 | 0x8 | 0x10), 0);
        QCOMPARE(frame.Functions & 0x20, 0x20);
    }

    // A window manager holds a window to its size hints; without one the
    // request reaches the window, which puts its size back (a main window
    // left at 600 x 500 would be mostly blank).
    void sizeStaysAfterAResizeRequest_data() { EveryWindow(); }

    void sizeStaysAfterAResizeRequest() {
        QFETCH(QString, window);
        QSize before, after;
        OnWindow(window, [&](QWidget* shown) {
            before = ServerSize(shown);
            after = SizeAfterAResizeRequest(shown, before);
        });
        QVERIFY(before.width() > 0 && before.width() < 600);
        QCOMPARE(after, before);
    }

private:
    static void EveryWindow() {
        QTest::addColumn<QString>("window");
        QTest::newRow("main window") << "main";
        QTest::newRow("dialog form") << "dialog";
        QTest::newRow("input box") << "input";
        QTest::newRow("message box") << "message";
        QTest::newRow("error report") << "error";
    }

    // Runs |look| on the window named, shown: the main window, or a box that
    // is closed afterwards.
    void OnWindow(const QString& window, const std::function<void(QWidget*)>& look) {
        if (window == "main") {
            look(fw::qt::WindowOf(*main_));
            return;
        }
        const auto answered = testsupport::AnswerNextModal([&](QWidget* box) {
            look(box);
            box->close();
        }, 10000);
        if (window == "dialog") box_->ShowModal();
        if (window == "input") fw::InputBox("name", "prompt", "me");
        if (window == "message") fw::ShowMessage("note");
        if (window == "error") main_->Button("Go").Click();
        QVERIFY(*answered);
    }

    int argc_ = 0;
    std::unique_ptr<fw::TApplication> application_;
    MainForm* main_ = nullptr;
    fw::TForm* box_ = nullptr;
};

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    FramesTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "frames_test.moc"
