// The scene of the main window, wired to the game: the window draws the
// layout of the game's state at the start, after clicks and at the end, the
// background read at the start and chosen through each menu item, and a start
// with sprites missing or broken. Which sprite stands where at each click and
// which number has which colour are the layout's rules, tested as tables in
// game_test; the drawing itself, clipped at the edges, in scene_test.
#include "framework/qt/native.h"
#include "ini/error.h"
#include "ini/inifile.h"
#include "scene/scene.h"
#include "scores/settings.h"
#include "tests/support/app_fixture.h"
#include "tests/support/modal.h"
#include "tests/support/qt_tests.h"

#include <QDir>
#include <QMessageBox>
#include <QtTest>

#include <array>
#include <optional>

namespace {

using testsupport::AppFixture;

// Each synthetic sprite is one flat colour of its own, with its key colour in
// the top-left corner and at one pixel inside, so that where a colour shows in
// the scene tells which picture was drawn and where.
constexpr QRgb kKey = 0xFFFF00FF;
constexpr std::array<QRgb, 3> kMouseColours = {0xFF102030, 0xFF405060, 0xFF708090};
constexpr std::array<QRgb, 6> kChestnutColours = {0xFF113311, 0xFF225522, 0xFF337733,
                                                  0xFF449944, 0xFF55BB55, 0xFF66DD66};
constexpr QSize kMouseSize(10, 6);
constexpr QSize kChestnutSize(12, 8);
constexpr QPoint kChestnutAt(16, 56);

// Written by Qt's own BMP writer, as a 24-bit file.
bool WriteSprite(const QString& path, QSize size, QRgb colour) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    picture.setPixel(0, 0, kKey);
    picture.setPixel(size.width() / 2, size.height() / 2, kKey);
    return picture.save(path, "BMP");
}

// The smallest rectangle holding every pixel of |colour|; empty when there is none.
QRect BoundsOf(const QImage& picture, QRgb colour) {
    QRect bounds;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixel(x, y) == colour) bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

QRgb Rgb(game::Color colour) { return canvas::PixelOf(colour); }

}  // namespace

class SceneWindowTest : public QObject {
    Q_OBJECT

private:
    AppFixture app_;

    // The test's own sprites, in a Tools folder beside its settings file.
    QString ToolsFolder() const { return QDir(app_.Folder()).filePath(QStringLiteral("Tools")); }
    QString ToolsPath(int index) const {
        return QString::fromStdString(
            game::ToolsPath(ToolsFolder().toStdString(), game::kSpriteFiles[static_cast<std::size_t>(index)]));
    }

    void WriteSprites() {
        QDir(app_.Folder()).mkpath(QStringLiteral("Tools"));
        for (int i = 0; i < 3; ++i) QVERIFY(WriteSprite(ToolsPath(i), kMouseSize, kMouseColours[i]));
        for (int i = 0; i < 6; ++i) QVERIFY(WriteSprite(ToolsPath(3 + i), kChestnutSize, kChestnutColours[i]));
    }

    TMainForm& NewForm() { return app_.Start(); }
    QImage Scene() const { return app_.Scene(); }

    // |scene| holds exactly the chestnut and mouse pictures named, at their places.
    static void CheckSprites(const QImage& scene, std::optional<int> chestnut, std::optional<int> mouse,
                             int mouseTop) {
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
        QVERIFY(QDir(app_.Folder()).exists());
        app_.ToolsFolder = ToolsFolder().toStdString();
    }
    void init() {
        WriteSprites();
        QFile::remove(QString::fromStdString(app_.SettingsFile));
        app_.Clock = [] { return 1000; };
    }
    void cleanup() { app_.Stop(); }

    // One state of each kind the window draws: at its creation, after clicks,
    // and after the 30th click, which hides the button.
    void stages_data() {
        QTest::addColumn<int>("clickCount");
        QTest::addColumn<int>("mouseTop");
        QTest::addColumn<int>("chestnut");  // -1: none
        QTest::addColumn<int>("mouse");
        QTest::newRow("start") << 0 << 0 << 0 << 0;
        QTest::newRow("15 clicks") << 15 << 19 << 3 << 1;
        QTest::newRow("30 clicks: chestnut gone") << 30 << 48 << -1 << 2;
    }
    void stages() {
        QFETCH(int, clickCount);
        QFETCH(int, mouseTop);
        QFETCH(int, chestnut);
        QFETCH(int, mouse);
        TMainForm& form = NewForm();
        for (int click = 1; click <= clickCount; ++click) {
            QTest::mouseClick(AppFixture::Widget("ClickButton"), Qt::LeftButton);
        }
        QCOMPARE(form.Game().ClickCount(), clickCount);
        QCOMPARE(form.Game().MouseTop(), mouseTop);
        const QImage scene = Scene();
        QCOMPARE(scene, testsupport::ImageOf(form.Image("GameImage").Picture()));
        CheckSprites(scene, chestnut < 0 ? std::nullopt : std::optional<int>(chestnut), mouse, mouseTop);
        // The inner key pixel of the mouse lets the background through.
        QCOMPARE(scene.pixel(16 + 5, mouseTop + 3), Rgb(game::kSilver));
    }

