// The About box: one box for the whole run, OK by Enter, cancel by the close
// box, Escape ignored, and the main window locked while it is open.
#include "app/definitions.h"
#include "framework/qt/native.h"
#include "tests/support/app_fixture.h"
#include "tests/support/modal.h"
#include "tests/support/qt_tests.h"

#include <QLabel>
#include <QPushButton>
#include <QWindow>
#include <QtTest>

#include <functional>

namespace {

using testsupport::AppFixture;

QWidget* Box() { return fw::qt::WindowOf(*AboutBox); }
// A part of the box by name; null when there is none.
QWidget* Part(const char* name) {
    const fw::TControl* control = AboutBox->FindControl(name);
    return control != nullptr ? fw::qt::WidgetOf(*control) : nullptr;
}
QLabel* Line(const char* name) { return qobject_cast<QLabel*>(Part(name)); }

}  // namespace

class AboutBoxTest : public QObject {
    Q_OBJECT

private:
    AppFixture app_;

    // Opens the box as the Help menu does, lets |answer| act on it, and
    // returns the modal result that ShowModal gave.
    int ShowAndAnswer(const std::function<void(QWidget*)>& answer) {
        int result = -1;
        testsupport::AnswerNextModal(answer);
        QTimer::singleShot(0, [&] { result = AboutBox->ShowModal(); });
        if (!QTest::qWaitFor([&] { return result != -1; }, 5000)) {
            // Never leave a modal loop running behind a failed test.
            AboutBox->Close();
            static_cast<void>(QTest::qWaitFor([&] { return result != -1; }, 1000));
            return -2;
        }
        return result;
    }

private slots:
    void init() { app_.Start(); }
    void cleanup() { app_.Stop(); }

    void definition() {
        QVERIFY(AboutBox != nullptr);
        const fw::TFormDef& def = kAboutBoxDefinition;
        QCOMPARE(&AboutBox->Definition(), &def);
        QVERIFY(!Box()->isVisible());
        QCOMPARE(Box()->windowTitle(), QString::fromUtf8(def.Caption));
        // The window takes its size from its contents when it is first shown.
        QSize shownSize, shownMinimum, shownMaximum;
        QCOMPARE(ShowAndAnswer([&](QWidget* box) {
                     shownSize = box->size();
                     shownMinimum = box->minimumSize();
                     shownMaximum = box->maximumSize();
                     QTest::keyClick(box, Qt::Key_Return);
                 }),
                 fw::mrOk);
        QCOMPARE(shownSize, QSize(def.ClientWidth, def.ClientHeight));
        // Every part as the definition has it, on the panel it names.
        for (const fw::TControlDef& c : def.Controls) {
            QWidget* widget = Part(c.Name);
            QVERIFY2(widget != nullptr, c.Name);
            QCOMPARE(widget->pos(), QPoint(c.Left, c.Top));
            QCOMPARE(widget->parentWidget()->objectName(),
                     c.Parent != nullptr ? QString::fromUtf8(c.Parent) : QStringLiteral("ClientArea"));
            if (c.Kind != fw::TControlKind::Label) QCOMPARE(widget->size(), QSize(c.Width, c.Height));
            if (const auto* label = qobject_cast<QLabel*>(widget); label && c.Kind == fw::TControlKind::Label) {
                QCOMPARE(label->text(), QString::fromUtf8(c.Caption));
            }
            if (const auto* button = qobject_cast<QPushButton*>(widget)) {
                QCOMPARE(button->text(), QString::fromUtf8(c.Caption));
                QCOMPARE(button->isDefault(), c.Default);
            }
        }

        // The same, written out: a slip in the definition's data fails here.
        QCOMPARE(Box()->windowTitle(), QStringLiteral("バージョン情報"));
        QCOMPARE(shownSize, QSize(274, 135));
        QCOMPARE(shownMinimum, shownMaximum);
        QCOMPARE(Part("Panel1")->geometry(), QRect(8, 8, 257, 97));
        QCOMPARE(Part("ProgramIcon")->geometry(), QRect(48, 8, 32, 32));
        QVERIFY(!Line("ProgramIcon")->pixmap().isNull());
        QCOMPARE(Line("ProductName")->text(), QStringLiteral("ぽむりこ"));
        QCOMPARE(Line("Version")->text(), QString::fromUtf8("Version\xE3\x80\x80" "1.0"));
        QCOMPARE(Line("ProductName")->pos(), QPoint(88, 20));
        QCOMPARE(Line("Version")->pos(), QPoint(136, 20));
        QCOMPARE(Line("Copyright")->pos(), QPoint(52, 48));
        QCOMPARE(Line("Rights")->pos(), QPoint(68, 72));
        // Both credit lines stay on one line inside the panel.
        for (QLabel* line : {Line("Copyright"), Line("Rights")}) {
            QVERIFY(!line->text().contains(QLatin1Char('\n')));
            QVERIFY(line->geometry().right() < Part("Panel1")->width());
        }
        auto* ok = qobject_cast<QPushButton*>(Part("OKButton"));
        QCOMPARE(ok->geometry(), QRect(95, 108, 75, 25));
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        QVERIFY(ok->isDefault());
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
            else if (how == "click") QTest::mouseClick(Part("OKButton"), Qt::LeftButton);
            else box->close();
        });
        QCOMPARE(got, result);
        QVERIFY(!Box()->isVisible());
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
            QCOMPARE(box, fw::qt::WindowOf(*first));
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
        QCOMPARE(owner, AppFixture::Window()->windowHandle());
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    }

    void mainWindowTakesNoClicksWhileOpen() {
        QWidget* window = AppFixture::Window();
        QWidget* play = AppFixture::Widget("ClickButton");
        int countWhileOpen = -1;
        ShowAndAnswer([&](QWidget* box) {
            // A click on the play button, sent as the window system would send
            // it, goes nowhere while the box is modal.
            const QPoint centre = play->mapTo(window, play->rect().center());
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, centre);
            QCoreApplication::processEvents();
            countWhileOpen = MainForm->Game().ClickCount();
            QTest::keyClick(box, Qt::Key_Return);
        });
        QCOMPARE(countWhileOpen, 0);
        // The same click counts once the box is gone.
        const QPoint centre = play->mapTo(window, play->rect().center());
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, centre);
        QTRY_COMPARE(MainForm->Game().ClickCount(), 1);
    }
};

POMURIKO_QT_TEST(AboutBoxTest);

#include "aboutbox_test.moc"
