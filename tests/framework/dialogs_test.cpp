// The input box and the message box, driven the way a player would: each case
// waits for the modal box, looks at it, answers it, and checks what came back.
// Observations are taken inside the box and checked after it has closed, so
// that a failing check never leaves a modal box open.
#include "framework/application.h"
#include "framework/dialogs.h"
#include "framework/forms.h"
#include "framework/qt/native.h"
#include "tests/support/qt_tests.h"
#include "framework/qt/toolkit.h"
#include "ini/error.h"
#include "tests/support/modal.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QKeyEvent>
#include <QWindow>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>

// The steady clock of the test's applications (main.cpp), set by the cases.
extern std::int64_t testNowMs;

namespace {

std::unique_ptr<fw::TApplication> MakeApplication() {
    static int argc = 0;
    return std::make_unique<fw::TApplication>(argc, nullptr, fw::qt::NativeToolkit(), [] { return testNowMs; });
}

// Runs |answer| on the modal box as soon as it is open.
void WhenBoxOpens(const std::function<void(QWidget*)>& answer) { testsupport::AnswerNextModal(answer); }

bool CentredOnScreen(const QWidget* box) {
    const QPoint offset = box->frameGeometry().center() - QGuiApplication::primaryScreen()->availableGeometry().center();
    return offset.manhattanLength() <= 2;
}

// Letters come as key presses; kana arrive as a Japanese input method hands
// them over, as committed text.
void Type(QWidget* edit, const QString& text) {
    bool ascii = true;
    for (QChar c : text) ascii = ascii && c.unicode() < 0x80;
    if (ascii) {
        QTest::keyClicks(edit, text);
        return;
    }
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(edit, &event);
}

QPushButton* ButtonCalled(QWidget* box, const QString& text);

// Key events as X delivers them: "S+100" is Space pressed at 100 ms, "S-760*"
// its release at 760 ms marked as auto-repeat. Keys: S Space, E Return, A "a";
// "M+100" is a click of the mouse on the box's OK instead, and "B+100" the
// blank that an input method commits for a press of Space it took.
void PlayKeys(QWidget* target, const QString& script) {
    for (const QString& step : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const char name = step[0].toLatin1();
        if (name == 'M') {
            QTest::mouseClick(ButtonCalled(target->window(), QStringLiteral("OK")), Qt::LeftButton);
            continue;
        }
        if (name == 'B') {
            Type(target, QStringLiteral("\u3000"));
            continue;
        }
        const int key = name == 'S' ? Qt::Key_Space : name == 'E' ? Qt::Key_Return : Qt::Key_A;
        const QString text = name == 'S' ? QStringLiteral(" ") : name == 'E' ? QStringLiteral("\r") : QStringLiteral("a");
        const bool press = step[1] == QLatin1Char('+');
        const bool repeat = step.endsWith(QLatin1Char('*'));
        QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier, text, repeat);
        event.setTimestamp(step.mid(2, step.size() - 2 - (repeat ? 1 : 0)).toULong());
        QApplication::sendEvent(target, &event);
    }
}

QPushButton* ButtonCalled(QWidget* box, const QString& text) {
    for (QPushButton* button : box->findChildren<QPushButton*>()) {
        if (button->text() == text) return button;
    }
    return nullptr;
}

}  // namespace

// A window of one button whose handler fails, to watch the guard at work.
const std::array kFailingControls = {
    fw::TControlDef{.Name = "FailButton", .Kind = fw::TControlKind::Button, .Left = 8, .Top = 8, .Width = 60,
                    .Height = 24, .Caption = "fail", .TabOrder = 0, .OnClick = "Fail"},
    fw::TControlDef{.Name = "Note", .Kind = fw::TControlKind::Label, .Left = 8, .Top = 40, .Width = 20, .Height = 12,
                    .Caption = "-"},
};
const fw::TFormDef kFailingForm = {.Name = "FailingForm", .Caption = "failing", .Border = fw::TBorderStyle::Dialog,
                                   .ClientWidth = 100, .ClientHeight = 60, .Left = 0, .Top = 0, .Centered = true,
                                   .Color = canvas::clBtnFace, .Font = {-12, false, canvas::clWindowText}, .ShowIcon = false,
                                   .Controls = kFailingControls, .Menu = {}};

