// A game played in the main window to its end: the name typed into the input
// box enters the table, the score box shows it, and the settings file holds
// the name in Shift-JIS. The game starts on a new file at rank 3, so the rows
// above it are absent, and the entry must outlive two looks at the scores.
#include "framework/dialogs.h"
#include "framework/qt/native.h"
#include "tests/support/app_fixture.h"
#include "tests/support/modal.h"
#include "tests/support/qt_tests.h"

#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <fstream>
#include <iterator>

class RankingWindowTest : public QObject {
    Q_OBJECT

private slots:
    void gameEntersTheTableWithTheTypedName();
};

void RankingWindowTest::gameEntersTheTableWithTheTypedName() {
    testsupport::AppFixture app;
    app.GameLasts(4500);
    // The real input box, answered below as the player would.
    app.StartWithNameBox();

    // After a pause, the player types a name through the input method, over
    // the selected default, and presses Enter.
    QString title, prompt;
    const auto named = testsupport::AnswerNextModal([&](QWidget* box) {
        app.ButtonsNowMs += 1000;
        title = box->windowTitle();
        prompt = box->findChild<QLabel*>()->text();
        auto* edit = box->findChild<QLineEdit*>();
        QInputMethodEvent typing;
        typing.setCommitString(QStringLiteral("たろう"));
        QApplication::sendEvent(edit, &typing);
        QTest::keyClick(edit, Qt::Key_Return);
    });
    testsupport::AppFixture::ClickThroughAGame();
    QVERIFY(*named);
    QCOMPARE(title, QStringLiteral("名前を入れてください"));
    QCOMPARE(prompt, QStringLiteral("歴代3位です"));

    // Two looks at the scores: the second would show the default rows had the
    // first found a mismatch.
    for (int look = 1; look <= 2; ++look) {
        QString shown;
        const auto seen = testsupport::AnswerNextModal([&](QWidget* box) {
            shown = testsupport::BoxText(box);
            testsupport::PressFirstButton(box);
        });
        fw::qt::ActionOf(MainForm->MenuItem("Score"))->trigger();
        QVERIFY(*seen);
        QCOMPARE(shown, QStringLiteral("\n1位 3.00s  マウスパパ\n2位 4.00s  マウスママ\n3位 4.50s  マウスたろう\n"
                                       "4位 5.00s  マウスあに\n5位 6.00s  マウスあね"));
    }

    std::ifstream in(app.SettingsFile, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Rows 5 and 4 moved down, rows 1 and 2 written as loaded, then the new
    // row; the check value is (6000 + 12000 + 22500 + 35000 + 66000) / 3 - 1500.
    QCOMPARE(QByteArray::fromStdString(bytes),
             QByteArray("[5]\r\nName=\x82\xa0\x82\xcb\r\nTime=6000\r\n"
                        "[4]\r\nName=\x82\xa0\x82\xc9\r\nTime=5000\r\n"
                        "[1]\r\nName=\x83\x70\x83\x70\r\nTime=3000\r\n"
                        "[2]\r\nName=\x83\x7d\x83\x7d\r\nTime=4000\r\n"
                        "[3]\r\nName=\x82\xbd\x82\xeb\x82\xa4\r\nTime=4500\r\n"
                        "[Check]\r\nNum=45666\r\n"));
}

POMURIKO_QT_TEST(RankingWindowTest);

#include "ranking_test.moc"
