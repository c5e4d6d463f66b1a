// The input box and the message box on Qt: a dialog of Qt's own layouts and
// a message box, so that they take the style's look and the input method.
#include "framework/keys.h"
#include "framework/namefield.h"
#include "framework/qt/keys.h"
#include "framework/qt/native.h"

#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTextLayout>
#include <QValidator>
#include <QVBoxLayout>

#include <functional>

namespace fw {
namespace {

// Keeps the presses of the finished game out of the name box, by the rule of
// TGameKeysGate: every key of the box and every press of the mouse on its
// buttons is put to it first.
class GameKeysFilter : public QObject {
public:
    GameKeysFilter(QObject* parent, TGameKeysGate& gate) : QObject(parent), gate_(gate) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            return qobject_cast<QPushButton*>(watched) != nullptr && !gate_.PassClick();
        }
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
        const auto& key = *static_cast<QKeyEvent*>(event);
        return !gate_.Pass({.Key = key.key(),
                            .PushesButton = IsButtonPushKey(key.key()),
                            .Press = event->type() == QEvent::KeyPress,
                            .AutoRepeat = key.isAutoRepeat(),
                            .Timestamp = static_cast<unsigned long>(key.timestamp())});
    }

private:
    TGameKeysGate& gate_;
};

// The field takes only what the settings file can store (StorableFieldText).
class StorableValidator : public QValidator {
public:
    StorableValidator(QObject* parent, std::function<void()> onRefusal)
        : QValidator(parent), onRefusal_(std::move(onRefusal)) {}

    State validate(QString& input, int& pos) const override {
        const TFieldText kept = StorableFieldText(
            std::u16string_view(reinterpret_cast<const char16_t*>(input.utf16()), static_cast<std::size_t>(input.size())),
            static_cast<std::size_t>(pos));
        input = QString::fromUtf16(kept.Text.data(), static_cast<qsizetype>(kept.Text.size()));
        pos = static_cast<int>(kept.Cursor);
        if (kept.Refused) onRefusal_();
        return Acceptable;
    }

private:
    std::function<void()> onRefusal_;
};

// The boxes belong to the main window: a window manager keeps them above it
// and minimizes them only with it, and they offer no minimize button of their
// own, which would hide a box that the main window waits for.
void KeepWithMainWindow(QWidget* box) {
    SetBoxFrame(box);
    SetModalOwner(box);
}

// Breaks every line that is wider than |width| where the text allows a break,
// or anywhere in a long run without one, such as a long name.
QString WrapLines(const QString& text, const QFont& font, int width) {
    QStringList lines;
    const QFontMetrics metrics(font);
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (metrics.horizontalAdvance(line) <= width) {
            lines << line;
            continue;
        }
        QTextLayout layout(line, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine part = layout.createLine(); part.isValid(); part = layout.createLine()) {
            part.setLineWidth(width);
            lines << line.mid(part.textStart(), part.textLength());
        }
        layout.endLayout();
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

std::string qt::InputBox(const std::string& caption, const std::string& prompt, const std::string& defaultText,
                         TGameKeysGate& keys) {
    Centred<QDialog> box;
    KeepWithMainWindow(&box);
    box.setWindowTitle(QString::fromStdString(caption));

    auto* label = new QLabel(QString::fromStdString(prompt), &box);
    label->setTextFormat(Qt::PlainText);
    // Input methods stay enabled, as QLineEdit has them, so that names can be
    // typed in kana and kanji.
    auto* edit = new QLineEdit(&box);
    edit->setMaxLength(kMaxInputLength);
    edit->setText(QString::fromStdString(defaultText));
    edit->selectAll();
    edit->setMinimumWidth(240);
    label->setBuddy(edit);

    // Said under the field once a character was refused, and kept there; its
    // line is free before, so that the box does not change its size.
    auto* hint = new QLabel(QString::fromUtf8(kRefusedHint), &box);
    hint->setObjectName(QStringLiteral("RefusedHint"));
    QSizePolicy keepPlace = hint->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    hint->setSizePolicy(keepPlace);
    hint->hide();
    edit->setValidator(new StorableValidator(edit, [hint] { hint->show(); }));

    auto* ok = new QPushButton(QStringLiteral("OK"), &box);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), &box);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &box, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(hint);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Every key of the box, and every click on its buttons, reaches it through
    // one of these three first.
    auto* gate = new GameKeysFilter(&box, keys);
    for (QWidget* target : {static_cast<QWidget*>(edit), static_cast<QWidget*>(ok), static_cast<QWidget*>(cancel)}) {
        target->installEventFilter(gate);
    }

    edit->setFocus();
    // QDialog takes Escape and the close box as a rejection.
    if (box.exec() != QDialog::Accepted) return defaultText;
    return edit->text().toStdString();
}

void qt::ShowMessage(const std::string& title, const std::string& text) {
    // About thirty characters of the window font: a long name wraps onto
    // further lines instead of widening the box across the screen.
    constexpr int kTextWidth = 320;
    Centred<QMessageBox> box;
    KeepWithMainWindow(&box);
    box.setWindowTitle(QString::fromStdString(title));
    box.setIcon(QMessageBox::NoIcon);
    // A name typed by the player must show as typed, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(WrapLines(QString::fromStdString(text), box.font(), kTextWidth));
    box.setDefaultButton(box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
    box.exec();
}

}  // namespace fw
