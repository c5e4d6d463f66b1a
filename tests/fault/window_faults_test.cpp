// The whole game in its main window under faults of its files: a settings file
// that cannot be written (read-only, in a read-only folder, a folder itself),
// settings files full of garbage, no Tools/ folder, a broken sound. Every box
// that opens is answered and noted; the game must report what its rules say,
// keep the settings file whole, and go on to the end of a game.
#include "framework/dialogs.h"
#include "framework/qt/native.h"
#include "scores/score_text.h"
#include "scores/settings.h"
#include "tests/fault/fault_files.h"
#include "tests/support/app_fixture.h"
#include "tests/support/qt_tests.h"
#include "tests/support/modal.h"
#include "tests/support/permission_bits.h"

#include <QLineEdit>
#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QtTest>

#include <memory>
#include <random>
#include <vector>

namespace {

using namespace faulttest;

using testsupport::PermissionBitsBind;

QString CannotWrite(const std::string& path) { return QString::fromStdString(path) + QStringLiteral(" に書き込めません."); }

canvas::TColor BackgroundPixel() { return MainForm->Image("BackImage").Canvas().Pixel(180, 110); }

QWidget* Widget(const char* name) { return testsupport::AppFixture::Widget(name); }

}  // namespace

class WindowFaultsTest : public QObject {
    Q_OBJECT

private:
    testsupport::AppFixture app_;
    std::unique_ptr<testsupport::BoxAnswerer> answerer_;
    std::string settingsFile_;

    // Starts the game as the program entry does, with every box answered.
    void StartGame(bool realSound = false) {
        answerer_ = std::make_unique<testsupport::BoxAnswerer>();
        answerer_->Pause = [this] { app_.ButtonsNowMs += 1000; };
        // The real name box and, when asked for, the real sound.
        TMainForm::Services services = app_.Services();
        services.SettingsFile = settingsFile_;
        services.AskName = TMainForm::NameBox;
        // The clock makes every game last 2.5 s, which enters the table at rank 1.
        services.GameClock = [reads = 0]() mutable { return reads++ % 2 == 0 ? 1000 : 3500; };
        services.SteadyClock = [reads = 0]() mutable { return reads++ % 2 == 0 ? std::int64_t{70'000} : std::int64_t{72'500}; };
        if (realSound) services.PlaySound = TMainForm::ProgramServices().PlaySound;
        app_.Start(services);
    }

    // A folder to play in, beside a settings file of its own, with a copy of
    // the game's Tools/ unless |withTools| is false. Gives the folder's path.
    std::string PlayFolder(const TempFolder& folder, bool withTools) {
        settingsFile_ = folder / "pomuriko.ini";
        const std::string play = folder / "play";
        std::filesystem::create_directory(play);
        if (withTools) std::filesystem::copy(POMURIKO_TOOLS_DIR, play + "/Tools");
        app_.ToolsFolder = play + "/Tools";
        return play;
    }

    void PlayGame() {
        testsupport::AppFixture::ClickThroughAGame();
        QVERIFY(MainForm->Button("Restart").Visible());
    }

    // A new game after whatever happened: the game is not stuck.
    void GameGoesOn() {
        MainForm->Button("Restart").Click();
        QVERIFY(MainForm->Button("ClickButton").Visible());
        QTest::mouseClick(Widget("ClickButton"), Qt::LeftButton);
        QCOMPARE(MainForm->Game().ClickCount(), 1);
    }

private slots:
    void initTestCase() {
        // The click sound goes to ALSA's null device: no sound server is
        // reached and nothing is heard, yet every sound file is read and decoded.
        qputenv("PULSE_SERVER", "unix:/nonexistent/pomuriko-no-server");
        qputenv("ALSA_CONFIG_PATH", POMURIKO_SOURCE_DIR "/tests/sound/alsa-null.conf");
    }

    void cleanup() {
        app_.Stop();
        answerer_.reset();
        settingsFile_.clear();
        app_.ToolsFolder = POMURIKO_TOOLS_DIR;
    }

