// The push buttons of a form under the keyboard: how many pushes a sequence
// of Qt's key events makes. The events carry time stamps as X gives them, so that the
// auto-repeat of a held key can be played back as the server sends it.
#include "framework/application.h"
#include "framework/forms.h"
#include "framework/qt/native.h"
#include "tests/support/qt_tests.h"
#include "tests/support/test_form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

#include <array>

// The steady clock of the test's application (main.cpp).
extern std::int64_t testNowMs;

namespace {

// "S+100" is Space pressed at 100 ms, "S-760*" Space released at 760 ms and
// marked as auto-repeat. Keys: S Space, E Return, K keypad Enter, A the letter A.
void Play(QWidget* button, const QString& script) {
    for (const QString& step : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        int key = Qt::Key_A;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        switch (step[0].toLatin1()) {
            case 'S': key = Qt::Key_Space; break;
            case 'E': key = Qt::Key_Return; break;
            case 'K': key = Qt::Key_Enter; modifiers = Qt::KeypadModifier; break;
            default: break;
        }
        const bool press = step[1] == QLatin1Char('+');
        const bool repeat = step.endsWith(QLatin1Char('*'));
        const unsigned long time = step.mid(2, step.size() - 2 - (repeat ? 1 : 0)).toULong();
        QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, key, modifiers, QString(), repeat);
        event.setTimestamp(time);
        QApplication::sendEvent(button, &event);
    }
}

const std::array kNoteControls = {
    fw::TControlDef{.Name = "Play", .Kind = fw::TControlKind::Button, .Left = 8, .Top = 8, .Width = 80, .Height = 30,
                    .Caption = "  ぽむりこ！", .TabOrder = 0},
};
const fw::TFormDef kNoteForm =
    testsupport::TestForm{.Name = "NoteForm", .Caption = "note", .ClientWidth = 100, .ClientHeight = 50,
                          .Controls = kNoteControls}
        .Def();
const std::array kTwoButtons = {
    fw::TControlDef{.Name = "Play", .Kind = fw::TControlKind::Button, .Left = 8, .Top = 8, .Width = 80, .Height = 30,
                    .Caption = "  ぽむりこ！", .TabOrder = 0},
    fw::TControlDef{.Name = "Again", .Kind = fw::TControlKind::Button, .Left = 8, .Top = 40, .Width = 80,
                    .Height = 30, .Caption = "もっと食べる？", .Visible = false, .TabOrder = 1},
};
const fw::TFormDef kTwoButtonForm =
    testsupport::TestForm{.Name = "TwoButtonForm", .Caption = "two", .ClientWidth = 100, .ClientHeight = 80,
                          .Controls = kTwoButtons}
        .Def();

}  // namespace