class FailingForm : public fw::TForm {
public:
    std::string failure;
    int runs = 0;
    FailingForm() : fw::TForm(kFailingForm) {
        BindHandlers({{"Fail", [this](fw::TObject*) {
                           ++runs;
                           Label("Note").SetCaption("before the error");
                           throw ini::Error(failure);
                       }}});
    }
};

// A window like it, empty, whose creation handler fails.
const fw::TFormDef kCreatingForm = [] {
    fw::TFormDef definition = kFailingForm;
    definition.Name = "CreatingForm";
    definition.Controls = {};
    definition.OnCreate = "Create";
    return definition;
}();

class CreatingForm : public fw::TForm {
public:
    CreatingForm() : fw::TForm(kCreatingForm) {
        BindHandlers({{"Create", [](fw::TObject*) { throw ini::Error("ビットマップイメージが不正です"); }}});
    }
};

class DialogsTest : public QObject {
    Q_OBJECT
private slots:
    void inputBoxAnswers_data();
    void inputBoxAnswers();
    void inputBoxLooks();
    void messageBoxLooks();
    void guardReportsAndGoesOn();
    void guardReportsAFailedCreationAndTheWindowIsMade();
    void nameFieldTakesOnlyWhatTheFileHolds_data();
    void nameFieldTakesOnlyWhatTheFileHolds();
    void nameBoxLeavesTheGamesKeysOut_data();
    void nameBoxLeavesTheGamesKeysOut();
    void messageBoxWrapsLongLines_data();
    void messageBoxWrapsLongLines();
    void boxesBelongToTheMainWindow_data();
    void boxesBelongToTheMainWindow();
};

void DialogsTest::guardReportsAndGoesOn() {
    const auto application = MakeApplication();
    application->Initialize();
    application->Title("ぽむりこ");
    FailingForm* form = nullptr;
    application->CreateForm(form);
    form->failure = "ファイル ./Tools/mouse1.bmp は開けません";
    QString title, text, buttons;
    int icon = -1;
    bool centred = false, plainButton = false;
    const auto answered = testsupport::AnswerNextModal([&](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        for (QAbstractButton* button : box->buttons()) buttons += button->text() + ";";
        // A standard button carries the style's icon, which the other boxes' OK has not.
        plainButton = box->standardButton(box->buttons().front()) == QMessageBox::NoButton &&
                      box->buttons().front()->icon().isNull();
        centred = CentredOnScreen(box);
        box->buttons().front()->click();
    });
    // The press goes through the toolkit, as a player's would.
    QTest::mouseClick(fw::qt::WidgetOf(form->Button("FailButton")), Qt::LeftButton);
    QVERIFY(*answered);
    QCOMPARE(title, QString("ぽむりこ"));
    QCOMPARE(text, QString("ファイル ./Tools/mouse1.bmp は開けません."));
    QCOMPARE(icon, int(QMessageBox::Critical));
    QCOMPARE(buttons, QString("OK;"));
    QVERIFY(plainButton);
    QVERIFY(centred);
    // What the handler did before the error stays done, and the next event runs.
    QCOMPARE(form->Label("Note").Caption(), std::string("before the error"));
    testsupport::AnswerNextModal([](QWidget* widget) { qobject_cast<QMessageBox*>(widget)->buttons().front()->click(); });
    form->Button("FailButton").Click();
    QCOMPARE(form->runs, 2);
}

