// The yardstick for start-up time and memory: the plainest Qt window with the
// game's outer shape, a menu bar with the same three entries above a 189 x 120
// client area at the same place, the play button with its caption where the
// game has it, and nothing else. Its client area is filled
// with the silver of the game's first scene, so one outside observer can tell
// when either window has painted.
#include <QApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);

    QWidget window;
    window.setWindowTitle(QStringLiteral("bare window"));

    auto* menuBar = new QMenuBar(&window);
    menuBar->setNativeMenuBar(false);
    menuBar->addMenu(QStringLiteral("ファイル(&F)"));
    menuBar->addAction(QStringLiteral("スコア(&S)"));
    menuBar->addMenu(QStringLiteral("ヘルプ(&H)"));

    auto* client = new QWidget(&window);
    client->setFixedSize(189, 120);
    QPalette palette = client->palette();
    palette.setColor(QPalette::Window, QColor(192, 192, 192));
    client->setPalette(palette);
    client->setAutoFillBackground(true);
    auto* button = new QPushButton(QStringLiteral("  ぽむりこ！"), client);
    button->setGeometry(104, 56, 65, 57);

    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar);
    layout->addWidget(client);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    window.move(222, 215);
    window.show();
    return QApplication::exec();
}