    // A settings file the game cannot write: every change reports the error,
    // the file stays as it was, and the game plays on. A look at a valid
    // table changes nothing and shows it. A file that may be written in a
    // folder that may not is written in place, and nothing is reported.
    void settingsFileThatCannotBeWritten_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("backgroundAtStart");
        QTest::newRow("read-only file") << "file" << 2;
        QTest::newRow("read-only folder, no file yet") << "folder" << 0;
        QTest::newRow("read-only folder, writable file") << "folder, writable file" << 2;
        QTest::newRow("settings file is a folder") << "is folder" << 0;
    }
    void settingsFileThatCannotBeWritten() {
        QFETCH(QString, fault);
        QFETCH(int, backgroundAtStart);
        TempFolder folder;
        const std::string path = folder / "pomuriko.ini";
        if (fault == "is folder") {
            std::filesystem::create_directory(path);
        } else if (fault != "folder") {
            WriteBytes(path, kDefaultSettings);
        }
        if (fault == "file") std::filesystem::permissions(path, std::filesystem::perms::owner_read);
        PermissionBitsBind bits;
        if (fault.startsWith("folder")) {
            if (!bits.Holds()) QSKIP("this root process cannot drop its permission override");
            std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        }
        settingsFile_ = path;

        StartGame();
        QVERIFY(answerer_->Take().empty());
        QCOMPARE(MainForm->BackgroundNo(), backgroundAtStart);

        // A background choice, a game that would enter the table, a look at the scores.
        MainForm->MenuItem("W1").Click();
        QCOMPARE(MainForm->BackgroundNo(), 4);
        PlayGame();
        MainForm->MenuItem("Score").Click();
        const auto boxes = answerer_->Take();
        const bool saved = fault == "folder, writable file";
        const bool tableShown = saved || fault == "file";
        QCOMPARE(int(boxes.size()), saved ? 2 : 3);
        // Every change is refused, the background and the game before its
        // name box; so is the look when it has a change to make.
        const int refused = saved ? 0 : tableShown ? 2 : 3;
        for (int i = 0; i < refused; ++i) {
            QVERIFY(boxes[i].error);
            QCOMPARE(boxes[i].title, QStringLiteral("ぽむりこ"));
            QCOMPARE(boxes[i].text, CannotWrite(path));
        }
        GameGoesOn();

        scores::ScoreTable shown = scores::DefaultScoreTable;
        if (saved) {
            // The name box, answered with the name it offers, then the table.
            QCOMPARE(boxes[0].title, QStringLiteral("名前を入れてください"));
            std::rotate(shown.rbegin(), shown.rbegin() + 1, shown.rend());
            shown[0] = {"ぼく", 2500};
        }
        if (tableShown) {
            QVERIFY(!boxes.back().error);
            QCOMPARE(boxes.back().text, QString::fromStdString(scores::ScoreMessage(shown)));
        }

        if (fault == "is folder") QVERIFY(std::filesystem::is_directory(path));
        else if (fault == "folder") QVERIFY(!std::filesystem::exists(path));
        else if (!saved) QCOMPARE(QByteArray::fromStdString(ReadBytes(path)), QByteArray::fromStdString(kDefaultSettings));
        else QCOMPARE(scores::ReadBackgroundNo(path), 4);
        QCOMPARE(int(std::distance(std::filesystem::directory_iterator(folder.path()), {})), fault == "folder" ? 0 : 1);
    }

    // Settings files that hold nothing the game can use: it starts as with
    // no file, shows the default table, and writes its results into the file.
    void settingsFileFullOfGarbage_data() {
        QTest::addColumn<QByteArray>("bytes");
        // Every access reads the whole file, so the 50 MB file plays no
        // game: the game's writes are the same as on the smaller file.
        QTest::addColumn<bool>("wholeGame");
        std::mt19937 random(7);
        QByteArray noise(50 << 20, Qt::Uninitialized);
        for (char& byte : noise) byte = static_cast<char>(random());
        QTest::newRow("50 MB of random bytes") << noise << false;
        // Lead bytes without a valid second byte, at the end of the file, in
        // front of line breaks, brackets and "=", and bytes that start nothing.
        QTest::newRow("invalid Shift-JIS") << QByteArray("[\x81]\r\n[Color\x81]\r\nNum=\x81\x7f" "1\r\n[1\x9f\r\nTime=\xfd\xfe\xff\r\n"
                                                      "[\xa0\x80\x81\n=\x81\x0a[Check]\x81\r\nNum\x81=52500\r\n\xef\x81")
                                           << true;
    }
    void settingsFileFullOfGarbage() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, wholeGame);
        TempFolder folder;
        const std::string path = folder / "pomuriko.ini";
        WriteBytes(path, bytes.toStdString());
        settingsFile_ = path;

        StartGame();
        QVERIFY(answerer_->Take().empty());
        QCOMPARE(MainForm->BackgroundNo(), 0);
        QCOMPARE(BackgroundPixel(), canvas::TColor{0xC0C0C0});

        MainForm->MenuItem("Score").Click();
        if (wholeGame) {
            PlayGame();
            MainForm->MenuItem("Score").Click();
        }
        MainForm->MenuItem("W1").Click();
        const auto boxes = answerer_->Take();
        QCOMPARE(int(boxes.size()), wholeGame ? 3 : 1);
        QCOMPARE(boxes[0].text, QString::fromStdString(scores::ScoreMessage(scores::DefaultScoreTable)));
        if (wholeGame) {
            QCOMPARE(boxes[1].title, QStringLiteral("名前を入れてください"));
            scores::ScoreTable entered = scores::DefaultScoreTable;
            std::rotate(entered.rbegin(), entered.rbegin() + 1, entered.rend());
            entered[0] = {"ぼく", 2500};
            QCOMPARE(boxes[2].text, QString::fromStdString(scores::ScoreMessage(entered)));
        }
        QCOMPARE(scores::ReadBackgroundNo(settingsFile_), 4);
        QCOMPARE(BackgroundPixel(), canvas::clWhite);
    }

    // Data files missing or broken: the error report the rules define, and a
    // whole game without a crash, the click sound played for real.
    void dataFilesMissingOrBroken_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("reportsAtStart");
        QTest::newRow("no Tools folder") << "no Tools" << QStringList{QStringLiteral("ファイル %1/mouse1.bmp は開けません.")};
        QTest::newRow("musha.wav of random bytes") << "random wav" << QStringList{};
        QTest::newRow("musha.wav claiming 4 GB of sound") << "huge wav" << QStringList{};
    }
    void dataFilesMissingOrBroken() {
        QFETCH(QString, fault);
        QFETCH(QStringList, reportsAtStart);
        TempFolder folder;
        const std::string play = PlayFolder(folder, fault != "no Tools");
        for (QString& report : reportsAtStart) report = report.arg(QString::fromStdString(app_.ToolsFolder));
        if (fault != "no Tools") {
            std::string wav;
            if (fault == "random wav") {
                std::mt19937 random(11);
                for (int i = 0; i < 65536; ++i) wav += static_cast<char>(random());
            } else {
                wav = std::string("RIFF\xff\xff\xff\xffWAVEfmt \x10\0\0\0\x01\0\x01\0\x44\xac\0\0\x88\x58\x01\0\x02\0\x10\0"
                                  "data\xf0\xff\xff\xff", 44) + std::string(4000, '\x40');
            }
            WriteBytes(play + "/Tools/musha.wav", wav);
        }

        StartGame(true);
        QStringList reports;
        for (const auto& box : answerer_->Take()) {
            QVERIFY(box.error);
            reports << box.text;
        }
        QCOMPARE(reports, reportsAtStart);

        PlayGame();
        MainForm->MenuItem("Score").Click();
        MainForm->MenuItem("W1").Click();
        GameGoesOn();
        // The name box and the score box, and no error on the way.
        const auto boxes = answerer_->Take();
        QCOMPARE(int(boxes.size()), 2);
        QVERIFY(!boxes[0].error && !boxes[1].error);
        // Whatever pictures are missing, the background is drawn.
        QCOMPARE(BackgroundPixel(), canvas::clWhite);
    }

    // A named pipe where a data file belongs: nobody writes into it, so a
    // reader that waits for its end would hang the game. A sprite reports
    // one of the two bitmap errors, the sound stays silent; the game plays.
    void dataFileThatIsANamedPipe_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("reported");
        QTest::newRow("mouse1.bmp") << "mouse1.bmp" << true;
        QTest::newRow("musha.wav") << "musha.wav" << false;
    }
    void dataFileThatIsANamedPipe() {
        QFETCH(QString, file);
        QFETCH(bool, reported);
        TempFolder folder;
        const std::string play = PlayFolder(folder, true);
        const std::string pipe = play + "/Tools/" + file.toStdString();
        std::filesystem::remove(pipe);
        QCOMPARE(::mkfifo(pipe.c_str(), 0644), 0);

        StartGame(true);
        QStringList reports;
        for (const auto& box : answerer_->Take()) reports << box.text;
        QVERIFY2(reports.size() == (reported ? 1 : 0), qPrintable(reports.join(QLatin1Char('|'))));
        if (reported) {
            const QStringList bitmapErrors = {QStringLiteral("ファイル %1 は開けません.").arg(QString::fromStdString(pipe)),
                                              QStringLiteral("ビットマップイメージが不正です.")};
            QVERIFY2(bitmapErrors.contains(reports[0]), qPrintable(reports[0]));
        }
        PlayGame();
        GameGoesOn();
        QCOMPARE(int(answerer_->Take().size()), 1);  // the name box
    }
};

POMURIKO_QT_TEST_MAIN(WindowFaultsTest)
#include "window_faults_test.moc"
