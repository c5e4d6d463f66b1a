#include "app/mainform.h"

#include "app/aboutbox.h"
#include "app/icon.h"
#include "framework/buttons.h"
#include "framework/fonts.h"
#include "scene/scene.h"
#include "scores/settings.h"

#include <QVBoxLayout>

TMainForm* MainForm = nullptr;

namespace {

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, const QRect& designed,
                  const QFont& font, fw::TColor textColor) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setFont(fw::FitFontToWidth(font, caption, designed.width()));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, fw::ToQColor(textColor));
    label->setPalette(palette);
    label->setContentsMargins(0, 0, 0, 0);
    label->move(designed.topLeft());
    // A label keeps its top-left corner and takes the size of its caption.
    label->adjustSize();
    label->hide();
    return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, const QRect& geometry) {
    auto* button = new fw::TButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    return button;
}

QAction* MakeItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

}  // namespace

TMainForm::TMainForm(QWidget* parent) : fw::TForm(parent) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("ポムリコ連打で、くりを食おう！"));
    // A small frame with a close box only; the size never changes.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(fw::DefinitionFont(-12));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);
    setWindowIcon(QIcon(ProgramIconPixmap()));

    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    MainMenu->setNativeMenuBar(false);
    // The window is only 189 pixels wide: the three bar items must sit as
    // tightly as a classic menu bar's, or "ヘルプ" drops into an overflow arrow.
    MainMenu->setStyleSheet(QStringLiteral(
        "QMenuBar { spacing: 0px; background: #f0f0f0; }"
        "QMenuBar::item { padding: 2px 5px; background: transparent; }"
        "QMenuBar::item:selected, QMenuBar::item:pressed { background: palette(highlight);"
        " color: palette(highlighted-text); }"));
    FileMenu = MainMenu->addMenu(QStringLiteral("ファイル(&F)"));
    FileMenu->setObjectName(QStringLiteral("FileMenu"));
    FileStartMenu = MakeItem(FileMenu, "FileStartMenu", QStringLiteral("再ゲーム(&G)"));
    QMenu* N1 = FileMenu->addMenu(QStringLiteral("背景色(&C)"));
    N1->setObjectName(QStringLiteral("N1"));
    S1 = MakeItem(N1, "S1", QStringLiteral("コンクリート(&S)"));
    A1 = MakeItem(N1, "A1", QStringLiteral("水中(&A)"));
    G1 = MakeItem(N1, "G1", QStringLiteral("芝生(&G)"));
    T1 = MakeItem(N1, "T1", QStringLiteral("土(&T)"));
    W1 = MakeItem(N1, "W1", QStringLiteral("雪(&W)"));
    FileExitMenu = MakeItem(FileMenu, "FileExitMenu", QStringLiteral("終了(&X)"));
    // "スコア" sits on the menu bar itself and runs at once, without a drop-down.
    Score = MainMenu->addAction(QStringLiteral("スコア(&S)"));
    Score->setObjectName(QStringLiteral("Score"));
    HelpMenu = MainMenu->addMenu(QStringLiteral("ヘルプ(&H)"));
    HelpMenu->setObjectName(QStringLiteral("HelpMenu"));
    HelpAboutMenu = MakeItem(HelpMenu, "HelpAboutMenu", QStringLiteral("バージョン情報(&A)"));

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setFixedSize(scene::kSceneWidth, scene::kSceneHeight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MainMenu);
    layout->addWidget(client);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Definition order is painting order: images, then labels, buttons on top.
    GameImage = new fw::TImage(client, scene::kSceneWidth, scene::kSceneHeight);
    GameImage->setObjectName(QStringLiteral("GameImage"));
    GameImage->hide();
    BackImage = new fw::TImage(client, scene::kSceneWidth, scene::kSceneHeight);
    BackImage->setObjectName(QStringLiteral("BackImage"));

    Time_Clock = MakeLabel(client, "Time_Clock", QStringLiteral("0.00s"), QRect(104, 64, 82, 37), fw::DefinitionFont(-37),
                           fw::clBlack);
    ClearLabel = MakeLabel(client, "ClearLabel", QStringLiteral("ぽむりこぅ!"), QRect(4, 17, 96, 27), fw::DefinitionFont(-27),
                           fw::clLime);
    timeClockFont_ = Time_Clock->font();
    timeClockLeft_ = Time_Clock->x();
    QPalette opaque = ClearLabel->palette();
    opaque.setColor(QPalette::Window, Qt::white);
    ClearLabel->setPalette(opaque);
    ClearLabel->setAutoFillBackground(true);
    OshokujiLabel = MakeLabel(client, "OshokujiLabel", QStringLiteral(" お食事中 ! "), QRect(86, 16, 106, 19),
                              fw::DefinitionFont(-19, true), fw::clBlack);

    ClickButton = MakeButton(client, "ClickButton", QStringLiteral("  ぽむりこ！"), QRect(104, 56, 65, 57));
    Restart = MakeButton(client, "Restart", QStringLiteral("もっと食べる？"), QRect(104, 16, 81, 29));
    Restart->setFont(fw::DefinitionFont(-11));
    Restart->hide();
    setTabOrder(ClickButton, Restart);
    ClickButton->setFocus();

    move(222, 215);

    OnCreate = [this](QObject* sender) { FormCreate(sender); };
    fw::BindClick(ClickButton, this, &TMainForm::click_count);
    fw::BindClick(Restart, this, &TMainForm::FileStartMenuClick);
    fw::BindClick(FileStartMenu, this, &TMainForm::FileStartMenuClick);
    fw::BindClick(FileExitMenu, this, &TMainForm::FileExitMenuClick);
    fw::BindClick(HelpAboutMenu, this, &TMainForm::HelpAboutMenuClick);
    fw::BindClick(Score, this, &TMainForm::ScoreClick);
    fw::BindClick(S1, this, &TMainForm::S1Click);
    fw::BindClick(A1, this, &TMainForm::A1Click);
    fw::BindClick(G1, this, &TMainForm::G1Click);
    fw::BindClick(T1, this, &TMainForm::T1Click);
    fw::BindClick(W1, this, &TMainForm::W1Click);
}

TMainForm::~TMainForm() = default;

void TMainForm::FormCreate(QObject* /*Sender*/) {
    BackgroundNo = scores::ReadBackgroundNo();
    Game.ClickCount = 0;
    Game.MouseTop = 0;
    LoadSprites();
    DrawScene();
}

void TMainForm::FileExitMenuClick(QObject* /*Sender*/) { Close(); }

void TMainForm::HelpAboutMenuClick(QObject* /*Sender*/) { AboutBox->ShowModal(); }
