// The scene of the main window: which pictures stand where at each stage of a
// game, the background colours and their menu items, and a start with sprites
// missing or broken.
#include "app/aboutbox.h"
#include "app/mainform.h"
#include "framework/application.h"
#include "framework/error.h"
#include "framework/inifile.h"
#include "scene/scene.h"
#include "scores/settings.h"
#include "tests/scene/bmp_writer.h"
#include "tests/support/modal.h"

#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

#include <array>
#include <memory>
#include <optional>

namespace {

// Each synthetic sprite is one flat colour of its own, with its key colour in
// the top-left corner and at one pixel inside, so that where a colour shows in
// the scene tells which picture was drawn and where.
constexpr QRgb kKey = 0xFFFF00FF;
// The index here and in the chestnut table follows scene::kSpriteFiles, where entries 0 to 2 are
// the mice and 3 to 8 the chestnuts. The nine colours must differ from each other and from the
// backgrounds, because BoundsOf finds a picture by colour alone.
constexpr std::array<QRgb, 3> kMouseColours = {0xFF102030, 0xFF405060, 0xFF708090};
constexpr std::array<QRgb, 6> kChestnutColours = {0xFF113311, 0xFF225522, 0xFF337733,
                                                  0xFF449944, 0xFF55BB55, 0xFF66DD66};
constexpr QSize kMouseSize(10, 6);
constexpr QSize kChestnutSize(12, 8);
constexpr QPoint kChestnutAt(16, 56);

// The inner key pixel is at (5, 3) for a mouse and (6, 4) for a chestnut. The outer rows and
// columns all keep some of the flat colour, so BoundsOf still gives the sprite's full size.
QByteArray Sprite(QSize size, QRgb colour) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    picture.setPixel(0, 0, kKey);
    picture.setPixel(size.width() / 2, size.height() / 2, kKey);
    return testsupport::EncodeBmp(picture, 24);
}

// The smallest rectangle holding every pixel of |colour|; empty when there is none.
QRect BoundsOf(const QImage& picture, QRgb colour) {
    QRect bounds;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // Uniting a null rectangle with another gives the other one, so the first match sets
            // the bounds.
            if (picture.pixel(x, y) == colour) bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

QRgb Rgb(fw::TColor colour) { return fw::ToQRgb(colour); }

}  // namespace