void DialogsTest::guardReportsAFailedCreationAndTheWindowIsMade() {
    const auto application = MakeApplication();
    application->Initialize();
    application->Title("ぽむりこ");
    QString text;
    const auto answered = testsupport::AnswerNextModal([&](QWidget* widget) {
        text = qobject_cast<QMessageBox*>(widget)->text();
        widget->close();
    });
    CreatingForm* form = nullptr;
    // The report is modal, so it is answered from inside its own loop.
    QTimer::singleShot(0, [&] { application->CreateForm(form); });
    QTRY_VERIFY_WITH_TIMEOUT(*answered, 5000);
    QTRY_VERIFY(form != nullptr);
    QCOMPARE(application->MainForm(), static_cast<fw::TForm*>(form));
    QCOMPARE(text, QString("ビットマップイメージが不正です."));
}

void DialogsTest::inputBoxAnswers_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("closing");
    QTest::addColumn<QString>("expected");
    // Typing replaces the default text, which starts out selected.
    QTest::newRow("ok button") << "たろう" << "ok" << "たろう";
    QTest::newRow("enter key") << "taro" << "enter" << "taro";
    QTest::newRow("ok on emptied field") << "" << "ok" << "";
    QTest::newRow("cancel button") << "taro" << "cancel" << "ぼく";
    QTest::newRow("escape key") << "taro" << "escape" << "ぼく";
    QTest::newRow("close box") << "taro" << "close" << "ぼく";
    QTest::newRow("cut at 255 characters") << QString(300, QChar(u'あ')) << "ok" << QString(255, QChar(u'あ'));
}

void DialogsTest::inputBoxAnswers() {
    QFETCH(QString, typed);
    QFETCH(QString, closing);
    QFETCH(QString, expected);
    // The Enter of an earlier row is long past.
    testNowMs += 10'000;
    WhenBoxOpens([&](QWidget* box) {
        auto* edit = box->findChild<QLineEdit*>();
        if (typed.isEmpty()) {
            QTest::keyClick(edit, Qt::Key_Delete);
        } else {
            Type(edit, typed);
        }
        if (closing == "ok") ButtonCalled(box, "OK")->click();
        if (closing == "enter") QTest::keyClick(edit, Qt::Key_Return);
        if (closing == "cancel") ButtonCalled(box, "キャンセル")->click();
        if (closing == "escape") QTest::keyClick(edit, Qt::Key_Escape);
        if (closing == "close") box->close();
    });
    QCOMPARE(QString::fromStdString(fw::InputBox("名前を入れてください", "歴代1位です", "ぼく")), expected);
}

void DialogsTest::inputBoxLooks() {
    QString title, prompt, selected, buttons;
    bool okIsDefault = false, inputMethods = false, centred = false;
    int maxLength = 0;
    WhenBoxOpens([&](QWidget* box) {
        title = box->windowTitle();
        prompt = box->findChild<QLabel*>()->text();
        auto* edit = box->findChild<QLineEdit*>();
        selected = edit->selectedText();
        maxLength = edit->maxLength();
        inputMethods = edit->testAttribute(Qt::WA_InputMethodEnabled);
        for (QPushButton* button : box->findChildren<QPushButton*>()) buttons += button->text() + ";";
        okIsDefault = ButtonCalled(box, "OK")->isDefault();
        centred = CentredOnScreen(box);
        ButtonCalled(box, "OK")->click();
    });
    fw::InputBox("名前を入れてください", "歴代3位です", "ぼく");
    QCOMPARE(title, QString("名前を入れてください"));
    QCOMPARE(prompt, QString("歴代3位です"));
    QCOMPARE(selected, QString("ぼく"));
    QCOMPARE(maxLength, 255);
    QCOMPARE(buttons, QString("OK;キャンセル;"));
    QVERIFY(okIsDefault);
    QVERIFY2(inputMethods, "Japanese input methods must reach the field");
    QVERIFY(centred);
}

