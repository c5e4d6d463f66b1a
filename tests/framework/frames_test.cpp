// The frames of the windows under a real window manager: the main window is a
// tool window with a close box only, and the boxes can only be answered or
// closed. Run by frames_openbox.sh on a private X server with openbox, which
// writes what it allows each window into _NET_WM_ALLOWED_ACTIONS.
#include "framework/application.h"
#include "framework/dialogs.h"
#include "framework/forms.h"
#include "framework/qt/native.h"
#include "framework/qt/toolkit.h"
#include "ini/error.h"
#include "tests/support/modal.h"

#include <QApplication>
#include <QProcess>
#include <QTest>

#include <array>

namespace {

const std::array kMainControls = {
    fw::TControlDef{.Name = "Go", .Kind = fw::TControlKind::Button, .Left = 8, .Top = 8, .Width = 80, .Height = 24,
                    .Caption = "go", .TabOrder = 0, .OnClick = "Fail"},
};
const fw::TFormDef kMainForm = {.Name = "MainForm", .Caption = "main", .Border = fw::TBorderStyle::ToolWindow,
                                .ClientWidth = 189, .ClientHeight = 100, .Left = 20, .Top = 20, .Centered = false,
                                .Color = fw::clBtnFace, .Font = {-12, false, fw::clWindowText}, .ShowIcon = true,
                                .Controls = kMainControls, .Menu = {}};
const std::array kBoxControls = {
    fw::TControlDef{.Name = "OK", .Kind = fw::TControlKind::Button, .Left = 8, .Top = 8, .Width = 80, .Height = 24,
                    .Caption = "OK", .TabOrder = 0, .ModalResult = fw::mrOk},
};
const fw::TFormDef kBoxForm = {.Name = "AboutBox", .Caption = "about", .Border = fw::TBorderStyle::Dialog,
                               .ClientWidth = 150, .ClientHeight = 80, .Left = 0, .Top = 0, .Centered = true,
                               .Color = fw::clBtnFace, .Font = {-12, false, fw::clWindowText}, .ShowIcon = false,
                               .Controls = kBoxControls, .Menu = {}};

class MainForm : public fw::TForm {
public:
    MainForm() : fw::TForm(kMainForm) {
        BindHandlers({{"Fail", [](fw::TObject*) { throw fw::Error("broken"); }}});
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

    void framesOfferCloseButNoMinimizeOrMaximize_data() {
        QTest::addColumn<QString>("window");
        QTest::newRow("main window") << "main";
        QTest::newRow("dialog form") << "dialog";
        QTest::newRow("input box") << "input";
        QTest::newRow("message box") << "message";
        QTest::newRow("error report") << "error";
    }

    void framesOfferCloseButNoMinimizeOrMaximize() {
        QFETCH(QString, window);
        Frame frame;
        if (window == "main") {
            frame = FrameOf(fw::qt::WindowOf(*main_));
        } else {
            const auto answered = testsupport::AnswerNextModal([&](QWidget* box) {
                frame = FrameOf(box);
                box->close();
            }, 10000);
            if (window == "dialog") box_->ShowModal();
            if (window == "input") fw::InputBox("name", "prompt", "me");
            if (window == "message") fw::ShowMessage("note");
            if (window == "error") main_->Button("Go").Click();
            QVERIFY(*answered);
        }
        QVERIFY2(frame.Actions.contains(QLatin1String("_NET_WM_ACTION_CLOSE")), qPrintable(frame.Actions));
        for (const char* forbidden : {"MAXIMIZE", "RESIZE"}) {
            QVERIFY2(!frame.Actions.contains(QLatin1String(forbidden)), qPrintable(frame.Actions));
        }
        // openbox offers every dialog full screen, whatever it asks; the tool
        // window it does not.
        if (window == "main") QVERIFY2(!frame.Actions.contains(QLatin1String("FULLSCREEN")), qPrintable(frame.Actions));
        // What the window asks of every window manager: close and move only.
        // openbox keeps minimize for every window of these types whatever a
        // window asks, so that is checked in the request, not in its grant.
        QVERIFY(frame.Functions >= 0);
        QCOMPARE(frame.Functions & (0x1 | 0x8 | 0x10), 0);
        QCOMPARE(frame.Functions & 0x20, 0x20);
    }

private:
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
