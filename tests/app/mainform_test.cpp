// The main window as the player meets it: its definition, the states of a
// game, new games and exit. How the guard reports an error that leaves a
// handler is the form layer's (tests/framework/dialogs_test.cpp); the main
// window's own errors are in scene_test.cpp.
#include "app/definitions.h"
#include "framework/qt/native.h"
#include "tests/support/app_fixture.h"
#include "tests/support/qt_tests.h"

#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::AppFixture;

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// The definitions' face, or where the system lacks it, an installed family
// that writes Japanese in its stead.
bool InDefinitionFace(const QWidget* widget) {
    const QString face = Text(fw::kDefaultFontFace);
    const QString family = widget->font().family();
    const QStringList installed = QFontDatabase::families();
    if (installed.contains(face)) return family == face;
    return installed.contains(family) && QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese);
}

// QLabel and QPushButton share no base class with a text(), so both are tried in turn; other
// widgets give an empty string.
QString CaptionOf(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    if (const auto* button = qobject_cast<const QPushButton*>(widget)) return button->text();
    return {};
}

// The menu as Qt holds it, depth first: object name, caption and depth of
// every item, the same shape as the definition's tree.
struct MenuEntry {
    QString name;
    QString caption;
    // 0 for an item on the menu bar itself, one more for each submenu around it.
    int depth;
    bool operator==(const MenuEntry&) const = default;
};

// An item goes into `out` before the items of its own submenu, which turns Qt's tree into the flat
// order of the definition: the file menu at depth 0, the background colour entry at 1, then its
// colours at 2.
void WalkMenu(const QList<QAction*>& actions, int depth, std::vector<MenuEntry>& out) {
    for (QAction* action : actions) {
        out.push_back({action->objectName(), action->text(), depth});
        if (QMenu* menu = action->menu()) WalkMenu(menu->actions(), depth + 1, out);
    }
}

}  // namespace

class MainFormTest : public QObject {
    Q_OBJECT

private:
    AppFixture app_;
    // Planned clock readings in milliseconds. Both clocks draw on this one list, but by separate
    // indexes, so that a reading of one does not use up a value of the other.
    std::vector<std::int32_t> clock_;
    size_t clockReads_ = 0;
    size_t steadyReads_ = 0;

    // The clocks look at clock_ when they are read, not here, so a test may fill the list after
    // the start, as long as it does so before the first click. Reading past the end makes at()
    // throw.
    TMainForm& Start() {
        // Each reading of the game clock takes the next planned value; one
        // reading too many fails the test.
        app_.Clock = [this] { return clock_.at(clockReads_++); };
        // The steady clock runs alongside: the same readings, counted apart.
        app_.SteadyClock = [this] { return std::int64_t{clock_.at(steadyReads_++)}; };
        return app_.Start();
    }
    static QWidget* Widget(const char* name) { return AppFixture::Widget(name); }
    // Qt calls a widget visible only while its parents are visible too, so this tells something
    // about a control only when the window itself is shown.
    static bool Shown(const char* name) { return Widget(name)->isVisible(); }
    // Without a position, Qt Test clicks the centre of the widget.
    static void Click(const char* name) { QTest::mouseClick(Widget(name), Qt::LeftButton); }
    // Goes through the global MainForm, so the program must have been started.
    static QAction* Action(const char* name) { return fw::qt::ActionOf(MainForm->MenuItem(name)); }

private slots:
    // app_ and the counters belong to the test object and outlive a single test. Without this
    // reset the recorded sounds and prompts of one test would add to the next one's counts, and
    // its clock would start in the middle of the list.
    void init() {
        app_.Sounds.clear();
        app_.NamePrompts.clear();
        QFile::remove(QString::fromStdString(app_.SettingsFile));
        clock_.clear();
        clockReads_ = 0;
        steadyReads_ = 0;
    }
    // Qt Test calls this after a failed test as well, so the next one does not find the program
    // still running.
    void cleanup() { app_.Stop(); }

