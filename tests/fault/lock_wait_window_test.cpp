// Another copy of the game that holds the settings file keeps this one
// waiting for up to two seconds. Meanwhile the waiting window must go on
// painting, in every sequence that takes the file: a look at the scores, a
// background choice and the entry of a result.
#include "scores/settings.h"
#include "tests/fault/fault_files.h"
#include "tests/support/app_fixture.h"
#include "tests/support/modal.h"
#include "tests/support/qt_tests.h"

#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Counts the paints of a window that come while another copy holds the file.
class PaintsWhileHeld : public QObject {
public:
    PaintsWhileHeld(QWidget* window, const std::atomic<bool>& held) : held_(held) { window->installEventFilter(this); }
    std::atomic<int> count{0};

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && held_) ++count;
        return false;
    }

private:
    const std::atomic<bool>& held_;
};

}  // namespace

class LockWaitWindowTest : public QObject {
    Q_OBJECT

private:
    testsupport::AppFixture app_;

private slots:
    void cleanup() { app_.Stop(); }

    void windowPaintsWhileAnotherCopyHoldsTheFile_data() {
        QTest::addColumn<QString>("sequence");
        QTest::newRow("score look") << "score look";
        QTest::newRow("background choice") << "background choice";
        QTest::newRow("ranking entry") << "ranking entry";
    }

    void windowPaintsWhileAnotherCopyHoldsTheFile() {
        QFETCH(QString, sequence);
        faulttest::WriteBytes(app_.SettingsFile, faulttest::kDefaultSettings);
        app_.Start();
        QWidget* window = testsupport::AppFixture::Window();
        QWidget* button = testsupport::AppFixture::Widget("ClickButton");
        if (sequence == "ranking entry") {
            for (int click = 0; click < 29; ++click) QTest::mouseClick(button, Qt::LeftButton);
        }
        testsupport::BoxAnswerer answerer;

        // The other copy: an exclusive lock of its own on the file, let go
        // by a thread of its own once the waiting window has painted, or
        // after a second and a half all the same, whatever this one does.
        const int other = ::open(app_.SettingsFile.c_str(), O_RDONLY | O_CLOEXEC);
        QVERIFY(other >= 0 && ::flock(other, LOCK_EX) == 0);
        std::atomic<bool> held{true};
        PaintsWhileHeld paints(window, held);
        std::thread release([&] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
            while (paints.count == 0 && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            held = false;
            ::close(other);
        });
        // The window system asks for a repaint while the game waits (another
        // window moved off it, say).
        QTimer::singleShot(100, window, [window] { window->update(); });

        if (sequence == "score look") MainForm->ScoreClick(nullptr);
        if (sequence == "background choice") MainForm->A1Click(nullptr);
        if (sequence == "ranking entry") QTest::mouseClick(button, Qt::LeftButton);
        release.join();

        QVERIFY2(paints.count.load() > 0, "the window did not paint while it waited for the other copy");
        // The wait ended when the other copy let go, and the sequence went on.
        for (const auto& box : answerer.Take()) QVERIFY2(!box.error, qPrintable(box.text));
        if (sequence == "background choice") QCOMPARE(scores::ReadBackgroundNo(app_.SettingsFile), 1);
        if (sequence == "ranking entry") {
            QCOMPARE(app_.NamePrompts.size(), std::size_t{1});
            QCOMPARE(scores::OpenSettingsFile(app_.SettingsFile).ReadString("1", "Name", ""), app_.Name);
        }
    }
};

POMURIKO_QT_TEST_MAIN(LockWaitWindowTest)
#include "lock_wait_window_test.moc"
