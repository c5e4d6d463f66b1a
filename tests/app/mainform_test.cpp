// The main window as the player meets it: its definition, the states of a
// game, new games, exit, and errors that leave a handler.
#include "app/aboutbox.h"
#include "app/mainform.h"
#include "framework/application.h"
#include "framework/error.h"
#include "tests/support/modal.h"

#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QSignalSpy>
#include <QtTest>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

QString SettingsFileOfThisTest() {
    QString path = QCoreApplication::applicationFilePath();
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (dot > slash) path.truncate(dot);
    return path + QStringLiteral(".ini");
}

// A window whose one handler fails, to watch the guard at work.
class FailingForm : public fw::TForm {
public:
    std::string failure;
    int runs = 0;
    void Fail(QObject*) {
        ++runs;
        throw fw::Error(failure);
    }
};

}  // namespace

class MainFormTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<fw::TApplication> application_;
    std::vector<std::string> sounds_;
    std::vector<std::int32_t> clock_;
    size_t clockReads_ = 0;
    size_t steadyReads_ = 0;

    TMainForm* NewMainForm() {
        application_ = std::make_unique<fw::TApplication>(argc_, nullptr);
        application_->Initialize();
        application_->Title(QStringLiteral("ぽむりこ"));
        application_->CreateForm(MainForm);
        application_->CreateForm(AboutBox);
        MainForm->PlaySound = [this](const std::string& path) { sounds_.push_back(path); };
        MainForm->ReadGameClock = [this] { return clock_.at(clockReads_++); };
        // The steady clock runs alongside: the same readings, counted apart.
        MainForm->ReadSteadyClock = [this] { return std::int64_t{clock_.at(steadyReads_++)}; };
        MainForm->show();
        return MainForm;
    }

    int argc_ = 0;