void DialogsTest::messageBoxLooks() {
    fw::Application->Title("ぽむりこ");
    QString title, text, buttons;
    bool plain = false, centred = false;
    int labels = 0;
    WhenBoxOpens([&](QWidget* box) {
        title = box->windowTitle();
        auto* label = box->findChild<QLabel*>("Message");
        text = label->text();
        // The text alone: no icon beside it.
        labels = static_cast<int>(box->findChildren<QLabel*>().size());
        plain = label->textFormat() == Qt::PlainText;
        for (QPushButton* button : box->findChildren<QPushButton*>()) buttons += button->text() + ";";
        centred = CentredOnScreen(box);
        ButtonCalled(box, "OK")->click();
    });
    // A name that looks like markup must show as typed.
    fw::ShowMessage("\n1位 3.00s  マウス<b>パパ</b>");
    QCOMPARE(title, QString("ぽむりこ"));
    QCOMPARE(text, QString("\n1位 3.00s  マウス<b>パパ</b>"));
    QCOMPARE(labels, 1);
    QVERIFY(plain);
    QCOMPARE(buttons, QString("OK;"));
    QVERIFY(centred);
}

void DialogsTest::nameFieldTakesOnlyWhatTheFileHolds_data() {
    QTest::addColumn<QString>("entered");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("hint");
    // The rule itself is tabled where it lives; here the two ways into the
    // field, and the hint.
    QTest::newRow("emoji typed") << "🌰くり😀" << false << "くり" << true;
    QTest::newRow("line breaks pasted") << "ぽむ\r\nり\nこ" << true << "ぽむりこ" << false;
}

void DialogsTest::nameFieldTakesOnlyWhatTheFileHolds() {
    QFETCH(QString, entered);
    QFETCH(bool, pasted);
    QFETCH(QString, expected);
    QFETCH(bool, hint);
    QString shown;
    bool hintShown = false;
    WhenBoxOpens([&](QWidget* box) {
        auto* edit = box->findChild<QLineEdit*>();
        if (pasted) {
            QGuiApplication::clipboard()->setText(entered);
            edit->paste();
        } else {
            QInputMethodEvent event;
            event.setCommitString(entered);
            QApplication::sendEvent(edit, &event);
        }
        shown = edit->text();
        hintShown = box->findChild<QLabel*>("RefusedHint")->isVisible();
        ButtonCalled(box, "OK")->click();
    });
    const QString stored = QString::fromStdString(fw::InputBox("名前を入れてください", "歴代1位です", "ぼく"));
    QCOMPARE(shown, expected);
    QCOMPARE(stored, expected);
    QCOMPARE(hintShown, hint);
}

void DialogsTest::nameBoxLeavesTheGamesKeysOut_data() {
    QTest::addColumn<bool>("afterGameKeys");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expected");
    // The rule itself is tabled where it lives; here what the box hands it:
    // a held key marked as auto-repeat or paired by X's time stamps, a
    // burst from the game's button by key and by the mouse, and a fresh key.
    QTest::newRow("held key, repeats marked") << false << "S+900* S-940* S+940* S-990" << "ぼく";
    QTest::newRow("held key, repeats unmarked") << false << "S-900 S+900 S-940 S+940 S-990" << "ぼく";
    QTest::newRow("burst from the game") << true << "S+1000 S-1030 S+1060 S-1090" << "ぼく";
    QTest::newRow("click on OK in the burst") << true << "M+1000" << "ぼく";
    QTest::newRow("space typed") << false << "S+1000 S-1030" << " ";
    // With an input method on, what it commits for Space: in the burst, for
    // the steps of a key held since the game (the press of each step, which
    // Qt marked on its release, never comes), and after a pause.
    QTest::newRow("blanks committed in the burst") << true << "S-1030 B+1030 S-1100 B+1100" << "ぼく";
    QTest::newRow("held key, steps committed") << false << "S-900* B+900 S-940* B+940 S-990" << "ぼく";
    QTest::newRow("blank committed") << false << "S-1030 B+1030" << "\u3000";
}

