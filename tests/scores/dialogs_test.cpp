// The input box and the message box, driven the way a player would: each case
// waits for the modal box, looks at it, answers it, and checks what came back.
// Observations are taken inside the box and checked after it has closed, so
// that a failing check never leaves a modal box open.
#include "framework/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Runs |answer| on the modal box as soon as it is open.
void WhenBoxOpens(const std::function<void(QWidget*)>& answer) {
    QTimer::singleShot(0, [answer] {
        QWidget* box = QApplication::activeModalWidget();
        if (box == nullptr) {
            qWarning("no modal box is open");
            return;
        }
        answer(box);
    });
}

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

QPushButton* ButtonCalled(QWidget* box, const QString& text) {
    for (QPushButton* button : box->findChildren<QPushButton*>()) {
        if (button->text() == text) return button;
    }
    return nullptr;
}

}  // namespace

class DialogsTest : public QObject {
    Q_OBJECT
private slots:
    void inputBoxAnswers_data();
    void inputBoxAnswers();
    void inputBoxLooks();
    void messageBoxLooks();
};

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
    QGuiApplication::setApplicationDisplayName("ぽむりこ");
    QString title, text, buttons;
    int icon = -1;
    bool plain = false, centred = false;
    WhenBoxOpens([&](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        plain = box->textFormat() == Qt::PlainText;
        for (QAbstractButton* button : box->buttons()) buttons += button->text() + ";";
        centred = CentredOnScreen(box);
        box->buttons().front()->click();
    });
    // A name that looks like markup must show as typed.
    fw::ShowMessage("\n1位 3.00s  マウス<b>パパ</b>");
    QCOMPARE(title, QString("ぽむりこ"));
    QCOMPARE(text, QString("\n1位 3.00s  マウス<b>パパ</b>"));
    QCOMPARE(icon, int(QMessageBox::NoIcon));
    QVERIFY(plain);
    QCOMPARE(buttons, QString("OK;"));
    QVERIFY(centred);
}

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
