// Runs every window test class of the shell in one process, as CTest does, or
// one class when its name comes first: `app_window_test MainFormTest -v2`
// passes the rest of the line on to Qt Test.
#include "tests/app/window_tests.h"

#include <QApplication>

#include <cstring>
#include <iterator>
#include <vector>

namespace {

struct TestClass {
    const char* name;
    int (*run)(int argc, char** argv);
};

constexpr TestClass kClasses[] = {
    {"MainFormTest", RunMainFormTest},
    {"AboutBoxTest", RunAboutBoxTest},
    {"SceneWindowTest", RunSceneWindowTest},
    {"RankingWindowTest", RunRankingWindowTest},
};

}  // namespace

int main(int argc, char** argv) {
    // The application outlives every class, as the program's own does.
    QApplication application(argc, argv);
    // As QTEST_MAIN sets it, so that fonts measure alike on every screen.
    application.setAttribute(Qt::AA_Use96Dpi, true);
    if (argc > 1) {
        for (const TestClass& test : kClasses) {
            if (std::strcmp(argv[1], test.name) != 0) continue;
            std::vector<char*> args{argv[0]};
            args.insert(args.end(), argv + 2, argv + argc);
            return test.run(static_cast<int>(args.size()), args.data());
        }
    }
    int failures = 0;
    for (const TestClass& test : kClasses) failures += test.run(argc, argv);
    return failures;
}
