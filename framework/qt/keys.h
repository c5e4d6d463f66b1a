#pragma once
// Push buttons that answer the keyboard the way a desktop push button does:
// Space, Enter and keypad Enter push the focused button, it is clicked when
// the key comes up, and a key held down is one press however long it is held.
// The form layer hears of every key and click before the button does
// (NativeWindow::KeyEvent).
#include <QPushButton>
#include <QTimer>

#include <cstdint>

namespace fw {

// The keys that push a focused button.
bool IsButtonPushKey(int key);

class PushButton : public QPushButton {
    Q_OBJECT
public:
    explicit PushButton(const QString& caption, QWidget* parent = nullptr);

    // How long a key's release waits for a press with the same time stamp,
    // which would make the pair one step of the key's auto-repeat.
    static constexpr int kRepeatPairWaitMs = 50;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void FinishKeyClick();

    // The key that holds the button down, 0 while none does.
    int heldKey_ = 0;
    // A release of |heldKey_| that may still turn out to be auto-repeat.
    bool releasePending_ = false;
    unsigned long releaseTimestamp_ = 0;
    QTimer releaseWait_;
};

}  // namespace fw
