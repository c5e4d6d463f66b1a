#pragma once
// Answers the next modal box that opens, so that a test never hangs on one.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace testsupport {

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

}  // namespace testsupport
