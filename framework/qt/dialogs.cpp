#include "framework/dialogs.h"

#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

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

}  // namespace

std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& defaultText) {
    Centred<QDialog> box;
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
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    edit->setFocus();
    // QDialog takes Escape and the close box as a rejection.
    if (box.exec() != QDialog::Accepted) return defaultText;
    return edit->text().toStdString();
}

void ShowMessage(const std::string& text) {
    Centred<QMessageBox> box;
    box.setWindowTitle(QGuiApplication::applicationDisplayName());
    box.setIcon(QMessageBox::NoIcon);
    // A name typed by the player must show as typed, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(text));
    box.setDefaultButton(box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
    box.exec();
}

}  // namespace fw
