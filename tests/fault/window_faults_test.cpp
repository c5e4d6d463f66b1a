// The whole game in its main window under faults of its files: a settings file
// that cannot be written (read-only, in a read-only folder, a folder itself),
// settings files full of garbage, no Tools/ folder, a broken sound. Every box
// that opens is answered and noted; the game must report what its rules say,
// keep the settings file whole, and go on to the end of a game.
#include "app/aboutbox.h"
#include "app/mainform.h"
#include "framework/application.h"
#include "scores/score_text.h"
#include "scores/settings.h"
#include "tests/fault/fault_files.h"

#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QtTest>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <memory>
#include <random>
#include <vector>

namespace {

using namespace faulttest;

// Answers every modal box as soon as it shows and notes what it said: the
// message boxes with OK, the name box with Enter on the name it offers.
class BoxAnswerer : public QObject {
public:
    struct Box {
        QString title;
        QString text;
        bool error = false;
    };
    std::vector<Box> boxes;

    BoxAnswerer() {
        connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
        timer_.start(5);
    }

    // The notes since the last call.
    std::vector<Box> Take() { return std::exchange(boxes, {}); }

private:
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible() || modal == answered_.data()) return;
        answered_ = modal;
        if (auto* message = qobject_cast<QMessageBox*>(modal)) {
            boxes.push_back({message->windowTitle(), message->text(), message->icon() == QMessageBox::Critical});
            message->buttons().first()->click();
        } else if (auto* edit = modal->findChild<QLineEdit*>()) {
            boxes.push_back({modal->windowTitle(), edit->text(), false});
            QTest::keyClick(edit, Qt::Key_Return);
        } else {
            boxes.push_back({modal->windowTitle(), QString(), false});
            modal->close();
        }
    }

    QTimer timer_;
    QPointer<QWidget> answered_;
};

// Root passes every permission check, so a read-only folder stops nobody.
// Without these two capabilities the calling thread, which is the one that
// writes the settings file, is held to the permission bits like a player.
class PermissionBitsBind {
public:
    PermissionBitsBind() {
        if (::geteuid() != 0) return;
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        active_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~PermissionBitsBind() {
        if (active_) ::syscall(SYS_capset, &header_, saved_);
    }
    bool Holds() const { return ::geteuid() != 0 || active_; }

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

QString CannotWrite(const std::string& path) { return QString::fromStdString(path) + QStringLiteral(" に書き込めません."); }

QRgb BackgroundPixel() { return MainForm->BackImage->Picture().pixel(180, 110); }

}  // namespace

class WindowFaultsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<fw::TApplication> application_;
    std::unique_ptr<BoxAnswerer> answerer_;
    int argc_ = 0;
    QString sourceFolder_;

    // Starts the game as the program entry does, with every box answered.
    void StartGame(bool realSound = false) {
        answerer_ = std::make_unique<BoxAnswerer>();
        application_ = std::make_unique<fw::TApplication>(argc_, nullptr);
        application_->Initialize();
        application_->Title(QStringLiteral("ぽむりこ"));
        application_->CreateForm(MainForm);
        application_->CreateForm(AboutBox);
        // The clock makes every game last 2.5 s, which enters the table at rank 1.
        MainForm->ReadGameClock = [reads = 0]() mutable { return reads++ % 2 == 0 ? 1000 : 3500; };
        if (!realSound) MainForm->PlaySound = [](const std::string&) {};
        MainForm->show();
    }

    // A folder to play in, beside a settings file of its own, with a copy of
    // the game's Tools/ unless |withTools| is false. Gives the folder's path.
    std::string PlayFolder(const TempFolder& folder, bool withTools) {
        scores::UseSettingsPath(folder / "pomuriko.ini");
        const std::string play = folder / "play";
        std::filesystem::create_directory(play);
        if (withTools) std::filesystem::copy(sourceFolder_.toStdString() + "/Tools", play + "/Tools");
        return play;
    }

    void PlayGame() {
        for (int click = 0; click < 30; ++click) QTest::mouseClick(MainForm->ClickButton, Qt::LeftButton);
        QVERIFY(MainForm->Restart->isVisible());
    }

    // A new game after whatever happened: the game is not stuck.
    void GameGoesOn() {
        MainForm->Restart->click();
        QVERIFY(MainForm->ClickButton->isVisible());
        QTest::mouseClick(MainForm->ClickButton, Qt::LeftButton);
        QCOMPARE(MainForm->Game.ClickCount, 1);
    }

private slots:
    void initTestCase() {
        sourceFolder_ = QDir::currentPath();
        // The click sound goes to ALSA's null device: no sound server is
        // reached and nothing is heard, yet every sound file is read and decoded.
        qputenv("PULSE_SERVER", "unix:/nonexistent/pomuriko-no-server");
        qputenv("ALSA_CONFIG_PATH", (sourceFolder_ + "/tests/sound/alsa-null.conf").toUtf8());
    }

    void cleanup() {
        application_.reset();
        answerer_.reset();
        MainForm = nullptr;
        AboutBox = nullptr;
        scores::UseSettingsPath("");
        QDir::setCurrent(sourceFolder_);
    }

