#pragma once
// Push buttons that answer the keyboard the way a desktop push button does:
// Space, Enter and keypad Enter push the focused button, it is clicked when
// the key comes up, and a key held down is one press however long it is held.
#include <QPushButton>
#include <QTimer>

#include <cstdint>

namespace fw {

// When a key last pushed one of these buttons (the steady clock, in ms), or
// -1 if none has been pushed yet. The name box uses it to tell a burst of
// presses from the game from keys meant for it.
std::int64_t LastButtonKeyPressMs();
// Milliseconds of a clock that only runs forward, shared by the two.
std::int64_t SteadyNowMs();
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
