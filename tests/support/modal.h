#pragma once
// Answers modal boxes, so that a test never hangs on one: the next box that
// opens, or every box while a BoxAnswerer lives.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace testsupport {

// The text a box shows: the error report's, or the message box's label.
inline QString BoxText(const QWidget* box) {
    if (const auto* message = qobject_cast<const QMessageBox*>(box)) return message->text();
    if (const auto* label = box->findChild<QLabel*>(QStringLiteral("Message"))) return label->text();
    return {};
}

// Closes a box with its first button, its "OK".
inline void PressFirstButton(QWidget* box) {
    if (auto* message = qobject_cast<QMessageBox*>(box)) {
        message->buttons().first()->click();
    } else if (auto* button = box->findChild<QAbstractButton*>()) {
        button->click();
    }
}

// Polls for an application-modal window and hands it to |answer| once it is
// shown. Returns a flag that turns true when the answer ran. Gives up after
// |timeoutMs| so that a box that never opens fails the test instead of hanging.
inline std::shared_ptr<bool> AnswerNextModal(std::function<void(QWidget*)> answer, int timeoutMs = 5000) {
    auto done = std::make_shared<bool>(false);
    auto* timer = new QTimer();
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer, done, clock, timeoutMs] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            *done = true;
            answer(modal);
            return;
        }
        if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(5);
    return done;
}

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
    // The player's pause before answering a name box, on the test's clock:
    // the box keeps out an Enter that comes in one burst with the game.
    std::function<void()> Pause;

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
        } else if (modal->findChild<QLabel*>(QStringLiteral("Message")) != nullptr) {
            boxes.push_back({modal->windowTitle(), BoxText(modal), false});
            PressFirstButton(modal);
        } else if (auto* edit = modal->findChild<QLineEdit*>()) {
            boxes.push_back({modal->windowTitle(), edit->text(), false});
            if (Pause) Pause();
            QTest::keyClick(edit, Qt::Key_Return);
        } else {
            boxes.push_back({modal->windowTitle(), QString(), false});
            modal->close();
        }
    }

    QTimer timer_;
    QPointer<QWidget> answered_;
};

}  // namespace testsupport
