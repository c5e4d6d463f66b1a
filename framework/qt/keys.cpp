#include "framework/qt/keys.h"


#include <QKeyEvent>

namespace fw {

bool IsButtonPushKey(int key) {
    return key == Qt::Key_Space || key == Qt::Key_Select || key == Qt::Key_Return || key == Qt::Key_Enter;
}

PushButton::PushButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    releaseWait_.setSingleShot(true);
    releaseWait_.setInterval(kRepeatPairWaitMs);
    connect(&releaseWait_, &QTimer::timeout, this, &PushButton::FinishKeyClick);
}

void PushButton::keyPressEvent(QKeyEvent* event) {
    if (!IsButtonPushKey(event->key())) {
        QPushButton::keyPressEvent(event);
        return;
    }
    event->accept();
    if (event->isAutoRepeat()) return;
    if (releasePending_) {
        // X reports each step of a held key's auto-repeat as a release and a
        // press with the same time stamp, and Qt does not always see the pair
        // in time to mark it. Such a press means the key never came up.
        if (event->key() == heldKey_ && event->timestamp() == releaseTimestamp_) {
            releasePending_ = false;
            releaseWait_.stop();
            return;
        }
        FinishKeyClick();
        // The click may have ended the button's turn (the last click of a
        // game hides it); the new press then belongs to nobody.
        if (!isVisible() || !isEnabled() || window()->focusWidget() != this) return;
    }
    // A second key while one holds the button down adds nothing.
    if (heldKey_ != 0) return;
    heldKey_ = event->key();
    setDown(true);
    emit pressed();
}

void PushButton::keyReleaseEvent(QKeyEvent* event) {
    if (!IsButtonPushKey(event->key())) {
        QPushButton::keyReleaseEvent(event);
        return;
    }
    event->accept();
    if (event->isAutoRepeat() || event->key() != heldKey_ || releasePending_) return;
    if (event->timestamp() == 0) {
        // No time stamp, so no auto-repeat pair to wait for.
        FinishKeyClick();
        return;
    }
    releasePending_ = true;
    releaseTimestamp_ = event->timestamp();
    releaseWait_.start();
}

void PushButton::FinishKeyClick() {
    releaseWait_.stop();
    releasePending_ = false;
    heldKey_ = 0;
    // The button lost its pressed look when the focus left it; the press is
    // then given up, as with a mouse dragged off the button.
    if (!isDown()) return;
    setDown(false);
    click();
}

void PushButton::mousePressEvent(QMouseEvent* event) {
    if (releasePending_) FinishKeyClick();
    QPushButton::mousePressEvent(event);
}

void PushButton::focusOutEvent(QFocusEvent* event) {
    // A key that came up before the focus left has pushed the button.
    if (releasePending_) FinishKeyClick();
    heldKey_ = 0;
    QPushButton::focusOutEvent(event);
}

void PushButton::hideEvent(QHideEvent* event) {
    releaseWait_.stop();
    releasePending_ = false;
    heldKey_ = 0;
    QPushButton::hideEvent(event);
}

}  // namespace fw