// Runs the main form on synthetic sprites in a temporary folder, which is also the current
// directory and holds the settings file. init() renews the sprites and removes the settings before
// each row, and cleanup() destroys the form held in form_.
class SceneWindowTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString previousDir_;
    std::unique_ptr<TMainForm> form_;

    QString ToolsPath(int index) const {
        return dir_.filePath(QString::fromLatin1(scene::kSpriteFiles[static_cast<std::size_t>(index)]));
    }

    // Rewrites all nine files, since brokenSpriteAtStart deletes or overwrites one of them.
    void WriteSprites() {
        QDir(dir_.path()).mkpath(QStringLiteral("Tools"));
        for (int i = 0; i < 3; ++i) {
            QVERIFY(testsupport::WriteFile(ToolsPath(i), Sprite(kMouseSize, kMouseColours[i])));
        }
        for (int i = 0; i < 6; ++i) {
            QVERIFY(testsupport::WriteFile(ToolsPath(3 + i), Sprite(kChestnutSize, kChestnutColours[i])));
        }
    }

    TMainForm& NewForm() {
        // The new form is built before the assignment destroys the old one. Sound and clocks are
        // replaced ahead of FormCreate, so that it already runs with a silent player and fixed
        // times.
        form_ = std::make_unique<TMainForm>();
        form_->PlaySound = [](const std::string&) {};
        form_->ReadGameClock = [] { return 1000; };
        form_->ReadSteadyClock = [] { return 0; };
        form_->FormCreate(nullptr);
        return *form_;
    }

    QImage Scene() const { return form_->BackImage->Picture(); }

    // The scene holds exactly the chestnut and mouse pictures named, at their places.
    void CheckSprites(std::optional<int> chestnut, std::optional<int> mouse, int mouseTop) {
        // An absent picture is expected as a null QRect, which is what BoundsOf gives when the
        // colour is nowhere. With both pictures shown, the mouse must stay clear of the chestnut,
        // as an overlap could shrink the chestnut's bounds: the mouse is 6 high and the chestnut
        // starts at 56, so mouseTop may be 50 at most.
        const QImage scene = Scene();
        for (int i = 0; i < 6; ++i) {
            const QRect expected = chestnut == i ? QRect(kChestnutAt, kChestnutSize) : QRect();
            QCOMPARE(BoundsOf(scene, kChestnutColours[i]), expected);
        }
        for (int i = 0; i < 3; ++i) {
            const QRect expected = mouse == i ? QRect(QPoint(16, mouseTop), kMouseSize) : QRect();
            QCOMPARE(BoundsOf(scene, kMouseColours[i]), expected);
        }
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        previousDir_ = QDir::currentPath();
        scores::UseSettingsPath(dir_.filePath(QStringLiteral("pomuriko.ini")).toStdString());
    }
    void init() {
        WriteSprites();
        // QtTest calls init() before each data row too, so a number saved by one row is gone
        // before the next form reads its settings.
        QFile::remove(dir_.filePath(QStringLiteral("pomuriko.ini")));
        // The sprites are opened by a path relative to the current directory, such as
        // ./Tools/mouse1.bmp.
        QDir::setCurrent(dir_.path());
    }
    void cleanup() {
        form_.reset();
        QDir::setCurrent(previousDir_);
    }
    void cleanupTestCase() { scores::UseSettingsPath({}); }

    void stages_data() {
        QTest::addColumn<int>("clickCount");
        QTest::addColumn<int>("mouseTop");
        QTest::addColumn<int>("chestnut");  // -1: none
        QTest::addColumn<int>("mouse");     // -1: none
        // From 0 to 29 the chestnut changes every five clicks and the mouse with odd and even: 9
        // clicks give chestnut 9 / 5 = 1 and mouse 9 % 2 = 1.
        QTest::newRow("start") << 0 << 0 << 0 << 0;
        QTest::newRow("1 click") << 1 << 0 << 0 << 1;
        QTest::newRow("4 clicks") << 4 << 0 << 0 << 0;
        QTest::newRow("5 clicks") << 5 << 4 << 1 << 1;
        QTest::newRow("9 clicks") << 9 << 4 << 1 << 1;
        QTest::newRow("10 clicks") << 10 << 9 << 2 << 0;
        QTest::newRow("15 clicks") << 15 << 19 << 3 << 1;
        QTest::newRow("20 clicks") << 20 << 24 << 4 << 0;
        QTest::newRow("24 clicks") << 24 << 24 << 4 << 0;
        QTest::newRow("25 clicks") << 25 << 29 << 5 << 1;
        QTest::newRow("29 clicks") << 29 << 29 << 5 << 1;
        QTest::newRow("30 clicks: chestnut gone") << 30 << 48 << -1 << 2;
        QTest::newRow("above 30: nothing") << 31 << 48 << -1 << -1;
        // In C++ -3 % 2 is -1, which is no picture index, so a negative count needs a row of its
        // own.
        QTest::newRow("negative count counts as even") << -3 << 0 << 0 << 0;
        QTest::newRow("mouse cut at the bottom edge") << 2 << 117 << 0 << 0;
    }
    void stages() {
        QFETCH(int, clickCount);
        QFETCH(int, mouseTop);
        QFETCH(int, chestnut);
        QFETCH(int, mouse);
        TMainForm& form = NewForm();
        // The state is set directly instead of by clicking, so a row can pair a count with a mouse
        // position that the game need not reach.
        form.Game.ClickCount = clickCount;
        form.Game.MouseTop = mouseTop;
        form.DrawScene();

        const QImage scene = Scene();
        QCOMPARE(scene, form.GameImage->Picture());
        const auto pick = [](int index) { return index < 0 ? std::nullopt : std::optional<int>(index); };
        if (mouseTop + kMouseSize.height() <= 120) {
            CheckSprites(pick(chestnut), pick(mouse), mouseTop);
        } else {
            // Only the rows inside the scene are drawn.
            QCOMPARE(BoundsOf(scene, kMouseColours[mouse]), QRect(16, mouseTop, 10, 120 - mouseTop));
        }
        // The inner key pixel of the mouse lets the background through.
        if (mouse >= 0 && mouseTop + 3 < 120) QCOMPARE(scene.pixel(16 + 5, mouseTop + 3), Rgb(fw::clSilver));
    }

    // The mouse covers columns 16 to 25 and rows 52 to 57, the chestnut columns 16 to 27 from row
    // 56 on. Pixel (20, 57) lies in both and must show the mouse; (26, 57) is just right of the
    // mouse and shows the chestnut.
    void mouseCoversTheChestnut() {
        TMainForm& form = NewForm();
        form.Game.ClickCount = 3;
        form.Game.MouseTop = 52;
        form.DrawScene();
        QCOMPARE(Scene().pixel(20, 57), kMouseColours[1]);
        QCOMPARE(Scene().pixel(26, 57), kChestnutColours[0]);
    }

    void backgroundAtStart_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("colour");
        // -100 is a marker for this test: nothing is written to the settings, and the form must
        // start with number 0.
        QTest::newRow("no settings file") << -100 << fw::clSilver;
        QTest::newRow("0 silver") << 0 << fw::clSilver;
        QTest::newRow("1 aqua") << 1 << fw::clAqua;
        QTest::newRow("2 green") << 2 << fw::clGreen;
        QTest::newRow("3 olive") << 3 << fw::clOlive;
        QTest::newRow("4 white") << 4 << fw::clWhite;
        QTest::newRow("5 yellow") << 5 << fw::clYellow;
        QTest::newRow("6 keeps the first white brush") << 6 << fw::clWhite;
        QTest::newRow("-1 keeps the first white brush") << -1 << fw::clWhite;
    }
    void backgroundAtStart() {
        QFETCH(int, number);
        QFETCH(int, colour);
        // Written before the form exists, because the form takes its number from the settings
        // while it is being created.
        if (number != -100) scores::WriteBackgroundNo(number);
        NewForm();
        QCOMPARE(form_->BackgroundNo, number == -100 ? 0 : number);
        QCOMPARE(Scene().pixel(1, 1), Rgb(colour));
        // The scene is 189 x 120, so this is its last pixel; together with (1, 1) it shows that
        // the ground is filled from corner to corner.
        QCOMPARE(Scene().pixel(188, 119), Rgb(colour));
        CheckSprites(0, 0, 0);
    }

    void numberWithoutColourKeepsTheLastBrush() {
        TMainForm& form = NewForm();
        form.BackgroundNo = 2;
        form.DrawScene();
        // 9 has no colour of its own, so the brush must still hold the green of the drawing
        // before. Both drawings therefore have to use the same form.
        form.BackgroundNo = 9;
        form.DrawScene();
        QCOMPARE(Scene().pixel(1, 1), Rgb(fw::clGreen));
    }

    void backgroundItems_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("colour");
        QTest::newRow("S1 concrete") << "S1" << 0 << fw::clSilver;
        QTest::newRow("A1 water") << "A1" << 1 << fw::clAqua;
        QTest::newRow("G1 lawn") << "G1" << 2 << fw::clGreen;
        QTest::newRow("T1 soil") << "T1" << 3 << fw::clOlive;
        QTest::newRow("W1 snow") << "W1" << 4 << fw::clWhite;
    }
    void backgroundItems() {
        QFETCH(QString, item);
        QFETCH(int, number);
        QFETCH(int, colour);
        // Start from a hand-edited 5 in the middle of a game, beside another entry.
        fw::TIniFile settings(scores::SettingsPath());
        // None of the menu items in the table sets 5, so each row has to change both the stored
        // number and the picture.
        settings.WriteInteger("Color", "Num", 5);
        settings.WriteString("Score", "Name1", "keep");
        TMainForm& form = NewForm();
        // Seven clicks give chestnut 7 / 5 = 1 and mouse 7 % 2 = 1, with the mouse's top at 4: the
        // arguments of CheckSprites below.
        form.Game = game::GameState{7, 0, 1234, 0, 4};
        form.DrawScene();
        QCOMPARE(Scene().pixel(1, 1), Rgb(fw::clYellow));

        auto* action = form.findChild<QAction*>(item);
        QVERIFY(action != nullptr);
        action->trigger();

        QCOMPARE(form.BackgroundNo, number);
        QCOMPARE(scores::ReadBackgroundNo(), number);
        QCOMPARE(settings.ReadString("Score", "Name1", ""), std::string("keep"));
        QCOMPARE(Scene().pixel(1, 1), Rgb(colour));
        // Only the background changed: the game goes on where it was.
        QCOMPARE(form.Game.ClickCount, 7);
        QCOMPARE(form.Game.MouseTop, 4);
        QCOMPARE(form.Game.StartMs, 1234);
        CheckSprites(1, 1, 4);

        // The next run starts on the chosen colour.
        NewForm();
        // NewForm has destroyed the window that |form| refers to, so from here on only form_,
        // which Scene() reads, may be used.
        QCOMPARE(Scene().pixel(1, 1), Rgb(colour));
    }

    void failedWriteKeepsTheNewNumberForTheNextDrawing() {
        TMainForm& form = NewForm();
        // A folder that does not exist cannot take the settings file, whoever runs the test.
        scores::UseSettingsPath(dir_.filePath(QStringLiteral("no/such/folder/pomuriko.ini")).toStdString());
        // The handler sets the number before the write fails, and the exception keeps it from
        // drawing: the number is already 2 while the picture is still silver.
        QVERIFY_THROWS_EXCEPTION(fw::Error, form.G1Click(nullptr));
        // The settings path is shared by all the tests, so the usable one is set again before the
        // checks, which may return early.
        scores::UseSettingsPath(dir_.filePath(QStringLiteral("pomuriko.ini")).toStdString());
        QCOMPARE(form.BackgroundNo, 2);
        QCOMPARE(Scene().pixel(1, 1), Rgb(fw::clSilver));
        form.DrawScene();
        QCOMPARE(Scene().pixel(1, 1), Rgb(fw::clGreen));
    }

    void brokenSpriteAtStart_data() {
        QTest::addColumn<int>("broken");
        QTest::addColumn<bool>("missing");
        QTest::addColumn<QString>("report");
        // The index counts three mice and then six chestnuts, so 4 is the second chestnut,
        // kuri2.bmp.
        QTest::newRow("first missing") << 0 << true << QStringLiteral("ファイル ./Tools/mouse1.bmp は開けません.");
        QTest::newRow("middle missing") << 4 << true << QStringLiteral("ファイル ./Tools/kuri2.bmp は開けません.");
        QTest::newRow("last missing") << 8 << true << QStringLiteral("ファイル ./Tools/kuri6.bmp は開けません.");
        QTest::newRow("first no bitmap") << 0 << false << QStringLiteral("ビットマップイメージが不正です.");
        QTest::newRow("middle no bitmap") << 4 << false << QStringLiteral("ビットマップイメージが不正です.");
        QTest::newRow("last no bitmap") << 8 << false << QStringLiteral("ビットマップイメージが不正です.");
    }
    void brokenSpriteAtStart() {
        QFETCH(int, broken);
        QFETCH(bool, missing);
        QFETCH(QString, report);
        if (missing) QVERIFY(QFile::remove(ToolsPath(broken)));
        else QVERIFY(testsupport::WriteFile(ToolsPath(broken), "RIFF....WAVEfmt "));

        int argc = 0;
        fw::TApplication application(argc, nullptr);
        application.Initialize();
        application.Title(QStringLiteral("ぽむりこ"));
        QString text;
        // Armed before the form is created, because the message holds up CreateForm until it is
        // closed.
        auto answered = testsupport::AnswerNextModal([&](QWidget* modal) {
            text = qobject_cast<QMessageBox*>(modal)->text();
            modal->close();
        });
        // The report is modal, so it is answered from inside its own loop.
        QTimer::singleShot(0, [&] { application.CreateForm(MainForm); });
        // This wait runs the event loop, which is what starts the queued CreateForm.
        QTRY_VERIFY_WITH_TIMEOUT(*answered, 5000);
        QCOMPARE(text, report);
        QTRY_VERIFY(MainForm != nullptr);
        TMainForm& form = *MainForm;
        // Cleared so that the wait above starts from null again in the next row.
        MainForm = nullptr;

        const std::array<fw::TBitmap*, 9> sprites = {
            form.MouseBitmap1.get(),    form.MouseBitmap2.get(),    form.MouseBitmap3.get(),
            form.ChestnutBitmap1.get(), form.ChestnutBitmap2.get(), form.ChestnutBitmap3.get(),
            form.ChestnutBitmap4.get(), form.ChestnutBitmap5.get(), form.ChestnutBitmap6.get()};
        // Loading stops at the broken sprite. With index 4, sprites 0 to 3 are loaded, 4 exists
        // but is empty, and 5 to 8 are still null, so the drawing has to cope with both empty and
        // null bitmaps.
        for (int i = 0; i < 9; ++i) {
            if (i < broken) QVERIFY(sprites[i] != nullptr && !sprites[i]->Empty());
            else if (i == broken) QVERIFY(sprites[i] != nullptr && sprites[i]->Empty());
            else QVERIFY(sprites[i] == nullptr);
        }
        // The start-up drawing did not run: the window shows its white ground.
        QCOMPARE(BoundsOf(form.BackImage->Picture(), Rgb(fw::clWhite)), QRect(0, 0, 189, 120));

        // A whole game, a new one and a background choice draw what exists.
        const auto present = [&](int index) { return index < broken ? std::optional<int>(index) : std::nullopt; };
        // CreateForm built this form without NewForm, so the sound and clocks are replaced here,
        // before the first click.
        form.PlaySound = [](const std::string&) {};
        form.ReadGameClock = [] { return 1000; };
        form.ReadSteadyClock = [] { return 0; };
        // Each call is expected to add one click, so |click| equals the form's own count. The
        // mouse moves during the game, so the loop checks whether a colour is present, not where.
        for (int click = 1; click < 30; ++click) {
            form.click_count(nullptr);
            const QImage scene = form.BackImage->Picture();
            const auto chestnut = scene::ChestnutPicture(click);
            const auto mouse = scene::MousePicture(click);
            for (int i = 0; i < 6; ++i) {
                const bool shown = chestnut == i && present(3 + i).has_value();
                QCOMPARE(BoundsOf(scene, kChestnutColours[i]).isEmpty(), !shown);
            }
            for (int i = 0; i < 3; ++i) {
                const bool shown = mouse == i && present(i).has_value();
                QCOMPARE(BoundsOf(scene, kMouseColours[i]).isEmpty(), !shown);
            }
        }
        // The last stage is set by hand. With the first sprite broken, the mouse picture for 30
        // clicks is null, and the drawing must still get through.
        form.Game.ClickCount = 30;
        form.Game.MouseTop = 48;
        form.DrawScene();
        form.FileStartMenuClick(nullptr);
        form.A1Click(nullptr);
        QCOMPARE(form.BackImage->Picture().pixel(1, 1), Rgb(fw::clAqua));
    }
};

QTEST_MAIN(SceneWindowTest)
#include "window_test.moc"
