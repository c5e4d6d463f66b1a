/*
 * Builds the About box at fixed pixel positions and closes it through its OK button. The
 * constructor sets the form's font first, then fills a bevelled panel with the icon and the
 * labels, which measure themselves in that font. A click on OK, or Enter by way of keyPressEvent,
 * ends in SetModalResult. The child widgets have Qt parents, which delete them.
 */
#include "app/aboutbox.h"

#include "app/icon.h"
#include "framework/buttons.h"
#include "framework/fonts.h"

#include <QKeyEvent>
#include <QPainter>
#include <qdrawutil.h>

// Null until the form is created, which main.cpp asks for only after the first frame has been
// painted.
TAboutBox* AboutBox = nullptr;

namespace {

// A panel with a lowered outer and a raised inner bevel, one pixel each.
class BevelPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect outer = rect();
        // No fill brush is passed, so the panel's background stays visible inside the bevels.
        qDrawShadeRect(&painter, outer, palette(), true, 1, 0);
        qDrawShadeRect(&painter, outer.adjusted(1, 1, -1, -1), palette(), false, 1, 0);
    }
};

// adjustSize measures the caption in the font inherited at this moment, so the form's font must be
// set before. x and y count from the parent's corner.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, int x, int y) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->move(x, y);
    label->adjustSize();
    return label;
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent) : fw::TForm(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("バージョン情報"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // A dialog frame carries no icon in its caption.
    QPixmap blank(16, 16);
    // A new QPixmap has undefined contents. The blank icon has to be set, because a window without
    // one falls back to the application's icon.
    blank.fill(Qt::transparent);
    setWindowIcon(QIcon(blank));
    setFont(fw::DefinitionFont(-12));
    setFixedSize(274, 135);
    CenterOnFirstShow = true;

    Panel1 = new BevelPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(8, 8, 257, 97);

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setGeometry(48, 8, 32, 32);
    ProgramIcon->setScaledContents(true);
    ProgramIcon->setPixmap(ProgramIconPixmap());

    // Positions are relative to Panel1 at 8, 8, so this label starts at 96, 28 in the form.
    ProductName = MakeLabel(Panel1, "ProductName", QStringLiteral("ぽむりこ"), 88, 20);
    Version = MakeLabel(Panel1, "Version", QStringLiteral("Version\u30001.0"), 136, 20);
    Copyright = MakeLabel(Panel1, "Copyright", QStringLiteral("Copyright (C) ぽむりこ制作チーム"), 52, 48);
    Rights = MakeLabel(Panel1, "Rights", QStringLiteral("All rights reserved."), 68, 72);

    OKButton = new fw::TButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(95, 108, 75, 25);
    OKButton->setDefault(true);
    setTabOrder(Panel1, OKButton);
    OKButton->setFocus();
    connect(OKButton, &QPushButton::clicked, this, [this] { SetModalResult(fw::mrOk); });
}

void TAboutBox::keyPressEvent(QKeyEvent* event) {
    // Enter belongs to the default button wherever the focus is. Escape does
    // nothing: the box has no cancel button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // click() emits the same signal as the mouse, so both ways set the modal result in one
        // place.
        OKButton->click();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    fw::TForm::keyPressEvent(event);
}