    void definitionOfTheWindow() {
        TMainForm& form = Start();
        QWidget* window = AppFixture::Window();
        const fw::TFormDef& def = kMainFormDefinition;
        QCOMPARE(&form.Definition(), &def);
        QCOMPARE(window->windowTitle(), Text(def.Caption));
        QCOMPARE(window->windowTitle(), QStringLiteral("ポムリコ連打で、くりを食おう！"));
        QCOMPARE(window->pos(), QPoint(def.Left, def.Top));
        QCOMPARE(window->pos(), QPoint(222, 215));
        QVERIFY(!(window->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(window->minimumSize(), window->maximumSize());
        auto* menuBar = window->findChild<QMenuBar*>(QStringLiteral("MainMenu"));
        QVERIFY(menuBar != nullptr);
        QCOMPARE(QSize(def.ClientWidth, def.ClientHeight), QSize(189, 120));
        QCOMPARE(Widget("BackImage")->size(), QSize(189, 120));
        QCOMPARE(Widget("BackImage")->mapTo(window, QPoint(0, 0)).y(), menuBar->height());
        QCOMPARE(window->height(), menuBar->height() + 120);

        // Every control as its definition has it.
        for (const fw::TControlDef& c : def.Controls) {
            const QByteArray name(c.Name);
            QWidget* widget = Widget(c.Name);
            QVERIFY2(widget != nullptr, name);
            QCOMPARE(widget->objectName(), Text(c.Name));
            QCOMPARE(widget->pos(), QPoint(c.Left, c.Top));
            QCOMPARE(widget->isVisible(), c.Visible);
            if (c.Kind != fw::TControlKind::Label) QCOMPARE(widget->size(), QSize(c.Width, c.Height));
            if (c.Kind == fw::TControlKind::Label || c.Kind == fw::TControlKind::Button) {
                const fw::TFontDef& font = c.Font.Height != 0 ? c.Font : def.Font;
                QCOMPARE(CaptionOf(widget), Text(c.Caption));
                QVERIFY2(InDefinitionFace(widget), name);
                QCOMPARE(widget->font().pixelSize(), -font.Height);
                QCOMPARE(widget->font().bold(), font.Bold);
            }
            if (c.Kind == fw::TControlKind::Label) {
                const fw::TFontDef& font = c.Font.Height != 0 ? c.Font : def.Font;
                QCOMPARE(widget->palette().color(QPalette::WindowText).rgb(), canvas::PixelOf(font.Color));
                QCOMPARE(widget->autoFillBackground(), !c.Transparent);
                if (!c.Transparent) QCOMPARE(widget->palette().color(QPalette::Window).rgb(), canvas::PixelOf(c.Color));
            }
        }
        // The tab order of the definition is the focus chain.
        std::vector<const fw::TControlDef*> tabbed;
        for (const fw::TControlDef& c : def.Controls) {
            if (c.TabOrder >= 0) tabbed.push_back(&c);
        }
        std::sort(tabbed.begin(), tabbed.end(), [](auto* a, auto* b) { return a->TabOrder < b->TabOrder; });
        for (std::size_t i = 1; i < tabbed.size(); ++i) {
            QCOMPARE(Widget(tabbed[i - 1]->Name)->nextInFocusChain(), Widget(tabbed[i]->Name));
        }

        // The same, written out: a slip in the definition's data fails here.
        struct Control {
            const char* name;
            QString caption;
            QPoint place;
            int pixelSize;
            bool visible;
        };
        const std::vector<Control> controls = {
            {"Time_Clock", QStringLiteral("0.00s"), {104, 64}, 37, false},
            {"ClearLabel", QStringLiteral("ぽむりこぅ!"), {4, 17}, 27, false},
            {"OshokujiLabel", QStringLiteral(" お食事中 ! "), {86, 16}, 19, false},
            {"ClickButton", QStringLiteral("  ぽむりこ！"), {104, 56}, 12, true},
            {"Restart", QStringLiteral("もっと食べる？"), {104, 16}, 11, false},
        };
        QCOMPARE(Text(fw::kDefaultFontFace), QStringLiteral("ＭＳ Ｐゴシック"));
        for (const Control& c : controls) {
            QWidget* widget = Widget(c.name);
            QVERIFY2(widget != nullptr, c.name);
            QCOMPARE(widget->pos(), c.place);
            QCOMPARE(widget->font().pixelSize(), c.pixelSize);
            QVERIFY2(InDefinitionFace(widget), c.name);
            QCOMPARE(widget->isVisible(), c.visible);
            QCOMPARE(CaptionOf(widget), c.caption);
        }
        QVERIFY(Widget("OshokujiLabel")->font().bold());
        QCOMPARE(Widget("ClickButton")->size(), QSize(65, 57));
        QCOMPARE(Widget("Restart")->size(), QSize(81, 29));
        QCOMPARE(Widget("ClearLabel")->palette().color(QPalette::WindowText), QColor(0, 255, 0));
        QVERIFY(Widget("ClearLabel")->autoFillBackground());
        QVERIFY(!Widget("OshokujiLabel")->autoFillBackground());
        QVERIFY(!Widget("Time_Clock")->autoFillBackground());
        QVERIFY(!Widget("GameImage")->isVisible());
        QCOMPARE(Widget("ClickButton")->nextInFocusChain(), Widget("Restart"));

        // The menu tree as the definition has it, through Qt and through the form layer.
        std::vector<MenuEntry> built;
        WalkMenu(menuBar->actions(), 0, built);
        std::vector<MenuEntry> defined;
        for (const fw::TMenuItemDef& item : def.Menu) {
            defined.push_back({Text(item.Name), Text(item.Caption), item.Depth});
            QCOMPARE(QString::fromStdString(form.MenuItem(item.Name).Caption()), Text(item.Caption));
        }
        QVERIFY(built == defined);

        // The menu written out: every caption with its mnemonic, in order.
        QStringList bar;
        for (QAction* a : menuBar->actions()) bar << a->text();
        QCOMPARE(bar, (QStringList{QStringLiteral("ファイル(&F)"), QStringLiteral("スコア(&S)"),
                                   QStringLiteral("ヘルプ(&H)")}));
        QVERIFY(Action("Score")->menu() == nullptr);
        QMenu* fileMenu = Action("FileMenu")->menu();
        QVERIFY(fileMenu != nullptr);
        QStringList file;
        for (QAction* a : fileMenu->actions()) file << a->text();
        QCOMPARE(file, (QStringList{QStringLiteral("再ゲーム(&G)"), QStringLiteral("背景色(&C)"),
                                    QStringLiteral("終了(&X)")}));
        QStringList colours;
        for (QAction* a : fileMenu->actions().at(1)->menu()->actions()) colours << a->text();
        QCOMPARE(colours, (QStringList{QStringLiteral("コンクリート(&S)"), QStringLiteral("水中(&A)"),
                                       QStringLiteral("芝生(&G)"), QStringLiteral("土(&T)"),
                                       QStringLiteral("雪(&W)")}));
        QCOMPARE(Action("HelpAboutMenu")->text(), QStringLiteral("バージョン情報(&A)"));
    }

    // No clock reading is planned here, so a start that read the game clock would run past the end
    // of the list.
    void readyStateAtStart() {
        TMainForm& form = Start();
        QCOMPARE(form.Game().ClickCount(), 0);
        QCOMPARE(form.Game().MouseTop(), 0);
        // Qt reports a focus widget only for the active window, so the activation has to come
        // first.
        QVERIFY(QTest::qWaitForWindowActive(AppFixture::Window()));
        QCOMPARE(QApplication::focusWidget(), Widget("ClickButton"));
    }

    void wholeGameFinishesAndShowsTheTime() {
        TMainForm& form = Start();
        // The first click reads 1000 and the thirtieth 9000; both clocks give the same values,
        // hence 8000 ms.
        clock_ = {1000, 9000};  // 8 s: slower than every stored time, so no name prompt
        Click("ClickButton");
        QVERIFY(Shown("OshokujiLabel"));
        QCOMPARE(form.Game().StartMs(), 1000);
        // Click 1 is done already, so this stops at 29, one short of the end, where the game must
        // still be in its eating state.
        for (int i = 2; i <= 29; ++i) Click("ClickButton");
        QCOMPARE(form.Game().ClickCount(), 29);
        QVERIFY(Shown("OshokujiLabel"));
        QVERIFY(!Shown("ClearLabel"));
        Click("ClickButton");
        QCOMPARE(form.Game().ClickCount(), 30);
        QCOMPARE(form.Game().ElapsedMs(), 8000);
        QCOMPARE(qobject_cast<QLabel*>(Widget("Time_Clock"))->text(), QStringLiteral("8.00s"));
        QVERIFY(Shown("Time_Clock"));
        QVERIFY(Shown("Restart"));
        QVERIFY(Shown("ClearLabel"));
        QVERIFY(!Shown("ClickButton"));
        QVERIFY(!Shown("OshokujiLabel"));
        // One sound for each of the 30 clicks, and the finishing click has a sound of its own.
        QCOMPARE(app_.Sounds.size(), size_t{30});
        QCOMPARE(app_.Sounds.back(), std::string(POMURIKO_TOOLS_DIR "/musha.wav"));
        // Two readings for the whole game: the clicks between the first and the last leave the
        // clock alone.
        QCOMPARE(clockReads_, size_t{2});
        QVERIFY(app_.NamePrompts.empty());
    }

    // The rows take a new game from each state: ready, eating and finished. The button is hidden
    // at the start, so it is tried only after a finished game.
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
        TMainForm& form = Start();
        // A finished game runs from 500 to 9500 and so takes 9 s; the third reading is to spare.
        clock_ = {500, 9500, 20000};
        for (int i = 0; i < clicks; ++i) Click("ClickButton");
        // A new game hides the time but leaves its text, so the caption is kept here to compare
        // with afterwards.
        const QString lastCaption = qobject_cast<QLabel*>(Widget("Time_Clock"))->text();
        const size_t soundsBefore = app_.Sounds.size();
        // trigger() runs the menu item's action without opening the menu.
        if (byMenu) Action("FileStartMenu")->trigger();
        else Click("Restart");
        QCOMPARE(form.Game().ClickCount(), 0);
        QCOMPARE(form.Game().MouseTop(), 0);
        QVERIFY(Shown("ClickButton"));
        QVERIFY(!Shown("Restart"));
        QVERIFY(!Shown("Time_Clock"));
        QVERIFY(!Shown("ClearLabel"));
        QVERIFY(!Shown("OshokujiLabel"));
        QCOMPARE(qobject_cast<QLabel*>(Widget("Time_Clock"))->text(), lastCaption);
        QCOMPARE(app_.Sounds.size(), soundsBefore);
        // A keyboard player plays on at once, without Tab.
        QVERIFY(QTest::qWaitForWindowActive(AppFixture::Window()));
        QCOMPARE(QApplication::focusWidget(), Widget("ClickButton"));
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
        Start();
        const QRect restart = Widget("Restart")->geometry();
        auto* label = qobject_cast<QLabel*>(Widget("Time_Clock"));
        // A short game first: the time and the other label of a finished game
        // as they stand when nothing makes room.
        clock_ = {0, 9990, 0, elapsed, 0, 9990};
        for (int i = 0; i < 30; ++i) Click("ClickButton");
        const QFont designed = label->font();
        const QRect clear = Widget("ClearLabel")->geometry();
        Click("Restart");
        for (int i = 0; i < 30; ++i) Click("ClickButton");
        QCOMPARE(label->text(), caption);
        const QRect client = AppFixture::Window()->findChild<QWidget*>(QStringLiteral("ClientArea"))->rect();
        QVERIFY2(client.contains(label->geometry()), qPrintable(QString("label at %1,%2 size %3x%4")
                                                                    .arg(label->x()).arg(label->y())
                                                                    .arg(label->width()).arg(label->height())));
        QVERIFY(label->fontMetrics().horizontalAdvance(caption) <= label->contentsRect().width());
        QCOMPARE(label->y(), 64);
        // The label is the only thing that makes room.
        QCOMPARE(Widget("Restart")->geometry(), restart);
        QCOMPARE(Widget("ClearLabel")->geometry(), clear);
        if (elapsed == 9990) QCOMPARE(label->x(), 104);

        // The next short game stands at the designed place, in the designed font.
        Click("Restart");
        for (int i = 0; i < 30; ++i) Click("ClickButton");
        QCOMPARE(label->text(), QStringLiteral("9.99s"));
        QCOMPARE(label->x(), 104);
        QCOMPARE(label->font(), designed);
    }

    // The wall clock set back 3 s during a 2 s game: the game clock readings
    // alone would make it 9997 s; the time shown and ranked is the real 2 s.
    void wallClockStepDuringAGame() {
        // Start() feeds both clocks from one list, but here they must disagree, so this test sets
        // its own clocks and starts the fixture directly.
        std::vector<std::int64_t> steady = {500'000, 502'000};
        size_t steadyReads = 0;
        clock_ = {9000, 8000};
        app_.Clock = [this] { return clock_.at(clockReads_++); };
        app_.SteadyClock = [&] { return steady.at(steadyReads++); };
        TMainForm& form = app_.Start();
        for (int i = 0; i < 30; ++i) Click("ClickButton");
        // Start and end keep the game clock's readings, though the end lies before the start; the
        // elapsed time is the steady clock's 502000 - 500000 = 2000.
        QCOMPARE(form.Game().StartMs(), 9000);
        QCOMPARE(form.Game().EndMs(), 8000);
        QCOMPARE(form.Game().ElapsedMs(), 2000);
        QCOMPARE(qobject_cast<QLabel*>(Widget("Time_Clock"))->text(), QStringLiteral("2.00s"));
        // Two seconds is good enough for first place, so the player is asked for a name once.
        QCOMPARE(app_.NamePrompts.size(), size_t{1});
        QCOMPARE(QString::fromStdString(app_.NamePrompts[0].Prompt), QStringLiteral("歴代1位です"));
    }

    void exitEndsTheMessageLoop() {
        Start();
        QWidget* window = AppFixture::Window();
        // Queued, so that it fires once exec() is running: a request to quit made before the loop
        // starts would not end it.
        QTimer::singleShot(0, window, [] { Action("FileExitMenu")->trigger(); });
        // Run the loop as the program does; it must come back by itself.
        QTimer guard;
        guard.setSingleShot(true);
        bool timedOut = false;
        // If the exit never comes, this ends the loop after 5 s with code 1, so the test fails
        // instead of hanging.
        QObject::connect(&guard, &QTimer::timeout, [&] {
            timedOut = true;
            QCoreApplication::exit(1);
        });
        guard.start(5000);
        const int code = QCoreApplication::exec();
        QVERIFY(!timedOut);
        // 0 is the ordinary end; the guard would have given 1.
        QCOMPARE(code, 0);
        QVERIFY(!window->isVisible());
    }
};

POMURIKO_QT_TEST(MainFormTest);

#include "mainform_test.moc"