private slots:
    void init() {
        QFile::remove(SettingsFileOfThisTest());
        sounds_.clear();
        clock_.clear();
        clockReads_ = 0;
        steadyReads_ = 0;
    }
    void cleanup() {
        application_.reset();
        MainForm = nullptr;
        AboutBox = nullptr;
        QFile::remove(SettingsFileOfThisTest());
    }

    void definitionOfTheWindow() {
        TMainForm* form = NewMainForm();
        QCOMPARE(form->windowTitle(), QStringLiteral("ポムリコ連打で、くりを食おう！"));
        QCOMPARE(form->pos(), QPoint(222, 215));
        QVERIFY(!(form->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(form->minimumSize(), form->maximumSize());
        QCOMPARE(form->BackImage->size(), QSize(189, 120));
        QCOMPARE(form->BackImage->mapTo(form, QPoint(0, 0)).y(), form->MainMenu->height());
        QCOMPARE(form->height(), form->MainMenu->height() + 120);

        struct Control {
            QWidget* widget;
            const char* name;
            QString caption;
            QPoint place;
            int pixelSize;
            bool visible;
        };
        const std::vector<Control> controls = {
            {form->Time_Clock, "Time_Clock", QStringLiteral("0.00s"), {104, 64}, 37, false},
            {form->ClearLabel, "ClearLabel", QStringLiteral("ぽむりこぅ!"), {4, 17}, 27, false},
            {form->OshokujiLabel, "OshokujiLabel", QStringLiteral(" お食事中 ! "), {86, 16}, 19, false},
            {form->ClickButton, "ClickButton", QStringLiteral("  ぽむりこ！"), {104, 56}, 12, true},
            {form->Restart, "Restart", QStringLiteral("もっと食べる？"), {104, 16}, 11, false},
        };
        for (const Control& c : controls) {
            QCOMPARE(c.widget->objectName(), QString::fromLatin1(c.name));
            QCOMPARE(c.widget->pos(), c.place);
            QCOMPARE(c.widget->font().pixelSize(), c.pixelSize);
            QCOMPARE(c.widget->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
            QCOMPARE(c.widget->isVisible(), c.visible);
            const auto* label = qobject_cast<QLabel*>(c.widget);
            const auto* button = qobject_cast<QPushButton*>(c.widget);
            QCOMPARE(label ? label->text() : button->text(), c.caption);
        }
        QVERIFY(form->OshokujiLabel->font().bold());
        QCOMPARE(form->ClickButton->size(), QSize(65, 57));
        QCOMPARE(form->Restart->size(), QSize(81, 29));
        QCOMPARE(form->ClearLabel->palette().color(QPalette::WindowText), QColor(0, 255, 0));
        QVERIFY(form->ClearLabel->autoFillBackground());
        QVERIFY(!form->OshokujiLabel->autoFillBackground());
        QVERIFY(!form->Time_Clock->autoFillBackground());
        QVERIFY(!form->GameImage->isVisible());
        QCOMPARE(form->ClickButton->nextInFocusChain(), static_cast<QWidget*>(form->Restart));

        // The menu: every caption with its mnemonic, in order.
        QStringList bar;
        for (QAction* a : form->MainMenu->actions()) bar << a->text();
        QCOMPARE(bar, (QStringList{QStringLiteral("ファイル(&F)"), QStringLiteral("スコア(&S)"),
                                   QStringLiteral("ヘルプ(&H)")}));
        QVERIFY(form->Score->menu() == nullptr);
        QStringList file;
        for (QAction* a : form->FileMenu->actions()) file << a->text();
        QCOMPARE(file, (QStringList{QStringLiteral("再ゲーム(&G)"), QStringLiteral("背景色(&C)"),
                                    QStringLiteral("終了(&X)")}));
        QStringList colours;
        for (QAction* a : form->FileMenu->actions().at(1)->menu()->actions()) colours << a->text();
        QCOMPARE(colours, (QStringList{QStringLiteral("コンクリート(&S)"), QStringLiteral("水中(&A)"),
                                       QStringLiteral("芝生(&G)"), QStringLiteral("土(&T)"),
                                       QStringLiteral("雪(&W)")}));
        QCOMPARE(form->HelpAboutMenu->text(), QStringLiteral("バージョン情報(&A)"));
    }

    void readyStateAtStart() {
        TMainForm* form = NewMainForm();
        QCOMPARE(form->Game.ClickCount, 0);
        QCOMPARE(form->Game.MouseTop, 0);
        QVERIFY(QTest::qWaitForWindowActive(form));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form->ClickButton));
    }

    void wholeGameFinishesAndShowsTheTime() {
        TMainForm* form = NewMainForm();
        clock_ = {1000, 9000};  // 8 s: slower than every stored time, so no name prompt
        QTest::mouseClick(form->ClickButton, Qt::LeftButton);
        QVERIFY(form->OshokujiLabel->isVisible());
        QCOMPARE(form->Game.StartMs, 1000);
        for (int i = 2; i <= 29; ++i) QTest::mouseClick(form->ClickButton, Qt::LeftButton);
        QCOMPARE(form->Game.ClickCount, 29);
        QVERIFY(form->OshokujiLabel->isVisible());
        QVERIFY(!form->ClearLabel->isVisible());
        QTest::mouseClick(form->ClickButton, Qt::LeftButton);
        QCOMPARE(form->Game.ClickCount, 30);
        QCOMPARE(form->Game.ElapsedMs, 8000);
        QCOMPARE(form->Time_Clock->text(), QStringLiteral("8.00s"));
        QVERIFY(form->Time_Clock->isVisible());
        QVERIFY(form->Restart->isVisible());
        QVERIFY(form->ClearLabel->isVisible());
        QVERIFY(!form->ClickButton->isVisible());
        QVERIFY(!form->OshokujiLabel->isVisible());
        QCOMPARE(sounds_.size(), size_t{30});
        QCOMPARE(QString::fromStdString(sounds_.back()), QStringLiteral("./Tools/musha.wav"));
        QCOMPARE(clockReads_, size_t{2});
    }

    void newGameByButtonOrMenu_data() {
        QTest::addColumn<int>("clicks");
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("ready, menu") << 0 << true;
        QTest::newRow("eating, menu") << 7 << true;
        QTest::newRow("finished, menu") << 30 << true;
        QTest::newRow("finished, button") << 30 << false;
    }
    void newGameByButtonOrMenu() {
        QFETCH(int, clicks);
        QFETCH(bool, byMenu);
        TMainForm* form = NewMainForm();
        clock_ = {500, 9500, 20000};
        for (int i = 0; i < clicks; ++i) QTest::mouseClick(form->ClickButton, Qt::LeftButton);
        const QString lastCaption = form->Time_Clock->text();
        const size_t soundsBefore = sounds_.size();
        if (byMenu) form->FileStartMenu->trigger();
        else QTest::mouseClick(form->Restart, Qt::LeftButton);
        QCOMPARE(form->Game.ClickCount, 0);
        QCOMPARE(form->Game.MouseTop, 0);
        QVERIFY(form->ClickButton->isVisible());
        QVERIFY(!form->Restart->isVisible());
        QVERIFY(!form->Time_Clock->isVisible());
        QVERIFY(!form->ClearLabel->isVisible());
        QVERIFY(!form->OshokujiLabel->isVisible());
        QCOMPARE(form->Time_Clock->text(), lastCaption);
        QCOMPARE(sounds_.size(), soundsBefore);
        // A keyboard player plays on at once, without Tab.
        QVERIFY(QTest::qWaitForWindowActive(form));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form->ClickButton));
    }

    // Every time the game can show is drawn whole inside the client area:
    // up to the longest, 2147483.6s, where a game's time stops growing.
    void timeLabelShowsEveryTimeWhole_data() {
        QTest::addColumn<int>("elapsed");
        QTest::addColumn<QString>("caption");
        QTest::newRow("designed width") << 9990 << "9.99s";
        QTest::newRow("two minutes") << 126'200 << "126.2s";
        QTest::newRow("the game clock's span") << 9'999'999 << "9999.9s";
        QTest::newRow("seven digits") << 1'999'999'999 << "1999999.9s";
        QTest::newRow("longest") << std::numeric_limits<std::int32_t>::max() << "2147483.6s";
    }
    void timeLabelShowsEveryTimeWhole() {
        QFETCH(int, elapsed);
        QFETCH(QString, caption);
        TMainForm* form = NewMainForm();
        const QRect restart = form->Restart->geometry();
        const QRect clear = form->ClearLabel->geometry();
        const QFont designed = form->Time_Clock->font();
        clock_ = {0, elapsed, 0, 9990};
        for (int i = 0; i < 30; ++i) QTest::mouseClick(form->ClickButton, Qt::LeftButton);
        QLabel* label = form->Time_Clock;
        QCOMPARE(label->text(), caption);
        const QRect client = form->findChild<QWidget*>(QStringLiteral("ClientArea"))->rect();
        QVERIFY2(client.contains(label->geometry()), qPrintable(QString("label at %1,%2 size %3x%4")
                                                                    .arg(label->x()).arg(label->y())
                                                                    .arg(label->width()).arg(label->height())));
        QVERIFY(label->fontMetrics().horizontalAdvance(caption) <= label->contentsRect().width());
        QCOMPARE(label->y(), 64);
        // The label is the only thing that makes room.
        QCOMPARE(form->Restart->geometry(), restart);
        QCOMPARE(form->ClearLabel->geometry(), clear);
        if (elapsed == 9990) QCOMPARE(label->x(), 104);

        // The next short game stands at the designed place, in the designed font.
        QTest::mouseClick(form->Restart, Qt::LeftButton);
        for (int i = 0; i < 30; ++i) QTest::mouseClick(form->ClickButton, Qt::LeftButton);
        QCOMPARE(label->text(), QStringLiteral("9.99s"));
        QCOMPARE(label->x(), 104);
        QCOMPARE(label->font(), designed);
    }

    // The wall clock set back 3 s during a 2 s game: the game clock readings
    // alone would make it 9997 s; the time shown and ranked is the real 2 s.
    void wallClockStepDuringAGame() {
        TMainForm* form = NewMainForm();
        clock_ = {9000, 8000};
        std::vector<std::int64_t> steady = {500'000, 502'000};
        size_t steadyReads = 0;
        form->ReadSteadyClock = [&] { return steady.at(steadyReads++); };
        QString prompt;
        auto answered = testsupport::AnswerNextModal([&](QWidget* box) {
            prompt = box->findChild<QLabel*>()->text();
            box->close();
        });
        for (int i = 0; i < 30; ++i) QTest::mouseClick(form->ClickButton, Qt::LeftButton);
        QVERIFY(*answered);
        QCOMPARE(form->Game.StartMs, 9000);
        QCOMPARE(form->Game.EndMs, 8000);
        QCOMPARE(form->Game.ElapsedMs, 2000);
        QCOMPARE(form->Time_Clock->text(), QStringLiteral("2.00s"));
        QCOMPARE(prompt, QStringLiteral("歴代1位です"));
    }

    void exitEndsTheMessageLoop() {
        TMainForm* form = NewMainForm();
        QTimer::singleShot(0, form, [form] { form->FileExitMenu->trigger(); });
        // Run the loop as the program does; it must come back by itself.
        QTimer guard;
        guard.setSingleShot(true);
        bool timedOut = false;
        QObject::connect(&guard, &QTimer::timeout, [&] {
            timedOut = true;
            QCoreApplication::exit(1);
        });
        guard.start(5000);
        const int code = QCoreApplication::exec();
        QVERIFY(!timedOut);
        QCOMPARE(code, 0);
        QVERIFY(!form->isVisible());
    }

    void errorReportText_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("report");
        QTest::newRow("kana gets a point") << QStringLiteral("ビットマップイメージが不正です")
                                           << QStringLiteral("ビットマップイメージが不正です.");
        QTest::newRow("letter gets a point") << QStringLiteral("abc") << QStringLiteral("abc.");
        QTest::newRow("point stays single") << QStringLiteral("done.") << QStringLiteral("done.");
        QTest::newRow("'!' sorts before '.'") << QStringLiteral("stop!") << QStringLiteral("stop!");
        QTest::newRow("'-' sorts before '.'") << QStringLiteral("a-") << QStringLiteral("a-");
        QTest::newRow("'/' sorts after '.'") << QStringLiteral("./Tools/") << QStringLiteral("./Tools/.");
        QTest::newRow("empty stays empty") << QString() << QString();
    }
    void errorReportText() {
        QFETCH(QString, message);
        QFETCH(QString, report);
        QCOMPARE(fw::ErrorReportText(message.toStdString()), report);
    }

    void errorInAHandlerIsReportedAndTheProgramGoesOn() {
        application_ = std::make_unique<fw::TApplication>(argc_, nullptr);
        application_->Initialize();
        application_->Title(QStringLiteral("ぽむりこ"));
        FailingForm* form = nullptr;
        application_->CreateForm(form);
        form->failure = "ファイル ./Tools/mouse1.bmp は開けません";
        auto* button = new QPushButton(form);
        fw::BindClick(button, form, &FailingForm::Fail);
        form->show();

        for (int round = 1; round <= 2; ++round) {
            QString title, text;
            QMessageBox::Icon icon = QMessageBox::NoIcon;
            int buttons = 0;
            auto answered = testsupport::AnswerNextModal([&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                QVERIFY(box != nullptr);
                title = box->windowTitle();
                text = box->text();
                icon = box->icon();
                buttons = box->buttons().size();
                box->accept();
            });
            QTest::mouseClick(button, Qt::LeftButton);
            QVERIFY(*answered);
            QCOMPARE(form->runs, round);
            QCOMPARE(title, QStringLiteral("ぽむりこ"));
            QCOMPARE(text, QStringLiteral("ファイル ./Tools/mouse1.bmp は開けません."));
            QCOMPARE(icon, QMessageBox::Critical);
            QCOMPARE(buttons, 1);
        }
    }

    void errorInTheCreationHandlerStillCreatesTheWindow() {
        application_ = std::make_unique<fw::TApplication>(argc_, nullptr);
        application_->Initialize();
        application_->Title(QStringLiteral("ぽむりこ"));
        struct CreatingForm : fw::TForm {
            CreatingForm() {
                OnCreate = [](QObject*) { throw fw::Error("ビットマップイメージが不正です"); };
            }
        };
        QString text;
        auto answered = testsupport::AnswerNextModal([&](QWidget* modal) {
            text = qobject_cast<QMessageBox*>(modal)->text();
            modal->close();
        });
        CreatingForm* form = nullptr;
        // The report is modal, so it has to be answered from inside its own loop.
        QTimer::singleShot(0, [&] { application_->CreateForm(form); });
        QTRY_VERIFY_WITH_TIMEOUT(*answered, 5000);
        QVERIFY(form != nullptr);
        QCOMPARE(application_->MainForm(), static_cast<fw::TForm*>(form));
        QCOMPARE(text, QStringLiteral("ビットマップイメージが不正です."));
    }
};

QTEST_MAIN(MainFormTest)
#include "mainform_test.moc"
