// The title bar that a window draws for itself on Wayland: its caption and a
// close box, nothing to minimize or maximize; dragging the caption moves the
// window.
#include "framework/layout.h"
#include "framework/qt/fonts.h"
#include "framework/qt/platform.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>

namespace fw::qt {
namespace {

constexpr int kBarHeight = 20;
constexpr int kCloseSize = 16;
constexpr int kPadding = 3;
// The captions' font, the one the windows' definitions give their own text.
constexpr int kCaptionFontHeight = -12;

class TitleBar : public QWidget {
public:
    explicit TitleBar(QWidget* window) : QWidget(window), window_(window) {
        setObjectName(QStringLiteral("TitleBar"));
        setFocusPolicy(Qt::NoFocus);
        window->installEventFilter(this);
        connect(window, &QWidget::windowTitleChanged, this, [this] { update(); });
        setGeometry(0, 0, window->width(), kBarHeight);
    }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Resize: setGeometry(0, 0, window_->width(), kBarHeight); break;
            case QEvent::ActivationChange: update(); break;
            default: break;
        }
        return false;
    }

    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        const bool active = window_->isActiveWindow();
        const QPalette& colours = palette();
        painter.fillRect(rect(), active ? colours.color(QPalette::Highlight) : colours.color(QPalette::Mid));
        const QColor ink = active ? colours.color(QPalette::HighlightedText) : colours.color(QPalette::Window);
        painter.setPen(ink);

        // The caption keeps all its characters: a font too wide for the room
        // is narrowed, as a label's is, and only what no narrowing fits ends
        // in an ellipsis.
        const QString caption = window_->windowTitle();
        const int room = CloseBox().left() - 2 * kPadding;
        QFont font = DefinitionFont(kCaptionFontHeight);
        const auto widthAt = [&](int stretch) {
            QFont narrowed = font;
            if (stretch != 100) narrowed.setStretch(stretch);
            return QFontMetrics(narrowed).horizontalAdvance(caption);
        };
        const int stretch = FittedStretch(room, 100, widthAt);
        if (stretch != 100) font.setStretch(stretch);
        painter.setFont(font);
        const QRect text(kPadding, 0, room, height());
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(font).elidedText(caption, Qt::ElideRight, room));

        // The close box: a cross, sunk while the mouse holds it.
        const QRect box = CloseBox();
        if (closing_) painter.fillRect(box, colours.color(QPalette::Dark));
        QPen pen(ink, 2);
        painter.setPen(pen);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF cross = QRectF(box).adjusted(4.5, 4.5, -4.5, -4.5);
        painter.drawLine(cross.topLeft(), cross.bottomRight());
        painter.drawLine(cross.bottomLeft(), cross.topRight());
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        if (CloseBox().contains(event->position().toPoint())) {
            closing_ = true;
            update();
            return;
        }
        // The compositor moves the window, the only one that may.
        if (QWindow* handle = window_->windowHandle()) handle->startSystemMove();
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (!closing_ || event->button() != Qt::LeftButton) return;
        closing_ = false;
        update();
        // As a window system's close box: the window decides what closing means.
        if (CloseBox().contains(event->position().toPoint())) window_->close();
    }

private:
    QRect CloseBox() const {
        return {width() - kCloseSize - kPadding, (kBarHeight - kCloseSize) / 2, kCloseSize, kCloseSize};
    }

    QWidget* const window_;
    bool closing_ = false;
};

}  // namespace

void UseOwnTitleBar(QWidget* window) {
    // Qt drops the frameless hint beside any hint of a title or its boxes.
    window->setWindowFlags((window->windowFlags() & Qt::WindowType_Mask) | Qt::FramelessWindowHint);
    // The bar lies above what the window's layout holds; the window grows by
    // its height, and its size stays fixed.
    QMargins margins = window->contentsMargins();
    margins.setTop(margins.top() + kBarHeight);
    window->setContentsMargins(margins);
    new TitleBar(window);
}

}  // namespace fw::qt
