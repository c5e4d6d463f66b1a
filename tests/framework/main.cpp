// Runs the form layer's window test classes in one process and one
// application, as the program has one.
#include <QApplication>

int RunDialogsTest(int argc, char** argv);
int RunButtonsTest(int argc, char** argv);

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // As QTEST_MAIN sets it, so that fonts measure alike on every screen.
    application.setAttribute(Qt::AA_Use96Dpi, true);
    return RunDialogsTest(argc, argv) + RunButtonsTest(argc, argv);
}
