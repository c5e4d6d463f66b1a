// The push buttons under the keyboard: how many clicks a sequence of key
// events makes. The events carry time stamps as X gives them, so that the
// auto-repeat of a held key can be played back as the server sends it.
#include "framework/application.h"
#include "framework/forms.h"
#include "framework/qt/keys.h"
#include "framework/qt/native.h"
#include "tests/support/qt_tests.h"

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
const fw::TFormDef kNoteForm = {.Name = "NoteForm", .Caption = "note", .Border = fw::TBorderStyle::Dialog,
                                .ClientWidth = 100, .ClientHeight = 50, .Left = 0, .Top = 0, .Centered = true,
                                .Color = fw::clBtnFace, .Font = {-12, false, fw::clWindowText}, .ShowIcon = false,
                                .Controls = kNoteControls, .Menu = {}};

}  // namespace

class ButtonsTest : public QObject {
    Q_OBJECT
private slots:
    void keysClickOncePerPress_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("clicks");
        QTest::newRow("space tapped") << "S+100 S-180" << 1;
        QTest::newRow("space tapped twice") << "S+100 S-150 S+300 S-350" << 2;
        QTest::newRow("space held, repeats marked") << "S+100 S-760* S+760* S-800* S+800* S-2100" << 1;
        // X's auto-repeat as Qt passes it on when it misses the pairs.
        QTest::newRow("space held, repeats unmarked") << "S+100 S-760 S+760 S-800 S+800 S-840 S+840 S-2100" << 1;
        // A server that sends the repeated presses alone.
        QTest::newRow("space held, presses repeated") << "S+100 S+760* S+800* S-2100" << 1;
        QTest::newRow("enter tapped") << "E+100 E-150" << 1;
        QTest::newRow("enter held, repeats unmarked") << "E+100 E-700 E+700 E-1400" << 1;
        QTest::newRow("keypad enter tapped") << "K+100 K-150" << 1;
        QTest::newRow("second key while held") << "S+100 E+120 E-130 S-200" << 1;
        QTest::newRow("still held") << "S+100 S-760* S+760*" << 0;
        // Events made by a program carry no time stamp; each tap still counts.
        QTest::newRow("no time stamps") << "S+0 S-0 S+0 S-0" << 2;
        QTest::newRow("other key") << "A+100 A-150" << 0;
    }
    void keysClickOncePerPress() {
        QFETCH(QString, script);
        QFETCH(int, clicks);
        fw::PushButton button(QStringLiteral("  ぽむりこ！"));
        button.show();
        button.setFocus();
        QSignalSpy clicked(&button, &QAbstractButton::clicked);
        Play(&button, script);
        // The last click comes once the wait for a repeat's press is over;
        // after a further while, still no click may follow it.
        QTRY_COMPARE_WITH_TIMEOUT(clicked.count(), clicks, 5000);
        QTest::qWait(3 * fw::PushButton::kRepeatPairWaitMs);
        QCOMPARE(clicked.count(), clicks);
        QCOMPARE(button.isDown(), clicks == 0 && script.contains(QLatin1Char('+')) && !script.startsWith(QLatin1Char('A')));
    }

    void mouseIsUnchanged() {
        fw::PushButton button(QStringLiteral("  ぽむりこ！"));
        button.show();
        QSignalSpy clicked(&button, &QAbstractButton::clicked);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        // A key held down meanwhile does not hold back or double a mouse click.
        button.setFocus();
        Play(&button, "S+100");
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 2);
    }

    // The last click of a game hides the play button; a press that comes
    // before that click has been made must not leave it pushed in.
    void pressAfterTheLastClickLeavesTheButtonUp() {
        QWidget window;
        auto* button = new fw::PushButton(QStringLiteral("  ぽむりこ！"), &window);
        auto* other = new fw::PushButton(QStringLiteral("もっと食べる？"), &window);
        window.show();
        button->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        QObject::connect(button, &QAbstractButton::clicked, button, &QWidget::hide);
        Play(button, "S+100 S-150 S+300");
        QCOMPARE(clicked.count(), 1);
        QVERIFY(!button->isVisible());
        button->show();
        button->setFocus();
        QVERIFY(!button->isDown());
        QVERIFY(!other->isDown());
        Play(button, "S+400 S-450");
        QTRY_COMPARE_WITH_TIMEOUT(clicked.count(), 2, 5000);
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
        QVERIFY(fw::ButtonKeys().LastPushMs() < before);
        Play(button, "S+100 S-150");
        QCOMPARE(fw::ButtonKeys().LastPushMs(), before);
        testNowMs += 1000;
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(fw::ButtonKeys().LastPushMs(), testNowMs);
        form.Close();
    }
};

POMURIKO_QT_TEST(ButtonsTest);
#include "buttons_test.moc"