    // A settings file the game cannot write: every write reports the error,
    // the file stays as it was, and the game plays on.
    void settingsFileThatCannotBeWritten_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("backgroundAtStart");
        QTest::newRow("read-only file") << "file" << 2;
        QTest::newRow("read-only folder") << "folder" << 2;
        QTest::newRow("settings file is a folder") << "is folder" << 0;
    }
    void settingsFileThatCannotBeWritten() {
        QFETCH(QString, fault);
        QFETCH(int, backgroundAtStart);
        TempFolder folder;
        const std::string path = folder / "pomuriko.ini";
        if (fault == "is folder") {
            std::filesystem::create_directory(path);
        } else {
            WriteBytes(path, kDefaultSettings);
        }
        if (fault == "file") std::filesystem::permissions(path, std::filesystem::perms::owner_read);
        PermissionBitsBind bits;
        if (fault == "folder") {
            if (!bits.Holds()) QSKIP("this root process cannot drop its permission override");
            std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        }
        scores::UseSettingsPath(path);

        StartGame();
        QVERIFY(answerer_->Take().empty());
        QCOMPARE(MainForm->BackgroundNo, backgroundAtStart);

        // A background choice, a game that would enter the table, a look at the scores.
        MainForm->W1->trigger();
        QCOMPARE(MainForm->BackgroundNo, 4);
        PlayGame();
        MainForm->Score->trigger();
        const auto boxes = answerer_->Take();
        QCOMPARE(int(boxes.size()), 3);
        for (const auto& box : boxes) {
            QVERIFY(box.error);
            QCOMPARE(box.title, QStringLiteral("ぽむりこ"));
            QCOMPARE(box.text, CannotWrite(path));
        }
        GameGoesOn();

        if (fault == "is folder") QVERIFY(std::filesystem::is_directory(path));
        else QCOMPARE(QByteArray::fromStdString(ReadBytes(path)), QByteArray::fromStdString(kDefaultSettings));
        QCOMPARE(int(std::distance(std::filesystem::directory_iterator(folder.path()), {})), 1);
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
        scores::UseSettingsPath(path);

        StartGame();
        QVERIFY(answerer_->Take().empty());
        QCOMPARE(MainForm->BackgroundNo, 0);
        QCOMPARE(BackgroundPixel(), fw::ToQRgb(fw::clSilver));

        MainForm->Score->trigger();
        if (wholeGame) {
            PlayGame();
            MainForm->Score->trigger();
        }
        MainForm->W1->trigger();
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
        QCOMPARE(scores::ReadBackgroundNo(), 4);
        QCOMPARE(BackgroundPixel(), fw::ToQRgb(fw::clWhite));
    }

    // Data files missing or broken: the error report the rules define, and a
    // whole game without a crash, the click sound played for real.
    void dataFilesMissingOrBroken_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("reportsAtStart");
        QTest::newRow("no Tools folder") << "no Tools" << QStringList{QStringLiteral("ファイル ./Tools/mouse1.bmp は開けません.")};
        QTest::newRow("musha.wav of random bytes") << "random wav" << QStringList{};
        QTest::newRow("musha.wav claiming 4 GB of sound") << "huge wav" << QStringList{};
    }
    void dataFilesMissingOrBroken() {
        QFETCH(QString, fault);
        QFETCH(QStringList, reportsAtStart);
        TempFolder folder;
        const std::string play = PlayFolder(folder, fault != "no Tools");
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
        QDir::setCurrent(QString::fromStdString(play));

        StartGame(true);
        QStringList reports;
        for (const auto& box : answerer_->Take()) {
            QVERIFY(box.error);
            reports << box.text;
        }
        QCOMPARE(reports, reportsAtStart);

        PlayGame();
        MainForm->Score->trigger();
        MainForm->W1->trigger();
        GameGoesOn();
        // The name box and the score box, and no error on the way.
        const auto boxes = answerer_->Take();
        QCOMPARE(int(boxes.size()), 2);
        QVERIFY(!boxes[0].error && !boxes[1].error);
        // Whatever pictures are missing, the background is drawn.
        QCOMPARE(BackgroundPixel(), fw::ToQRgb(fw::clWhite));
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
        QDir::setCurrent(QString::fromStdString(play));

        StartGame(true);
        QStringList reports;
        for (const auto& box : answerer_->Take()) reports << box.text;
        QVERIFY2(reports.size() == (reported ? 1 : 0), qPrintable(reports.join(QLatin1Char('|'))));
        if (reported) {
            const QStringList bitmapErrors = {QStringLiteral("ファイル ./Tools/%1 は開けません.").arg(file),
                                              QStringLiteral("ビットマップイメージが不正です.")};
            QVERIFY2(bitmapErrors.contains(reports[0]), qPrintable(reports[0]));
        }
        PlayGame();
        GameGoesOn();
        QCOMPARE(int(answerer_->Take().size()), 1);  // the name box
    }
};

QTEST_MAIN(WindowFaultsTest)
#include "window_faults_test.moc"
