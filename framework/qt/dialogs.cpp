#include "framework/dialogs.h"

#include "framework/qt/buttons.h"
#include "ini/cp932.h"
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
#include <QSet>
#include <QTextLayout>
#include <QValidator>
#include <QVBoxLayout>

#include <functional>

namespace fw {
namespace {

// Qt would place a box without a parent on the screen under the mouse; ours
// go to the middle of the main screen, once their final size is known.
template <class Box>
class Centred : public Box {
protected:
    void showEvent(QShowEvent* event) override {
        Box::showEvent(event);
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = this->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            this->move(frame.topLeft());
        }
    }
};

constexpr int kMaxInputLength = 255;

// A keyboard player ends the game hammering Space or Enter, and the presses
// after the 30th are still coming when the name box opens; they belong to
// the game. A press of those keys that follows the previous one (in the game
// or here) within this gap is taken as part of that burst.
constexpr int kBurstGapMs = 500;

// Keeps the keys of the finished game out of the name box: the rest of a
// burst of button presses, and every key that was already down when the box
// opened, with its auto-repeat and its release. Keys pressed in the box
// itself behave as usual, held ones repeating as in any text field.
class GameKeysGate : public QObject {
public:
    explicit GameKeysGate(QObject* parent) : QObject(parent), burstMs_(LastButtonKeyPressMs()) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) return !PassPress(*static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::KeyRelease) return !PassRelease(*static_cast<QKeyEvent*>(event));
        return false;
    }

private:
    bool PassPress(const QKeyEvent& key) {
        if (key.isAutoRepeat()) return down_.contains(key.key());
        // X may report an auto-repeat step as a release and a press with one
        // time stamp, without marking it; such a press continues the key's hold.
        if (key.timestamp() != 0 && key.key() == lastReleaseKey_ && key.timestamp() == lastReleaseTimestamp_) {
            if (lastReleaseSeen_) down_.insert(key.key());
            return lastReleaseSeen_;
        }
        const std::int64_t now = SteadyNowMs();
        if (IsButtonPushKey(key.key()) && burstMs_ >= 0 && now - burstMs_ < kBurstGapMs) {
            burstMs_ = now;
            return false;
        }
        burstMs_ = -1;
        down_.insert(key.key());
        return true;
    }

    bool PassRelease(const QKeyEvent& key) {
        const bool seen = down_.contains(key.key());
        if (key.isAutoRepeat()) return seen;
        down_.remove(key.key());
        lastReleaseKey_ = key.key();
        lastReleaseTimestamp_ = key.timestamp();
        lastReleaseSeen_ = seen;
        return seen;
    }

    std::int64_t burstMs_;
    QSet<int> down_;
    int lastReleaseKey_ = 0;
    unsigned long lastReleaseTimestamp_ = 0;
    bool lastReleaseSeen_ = false;
};

bool IsLineBreak(char32_t c) { return c == U'\n' || c == U'\r' || c == 0x2028 || c == 0x2029 || c == 0x85; }

// The name goes into the settings file in code page 932. A character it
// cannot hold would be stored as "?", so it is refused as it is typed or
// pasted, and one that it holds only as a look-alike shows as the look-alike
// that will be stored. Line breaks from a paste are dropped: the name is one line.
class Cp932Validator : public QValidator {
public:
    Cp932Validator(QObject* parent, std::function<void()> onRefusal) : QValidator(parent), onRefusal_(std::move(onRefusal)) {}

    State validate(QString& input, int& pos) const override {
        const std::string utf8 = input.toStdString();
        bool breaks = false;
        for (QChar c : input) breaks = breaks || IsLineBreak(c.unicode());
        if (!breaks && Cp932Holds(utf8) && Cp932ToUtf8(Utf8ToCp932(utf8)) == utf8) return Acceptable;
        bool refused = false;
        QString kept;
        int keptBeforeCursor = 0;
        int index = 0;
        for (const char32_t c : input.toUcs4()) {
            const QString one = QString::fromUcs4(&c, 1);
            const std::string character = one.toStdString();
            QString stored;
            if (IsLineBreak(c)) {
            } else if (Cp932Holds(character)) {
                stored = QString::fromStdString(Cp932ToUtf8(Utf8ToCp932(character)));
            } else {
                refused = true;
            }
            if (index < pos) keptBeforeCursor += stored.size();
            index += one.size();
            kept += stored;
        }
        input = kept;
        pos = keptBeforeCursor;
        if (refused) onRefusal_();
        return Acceptable;
    }

private:
    std::function<void()> onRefusal_;
};

// The boxes belong to the main window: a window manager keeps them above it
// and minimizes them only with it, and they offer no minimize button of their
// own, which would hide a box that the main window waits for.
void KeepWithMainWindow(QWidget* box) {
    box->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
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

std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& defaultText) {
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
    auto* hint = new QLabel(QStringLiteral("記録できない文字は使えません"), &box);
    hint->setObjectName(QStringLiteral("RefusedHint"));
    QSizePolicy keepPlace = hint->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    hint->setSizePolicy(keepPlace);
    hint->hide();
    edit->setValidator(new Cp932Validator(edit, [hint] { hint->show(); }));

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

    // Every key of the box reaches it through one of these three first.
    auto* gate = new GameKeysGate(&box);
    for (QWidget* target : {static_cast<QWidget*>(edit), static_cast<QWidget*>(ok), static_cast<QWidget*>(cancel)}) {
        target->installEventFilter(gate);
    }

    edit->setFocus();
    // QDialog takes Escape and the close box as a rejection.
    if (box.exec() != QDialog::Accepted) return defaultText;
    return edit->text().toStdString();
}

void ShowMessage(const std::string& text) {
    // About thirty characters of the window font: a long name wraps onto
    // further lines instead of widening the box across the screen.
    constexpr int kTextWidth = 320;
    Centred<QMessageBox> box;
    KeepWithMainWindow(&box);
    box.setWindowTitle(QGuiApplication::applicationDisplayName());
    box.setIcon(QMessageBox::NoIcon);
    // A name typed by the player must show as typed, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(WrapLines(QString::fromStdString(text), box.font(), kTextWidth));
    box.setDefaultButton(box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
    box.exec();
}

}  // namespace fw
