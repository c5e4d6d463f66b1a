// Runs the form layer's window test classes in one process and one
// application, as the program has one. CTest runs each test function on its
// own (`framework_window_test DialogsTest <function>`).
#include "framework/application.h"
#include "framework/qt/toolkit.h"
#include "tests/support/qt_tests.h"

#include <QApplication>

#include <cstdint>

std::int64_t testNowMs = 100'000;

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // As QTEST_MAIN sets it, so that fonts measure alike on every screen.
    application.setAttribute(Qt::AA_Use96Dpi, true);
    // Asked for its functions, the program starts no more than Qt: the form
    // layer's fonts, made and left for the end, would be reported as a leak
    // by a sanitizer that sees no test run.
    if (testsupport::OnlyLists(argc, argv)) return testsupport::RunQtTests(argc, argv);
    // The form layer's application, on a clock the cases set.
    fw::TApplication forms(argc, argv, fw::qt::NativeToolkit(), [] { return testNowMs; });
    forms.Initialize();
    return testsupport::RunQtTests(argc, argv);
}