void DialogsTest::nameBoxLeavesTheGamesKeysOut() {
    QFETCH(bool, afterGameKeys);
    QFETCH(QString, keys);
    QFETCH(QString, expected);
    // The game's last press, on a form's button.
    fw::TForm game(kFailingForm);
    if (afterGameKeys) {
        game.Show();
        QWidget* button = fw::qt::WidgetOf(game.Button("FailButton"));
        button->setFocus();
        PlayKeys(button, "S+900 S-930");
        game.Close();
    } else {
        // Keys pressed on a button in an earlier case are long past.
        testNowMs += 10'000;
    }
    QString shown;
    bool stillOpen = false;
    WhenBoxOpens([&](QWidget* box) {
        PlayKeys(box->findChild<QLineEdit*>(), keys);
        shown = box->findChild<QLineEdit*>()->text();
        // An Enter or a click from the game would have taken the box's OK.
        stillOpen = box->isVisible();
        if (stillOpen) ButtonCalled(box, "OK")->click();
    });
    fw::InputBox("名前を入れてください", "歴代1位です", "ぼく", &game.ButtonPushes());
    QCOMPARE(shown, expected);
    QVERIFY(stillOpen);
}

void DialogsTest::messageBoxWrapsLongLines_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("255 kana") << QString(255, QChar(u'あ'));
    QTest::newRow("255 letters, no place to break") << QString(255, QChar(u'x'));
}

void DialogsTest::messageBoxWrapsLongLines() {
    QFETCH(QString, name);
    const QString message = "\n1位 2.99s  マウス" + name + "\n2位 3.00s  マウスパパ";
    QString text;
    int width = 0;
    int widestLine = 0;
    int labelWidth = 0;
    WhenBoxOpens([&](QWidget* box) {
        auto* label = box->findChild<QLabel*>("Message");
        text = label->text();
        width = box->frameGeometry().width();
        labelWidth = label->width();
        for (const QString& line : text.split('\n')) {
            widestLine = std::max(widestLine, label->fontMetrics().horizontalAdvance(line));
        }
        ButtonCalled(box, "OK")->click();
    });
    fw::ShowMessage(message.toStdString());
    // Every character is there, in order, on lines that the label shows whole.
    QCOMPARE(QString(text).remove('\n'), QString(message).remove('\n'));
    QVERIFY2(text.count('\n') > message.count('\n'), "the long line was not wrapped");
    QVERIFY2(widestLine <= labelWidth, qPrintable(QString("line %1 px in a label %2 px wide").arg(widestLine).arg(labelWidth)));
    QVERIFY2(width <= 480, qPrintable(QString("box %1 px wide").arg(width)));
}

void DialogsTest::boxesBelongToTheMainWindow_data() {
    QTest::addColumn<QString>("which");
    QTest::newRow("name box") << "input";
    QTest::newRow("score box") << "message";
    QTest::newRow("error report") << "error";
}

void DialogsTest::boxesBelongToTheMainWindow() {
    QFETCH(QString, which);
    auto application = MakeApplication();
    application->Initialize();
    FailingForm* mainForm = nullptr;
    application->CreateForm(mainForm);
    mainForm->Show();
    QWindow* owner = nullptr;
    bool minimizable = true;
    WhenBoxOpens([&](QWidget* box) {
        owner = box->windowHandle()->transientParent();
        minimizable = box->windowFlags().testFlag(Qt::WindowMinimizeButtonHint) ||
                      !box->windowFlags().testFlag(Qt::CustomizeWindowHint);
        box->close();
    });
    if (which == "input") fw::InputBox("名前を入れてください", "歴代1位です", "ぼく");
    if (which == "message") fw::ShowMessage("\n1位 3.00s  マウスパパ");
    if (which == "error") application->ShowException("ファイル ./Tools/mouse1.bmp は開けません");
    QCOMPARE(owner, fw::qt::WindowOf(*mainForm)->windowHandle());
    QVERIFY(!minimizable);
    application.reset();
}

POMURIKO_QT_TEST(DialogsTest);
#include "dialogs_test.moc"
