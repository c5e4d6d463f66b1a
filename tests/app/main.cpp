// Runs the shell's window test classes in one process and one application, as
// the program has one. CTest runs each test function on its own
// (`app_window_test MainFormTest clickCount`); `app_window_test MainFormTest -v2`
// runs one class and passes the rest of the line on to Qt Test.
#include "tests/support/qt_tests.h"

#include <QApplication>

int main(int argc, char** argv) {
    // The application outlives every class, as the program's own does.
    QApplication application(argc, argv);
    // As QTEST_MAIN sets it, so that fonts measure alike on every screen.
    application.setAttribute(Qt::AA_Use96Dpi, true);
    return testsupport::RunQtTests(argc, argv);
}