    void backgroundAtStart_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("colour");
        QTest::newRow("no settings file") << -100 << game::kSilver;
        QTest::newRow("2 green") << 2 << game::kGreen;
        // A number without a colour leaves the canvas's first brush.
        QTest::newRow("6 keeps the first white brush") << 6 << game::kWhite;
    }
    void backgroundAtStart() {
        QFETCH(int, number);
        QFETCH(int, colour);
        if (number != -100) scores::WriteBackgroundNo(app_.SettingsFile, number);
        TMainForm& form = NewForm();
        QCOMPARE(form.BackgroundNo(), number == -100 ? 0 : number);
        QCOMPARE(Scene().pixel(1, 1), Rgb(colour));
        QCOMPARE(Scene().pixel(188, 119), Rgb(colour));
        CheckSprites(Scene(), 0, 0, 0);
    }

    void numberWithoutColourKeepsTheLastBrush() {
        scores::WriteBackgroundNo(app_.SettingsFile, 2);
        TMainForm& form = NewForm();
        QCOMPARE(Scene().pixel(1, 1), Rgb(game::kGreen));
        // The menu offers only numbers with a colour; a hand-edited file read
        // again by the creation handler brings one without.
        scores::WriteBackgroundNo(app_.SettingsFile, 9);
        form.FormCreate(nullptr);
        QCOMPARE(form.BackgroundNo(), 9);
        QCOMPARE(Scene().pixel(1, 1), Rgb(game::kGreen));
    }

    void backgroundItems_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("colour");
        QTest::newRow("S1 concrete") << "S1" << 0 << game::kSilver;
        QTest::newRow("A1 water") << "A1" << 1 << game::kAqua;
        QTest::newRow("G1 lawn") << "G1" << 2 << game::kGreen;
        QTest::newRow("T1 soil") << "T1" << 3 << game::kOlive;
        QTest::newRow("W1 snow") << "W1" << 4 << game::kWhite;
    }
    void backgroundItems() {
        QFETCH(QString, item);
        QFETCH(int, number);
        QFETCH(int, colour);
        // Start from a hand-edited 5 in the middle of a game, beside another entry.
        ini::TIniFile settings(app_.SettingsFile);
        settings.WriteInteger("Color", "Num", 5);
        settings.WriteString("Score", "Name1", "keep");
        app_.Clock = [] { return 1234; };
        TMainForm& form = NewForm();
        for (int click = 1; click <= 7; ++click) QTest::mouseClick(AppFixture::Widget("ClickButton"), Qt::LeftButton);
        QCOMPARE(form.Game().ClickCount(), 7);
        QCOMPARE(form.Game().MouseTop(), 4);
        QCOMPARE(Scene().pixel(1, 1), Rgb(game::kYellow));

        auto* action = AppFixture::Window()->findChild<QAction*>(item);
        QVERIFY(action != nullptr);
        action->trigger();

        QCOMPARE(form.BackgroundNo(), number);
        QCOMPARE(scores::ReadBackgroundNo(app_.SettingsFile), number);
        QCOMPARE(settings.ReadString("Score", "Name1", ""), std::string("keep"));
        QCOMPARE(Scene().pixel(1, 1), Rgb(colour));
        // Only the background changed: the game goes on where it was.
        QCOMPARE(form.Game().ClickCount(), 7);
        QCOMPARE(form.Game().MouseTop(), 4);
        QCOMPARE(form.Game().StartMs(), 1234);
        CheckSprites(Scene(), 1, 1, 4);

        // The next run starts on the chosen colour.
        NewForm();
        QCOMPARE(Scene().pixel(1, 1), Rgb(colour));
    }

    void failedWriteKeepsTheNewNumberForTheNextDrawing() {
        // A folder that does not exist cannot take the settings file, whoever runs the test.
        TMainForm::Services services = app_.Services();
        services.SettingsFile = QDir(app_.Folder()).filePath(QStringLiteral("no/such/folder/pomuriko.ini")).toStdString();
        TMainForm& form = app_.Start(services);
        QVERIFY_THROWS_EXCEPTION(ini::Error, form.G1Click(nullptr));
        QCOMPARE(form.BackgroundNo(), 2);
        QCOMPARE(Scene().pixel(1, 1), Rgb(game::kSilver));
        form.DrawScene();
        QCOMPARE(Scene().pixel(1, 1), Rgb(game::kGreen));
    }

    void brokenSpriteAtStart_data() {
        QTest::addColumn<int>("broken");
        QTest::addColumn<bool>("missing");
        QTest::addColumn<QString>("report");
        // The report names the file as the program was handed its folder.
        const QString missing = QStringLiteral("ファイル %1 は開けません.");
        QTest::newRow("first missing") << 0 << true << missing.arg(ToolsPath(0));
        QTest::newRow("middle missing") << 4 << true << missing.arg(ToolsPath(4));
        QTest::newRow("last missing") << 8 << true << missing.arg(ToolsPath(8));
        QTest::newRow("first no bitmap") << 0 << false << QStringLiteral("ビットマップイメージが不正です.");
        QTest::newRow("middle no bitmap") << 4 << false << QStringLiteral("ビットマップイメージが不正です.");
        QTest::newRow("last no bitmap") << 8 << false << QStringLiteral("ビットマップイメージが不正です.");
    }
    void brokenSpriteAtStart() {
        QFETCH(int, broken);
        QFETCH(bool, missing);
        QFETCH(QString, report);
        if (missing) {
            QVERIFY(QFile::remove(ToolsPath(broken)));
        } else {
            QFile file(ToolsPath(broken));
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(file.write("RIFF....WAVEfmt "), qint64{16});
        }

        QString text;
        auto answered = testsupport::AnswerNextModal([&](QWidget* modal) {
            text = qobject_cast<QMessageBox*>(modal)->text();
            modal->close();
        });
        TMainForm* started = nullptr;
        // The report is modal, so it is answered from inside its own loop.
        QTimer::singleShot(0, [&] { started = &app_.Start(app_.Services(), false); });
        QTRY_VERIFY_WITH_TIMEOUT(*answered, 5000);
        QCOMPARE(text, report);
        QTRY_VERIFY(started != nullptr);
        TMainForm& form = *started;

        for (int i = 0; i < 9; ++i) {
            const canvas::TBitmap* sprite = form.Sprite(static_cast<std::size_t>(i));
            if (i < broken) QVERIFY(sprite != nullptr && !sprite->Empty());
            else if (i == broken) QVERIFY(sprite != nullptr && sprite->Empty());
            else QVERIFY(sprite == nullptr);
        }
        // The start-up drawing did not run: the window shows its white ground.
        QCOMPARE(BoundsOf(Scene(), Rgb(game::kWhite)), QRect(0, 0, 189, 120));

        // A whole game, a new one and a background choice draw what exists.
        const auto present = [&](int index) { return index < broken ? std::optional<int>(index) : std::nullopt; };
        for (int click = 1; click <= 30; ++click) {
            form.click_count(nullptr);
            const QImage scene = Scene();
            const game::SceneLayout layout = game::LayoutScene(click, form.Game().MouseTop(), 0);
            // Places among the chestnuts and among the mice; -1 for none.
            const int chestnut = layout.ChestnutSprite ? *layout.ChestnutSprite - game::kFirstChestnutSprite : -1;
            const int mouse = layout.MouseSprite.value_or(-1);
            for (int i = 0; i < 6; ++i) {
                const bool shown = chestnut == i && present(3 + i).has_value();
                QCOMPARE(BoundsOf(scene, kChestnutColours[i]).isEmpty(), !shown);
            }
            for (int i = 0; i < 3; ++i) {
                const bool shown = mouse == i && present(i).has_value();
                QCOMPARE(BoundsOf(scene, kMouseColours[i]).isEmpty(), !shown);
            }
        }
        QCOMPARE(form.Game().MouseTop(), 48);
        form.FileStartMenuClick(nullptr);
        form.A1Click(nullptr);
        QCOMPARE(Scene().pixel(1, 1), Rgb(game::kAqua));
    }
};

POMURIKO_QT_TEST(SceneWindowTest);

#include "scene_test.moc"