// The rule of which key pushes which button, and when, is tabled where it
// lives (rules_test); these rows check that Qt's key events reach it as Qt
// sends them, that its wait runs on Qt's timer, and that the button shows it.
class ButtonsTest : public QObject {
    Q_OBJECT
private slots:
    void keysPushOncePerPress_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("clicks");
        QTest::newRow("space tapped") << "S+100 S-180" << 1;
        // X's auto-repeat as Qt passes it on when it misses the pairs.
        QTest::newRow("space held, repeats unmarked") << "S+100 S-760 S+760 S-800 S+800 S-840 S+840 S-2100" << 1;
        QTest::newRow("enter held, repeats marked") << "E+100 E+700* E-1400" << 1;
        QTest::newRow("keypad enter tapped") << "K+100 K-150" << 1;
        QTest::newRow("still held") << "S+100 S-760* S+760*" << 0;
        // Events made by a program carry no time stamp; each tap still counts.
        QTest::newRow("no time stamps") << "S+0 S-0 S+0 S-0" << 2;
        QTest::newRow("other key") << "A+100 A-150" << 0;
    }
    void keysPushOncePerPress() {
        QFETCH(QString, script);
        QFETCH(int, clicks);
        fw::TForm form(kNoteForm);
        int pushed = 0;
        form.Button("Play").OnClick = [&pushed](fw::TObject*) { ++pushed; };
        form.Show();
        QVERIFY(QTest::qWaitForWindowActive(fw::qt::WindowOf(form)));
        QWidget* button = fw::qt::WidgetOf(form.Button("Play"));
        button->setFocus();
        Play(button, script);
        // The last push comes once the wait for a repeat's press is over;
        // after a further while, still no push may follow it.
        QTRY_COMPARE_WITH_TIMEOUT(pushed, clicks, 5000);
        QTest::qWait(3 * fw::qt::Window::kRepeatPairWaitMs);
        QCOMPARE(pushed, clicks);
        QCOMPARE(static_cast<QAbstractButton*>(button)->isDown(), QString(QTest::currentDataTag()) == "still held");
        form.Close();
    }

    void mouseIsUnchanged() {
        fw::TForm form(kNoteForm);
        int pushed = 0;
        form.Button("Play").OnClick = [&pushed](fw::TObject*) { ++pushed; };
        form.Show();
        QWidget* button = fw::qt::WidgetOf(form.Button("Play"));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(pushed, 1);
        // A key held down meanwhile does not hold back or double a mouse click.
        button->setFocus();
        Play(button, "S+100");
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(pushed, 2);
        form.Close();
    }

    // The last push of a game hides the play button and shows the next; a
    // press that comes before that push has been made leaves both up, and
    // the next press belongs to the button shown.
    void pressAfterTheLastPushLeavesTheButtonsUp() {
        fw::TForm form(kTwoButtonForm);
        int pushed = 0;
        form.Button("Play").OnClick = [&](fw::TObject*) {
            ++pushed;
            form.Button("Again").Show();
            form.Button("Play").Hide();
        };
        int again = 0;
        form.Button("Again").OnClick = [&again](fw::TObject*) { ++again; };
        form.Show();
        QVERIFY(QTest::qWaitForWindowActive(fw::qt::WindowOf(form)));
        QWidget* play = fw::qt::WidgetOf(form.Button("Play"));
        auto* next = static_cast<QAbstractButton*>(fw::qt::WidgetOf(form.Button("Again")));
        play->setFocus();
        Play(play, "S+100 S-150 S+160");
        QCOMPARE(pushed, 1);
        QVERIFY(!play->isVisible());
        QVERIFY(next->hasFocus());
        QVERIFY(!next->isDown());
        Play(next, "S-200 S+400 S-450");
        QTRY_COMPARE_WITH_TIMEOUT(again, 1, 5000);
        form.Close();
    }

    // Every key reaches the form layer once, also one that the button
    // leaves alone and Qt hands on to the window, or that comes to the
    // window itself.
    void eachKeyIsHeardOnce_data() {
        QTest::addColumn<bool>("atTheWindow");
        QTest::newRow("at the button") << false;
        QTest::newRow("at the window") << true;
    }
    void eachKeyIsHeardOnce() {
        QFETCH(bool, atTheWindow);
        fw::TForm form(kNoteForm);
        form.Show();
        QVERIFY(QTest::qWaitForWindowActive(fw::qt::WindowOf(form)));
        QWidget* button = fw::qt::WidgetOf(form.Button("Play"));
        button->setFocus();
        int heard = 0;
        fw::NativeWindow& window = form.native();
        window.KeyEvent = [&heard, formLayer = window.KeyEvent](const fw::TKeyEvent& event) {
            ++heard;
            return formLayer(event);
        };
        for (const Qt::Key key : {Qt::Key_A, Qt::Key_F5, Qt::Key_Return}) {
            QTest::keyClick(atTheWindow ? fw::qt::WindowOf(form) : button, key);
        }
        QCOMPARE(heard, 6);
        form.Close();
    }

    // The keys and clicks that reach a form's button reach the form layer,
    // which notes the presses at the game for the name box.
    void pressesAtAFormsButtonAreNoted() {
        fw::TForm form(kNoteForm);
        form.Show();
        QWidget* button = fw::qt::WidgetOf(form.Button("Play"));
        button->setFocus();
        testNowMs += 1000;
        const std::int64_t before = testNowMs;
        Play(button, "A+10 A-20");
        QVERIFY(form.ButtonPushes().LastPushMs() < before);
        Play(button, "S+100 S-150");
        QCOMPARE(form.ButtonPushes().LastPushMs(), before);
        testNowMs += 1000;
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(form.ButtonPushes().LastPushMs(), testNowMs);
        form.Close();
    }
};

POMURIKO_QT_TEST(ButtonsTest);
#include "buttons_test.moc"
