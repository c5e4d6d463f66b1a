// The About box: one box for the whole run, OK by Enter, cancel by the close
// box, Escape ignored, and the main window locked while it is open.
#include "app/aboutbox.h"
#include "app/mainform.h"
#include "framework/application.h"
#include "tests/support/modal.h"

#include <QtTest>

#include <memory>

class AboutBoxTest : public QObject {
    Q_OBJECT

private:
    int argc_ = 0;
    std::unique_ptr<fw::TApplication> application_;

    // Opens the box from the Help menu, lets |answer| act on it, and returns
    // the modal result that ShowModal gave.
    int ShowAndAnswer(const std::function<void(QWidget*)>& answer) {
        int result = -1;
        testsupport::AnswerNextModal(answer);
        QTimer::singleShot(0, [&] { result = AboutBox->ShowModal(); });
        if (!QTest::qWaitFor([&] { return result != -1; }, 5000)) {
            // Never leave a modal loop running behind a failed test.
            AboutBox->close();
            static_cast<void>(QTest::qWaitFor([&] { return result != -1; }, 1000));
            return -2;
        }
        return result;
    }

private slots:
    void init() {
        application_ = std::make_unique<fw::TApplication>(argc_, nullptr);
        application_->Initialize();
        application_->Title(QStringLiteral("ぽむりこ"));
        application_->CreateForm(MainForm);
        application_->CreateForm(AboutBox);
        MainForm->PlaySound = [](const std::string&) {};
        MainForm->show();
    }
    void cleanup() {
        application_.reset();
        MainForm = nullptr;
        AboutBox = nullptr;
    }

    void definition() {
        QVERIFY(AboutBox != nullptr);
        QVERIFY(!AboutBox->isVisible());
        QCOMPARE(AboutBox->windowTitle(), QStringLiteral("バージョン情報"));
        QCOMPARE(AboutBox->size(), QSize(274, 135));
        QCOMPARE(AboutBox->minimumSize(), AboutBox->maximumSize());
        QCOMPARE(AboutBox->Panel1->geometry(), QRect(8, 8, 257, 97));
        QCOMPARE(AboutBox->ProgramIcon->geometry(), QRect(48, 8, 32, 32));
        QVERIFY(!AboutBox->ProgramIcon->pixmap().isNull());
        QCOMPARE(AboutBox->ProductName->text(), QStringLiteral("ぽむりこ"));
        QCOMPARE(AboutBox->Version->text(), QString::fromUtf8("Version\xE3\x80\x80" "1.0"));
        QCOMPARE(AboutBox->ProductName->pos(), QPoint(88, 20));
        QCOMPARE(AboutBox->Version->pos(), QPoint(136, 20));
        QCOMPARE(AboutBox->Copyright->pos(), QPoint(52, 48));
        QCOMPARE(AboutBox->Rights->pos(), QPoint(68, 72));
        // Both credit lines stay on one line inside the panel.
        for (QLabel* line : {AboutBox->Copyright, AboutBox->Rights}) {
            QVERIFY(!line->text().contains(QLatin1Char('\n')));
            QVERIFY(line->geometry().right() < AboutBox->Panel1->width());
        }
        QCOMPARE(AboutBox->OKButton->geometry(), QRect(95, 108, 75, 25));
        QCOMPARE(AboutBox->OKButton->text(), QStringLiteral("OK"));
        QVERIFY(AboutBox->OKButton->isDefault());
    }

    void closingGivesItsModalResult_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result");
        QTest::newRow("Enter presses OK") << "enter" << 1;
        QTest::newRow("a click on OK") << "click" << 1;
        QTest::newRow("the close box cancels") << "close" << 2;
    }
    void closingGivesItsModalResult() {
        QFETCH(QString, how);
        QFETCH(int, result);
        const int got = ShowAndAnswer([how](QWidget* box) {
            if (how == "enter") QTest::keyClick(box, Qt::Key_Return);
            else if (how == "click") QTest::mouseClick(AboutBox->OKButton, Qt::LeftButton);
            else box->close();
        });
        QCOMPARE(got, result);
        QVERIFY(!AboutBox->isVisible());
    }

    void escapeLeavesItOpen() {
        bool stillOpen = false;
        const int got = ShowAndAnswer([&](QWidget* box) {
            QTest::keyClick(box, Qt::Key_Escape);
            QCoreApplication::processEvents();
            stillOpen = box->isVisible();
            QTest::keyClick(box, Qt::Key_Return);
        });
        QVERIFY(stillOpen);
        QCOMPARE(got, 1);
    }

    void theSameBoxOpensWhereItWasLeft() {
        TAboutBox* first = AboutBox;
        QPoint movedTo;
        ShowAndAnswer([&](QWidget* box) {
            box->move(box->pos() + QPoint(30, 20));
            movedTo = box->pos();
            QTest::keyClick(box, Qt::Key_Return);
        });
        QPoint reopenedAt;
        ShowAndAnswer([&](QWidget* box) {
            QCOMPARE(box, static_cast<QWidget*>(first));
            reopenedAt = box->pos();
            QTest::keyClick(box, Qt::Key_Return);
        });
        QCOMPARE(AboutBox, first);
        QCOMPARE(reopenedAt, movedTo);
    }

    // A window manager keeps the box with the main window and offers no
    // minimize button that would hide a box the main window waits for.
    void belongsToTheMainWindow() {
        QWindow* owner = nullptr;
        Qt::WindowFlags flags;
        ShowAndAnswer([&](QWidget* box) {
            owner = box->windowHandle()->transientParent();
            flags = box->windowFlags();
            QTest::keyClick(box, Qt::Key_Return);
        });
        QCOMPARE(owner, MainForm->windowHandle());
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    }

    void mainWindowTakesNoClicksWhileOpen() {
        int countWhileOpen = -1;
        ShowAndAnswer([&](QWidget* box) {
            // A click on the play button, sent as the window system would send
            // it, goes nowhere while the box is modal.
            const QPoint centre = MainForm->ClickButton->mapTo(MainForm, MainForm->ClickButton->rect().center());
            QTest::mouseClick(MainForm->windowHandle(), Qt::LeftButton, Qt::NoModifier, centre);
            QCoreApplication::processEvents();
            countWhileOpen = MainForm->Game.ClickCount;
            QTest::keyClick(box, Qt::Key_Return);
        });
        QCOMPARE(countWhileOpen, 0);
        // The same click counts once the box is gone.
        const QPoint centre = MainForm->ClickButton->mapTo(MainForm, MainForm->ClickButton->rect().center());
        QTest::mouseClick(MainForm->windowHandle(), Qt::LeftButton, Qt::NoModifier, centre);
        QTRY_COMPARE(MainForm->Game.ClickCount, 1);
    }
};

QTEST_MAIN(AboutBoxTest)
#include "aboutbox_test.moc"
