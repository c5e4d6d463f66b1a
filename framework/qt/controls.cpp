// The widgets behind the controls of a definition: labels, push buttons,
// images that show a canvas's pixels, bevelled panels, the icon and edit fields.
#include "framework/qt/fonts.h"
#include "framework/qt/native.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <qdrawutil.h>

namespace fw::qt {
namespace {

// Shows an image control's picture, scaled without smoothing: under high-DPI
// scaling the widget covers more device pixels than the picture has, and
// every scene pixel must stay a sharp block.
class ImageWidget : public QWidget {
public:
    using QWidget::QWidget;
    const canvas::TPicture* Picture = nullptr;

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        if (Picture == nullptr || Picture->Empty()) return;
        const QImage image(reinterpret_cast<const uchar*>(Picture->Pixels.data()), Picture->Width, Picture->Height,
                           Picture->Width * 4, QImage::Format_RGB32);
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(rect(), image);
    }
};

// A panel with a lowered outer and a raised inner bevel, one pixel each.
class BevelPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect outer = rect();
        qDrawShadeRect(&painter, outer, palette(), true, 1, 0);
        qDrawShadeRect(&painter, outer.adjusted(1, 1, -1, -1), palette(), false, 1, 0);
    }
};

QFont FontOf(const TFontDef& font) { return DefinitionFont(font.Height, font.Bold); }

void SetTextColor(QWidget* widget, const TFontDef& font) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, ToQColor(font.Color));
    palette.setColor(QPalette::ButtonText, ToQColor(font.Color));
    widget->setPalette(palette);
}

QWidget* MakeLabel(QWidget* parent, const TControlDef& def, const TFontDef& font, const canvas::TRect& bounds) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(FontOf(font));
    SetTextColor(label, font);
    if (!def.Transparent) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, ToQColor(def.Color));
        label->setPalette(palette);
        label->setAutoFillBackground(true);
    }
    label->setProperty(kDesignedFont, label->font());
    label->setContentsMargins(0, 0, 0, 0);
    // The caption is there from the start; the label takes its size, which
    // needs its font, when it first shows (TLabel).
    label->setText(Text(def.Caption));
    label->move(bounds.Left, bounds.Top);
    return label;
}

void Place(QWidget* widget, const canvas::TRect& bounds) {
    widget->setGeometry(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
}

QWidget* MakeButton(QWidget* parent, const TControlDef& def, const TFontDef& font, const canvas::TRect& bounds) {
    auto* button = new QPushButton(Text(def.Caption), parent);
    Place(button, bounds);
    button->setFont(FontOf(font));
    button->setAutoDefault(false);
    button->setDefault(def.Default);
    return button;
}

// Input methods stay enabled, as QLineEdit has them, so that names can be
// typed in kana and kanji.
QWidget* MakeEdit(QWidget* parent, const TControlDef& def, const TFontDef& font, const canvas::TRect& bounds) {
    auto* edit = new QLineEdit(parent);
    Place(edit, bounds);
    edit->setFont(FontOf(font));
    if (def.MaxLength > 0) edit->setMaxLength(def.MaxLength);
    return edit;
}

}  // namespace

QWidget* MakeControlWidget(QWidget* parent, const TControlDef& def, const TFontDef& font, const canvas::TRect& bounds) {
    switch (def.Kind) {
        case TControlKind::Label: return MakeLabel(parent, def, font, bounds);
        case TControlKind::Button: return MakeButton(parent, def, font, bounds);
        case TControlKind::Edit: return MakeEdit(parent, def, font, bounds);
        case TControlKind::Image: {
            auto* image = new ImageWidget(parent);
            image->setAttribute(Qt::WA_OpaquePaintEvent);
            Place(image, bounds);
            return image;
        }
        case TControlKind::Panel: {
            auto* panel = new BevelPanel(parent);
            Place(panel, bounds);
            return panel;
        }
        case TControlKind::Icon: {
            auto* icon = new QLabel(parent);
            Place(icon, bounds);
            icon->setScaledContents(true);
            icon->setPixmap(ProgramIcon());
            return icon;
        }
    }
    return nullptr;
}

std::string Control::Caption() const {
    if (auto* label = qobject_cast<QLabel*>(Widget)) return label->text().toStdString();
    if (auto* button = qobject_cast<QAbstractButton*>(Widget)) return button->text().toStdString();
    return {};
}

namespace {

// A label's font narrowed to |stretch| percent of its normal width.
QFont NarrowedFont(const QWidget* label, int stretch) {
    QFont font = label->property(kDesignedFont).value<QFont>();
    if (stretch != 100) font.setStretch(stretch);
    return font;
}

}  // namespace

// Measured in the very font the label is then shown in: a stretch of 100 set
// by hand would be a font of its own, loaded once more at start-up.
int Control::CaptionWidth(const std::string& caption, int stretch) const {
    return QFontMetrics(NarrowedFont(Widget, stretch)).horizontalAdvance(QString::fromStdString(caption));
}

void Control::SetCaption(const std::string& caption, int stretch) {
    const QString text = QString::fromStdString(caption);
    auto* label = qobject_cast<QLabel*>(Widget);
    if (label == nullptr) {
        if (auto* button = qobject_cast<QAbstractButton*>(Widget)) button->setText(text);
        return;
    }
    label->setFont(NarrowedFont(label, stretch));
    label->setText(text);
    label->adjustSize();
}

canvas::TRect Control::Bounds() const {
    const QRect g = Widget->geometry();
    return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

void Control::SetBounds(const canvas::TRect& bounds) { Place(Widget, bounds); }

void Control::SetPressed(bool down) {
    if (auto* button = qobject_cast<QAbstractButton*>(Widget)) button->setDown(down);
}

namespace {

std::u16string Utf16Of(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace

std::u16string Control::EditText() const {
    if (auto* edit = qobject_cast<QLineEdit*>(Widget)) return Utf16Of(edit->text());
    return {};
}

void Control::SetEditText(const std::u16string& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(Widget)) {
        edit->setText(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
    }
}

TSelection Control::Selection() const {
    auto* edit = qobject_cast<QLineEdit*>(Widget);
    if (edit == nullptr) return {};
    const auto cursor = static_cast<std::size_t>(edit->cursorPosition());
    if (!edit->hasSelectedText()) return {cursor, cursor};
    const auto start = static_cast<std::size_t>(edit->selectionStart());
    const auto end = static_cast<std::size_t>(edit->selectionEnd());
    // The end the cursor is not at is where the selection was begun.
    return {cursor == start ? end : start, cursor};
}

void Control::SetSelection(TSelection selection) {
    auto* edit = qobject_cast<QLineEdit*>(Widget);
    if (edit == nullptr) return;
    if (selection.Start == selection.End) {
        edit->setCursorPosition(static_cast<int>(selection.End));
        return;
    }
    // A negative length selects backwards, the cursor ending at the start.
    edit->setSelection(static_cast<int>(selection.Start),
                       static_cast<int>(selection.End) - static_cast<int>(selection.Start));
}

void Control::ShowPicture(const canvas::TPicture* picture) {
    if (auto* image = dynamic_cast<ImageWidget*>(Widget)) image->Picture = picture;
}

}  // namespace fw::qt
