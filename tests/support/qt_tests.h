#pragma once
// Qt Test classes that put themselves on a list when they are linked in, so
// that a program runs every class of its own without a hand-kept list, and
// CTest finds each test function by asking the program (cmake/qt_tests.cmake):
//
//   program                          every class, one after another
//   program --classes                prints the classes' names, one a line
//   program <class> [Qt Test arguments...]   one class: -functions, a function's name, -v2...
//
// A test file ends with POMURIKO_QT_TEST(ClassName); main() makes the
// application the program needs and returns testsupport::RunQtTests(argc, argv).
// A program of one class ends with POMURIKO_QT_TEST_MAIN(ClassName) instead.
#include <QApplication>
#include <QObject>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace testsupport {

struct QtTestClass {
    const char* Name;
    std::function<std::unique_ptr<QObject>()> Make;
};

inline std::vector<QtTestClass>& QtTestClasses() {
    static std::vector<QtTestClass> classes;
    return classes;
}

template <class Test>
bool RegisterQtTest(const char* name) {
    QtTestClasses().push_back({name, [] { return std::make_unique<Test>(); }});
    return true;
}

// Whether the program is only asked what it holds (--classes, -functions),
// which needs no more of the application than Qt's own.
inline bool OnlyLists(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--classes") == 0 || std::strcmp(argv[i], "-functions") == 0) return true;
    }
    return false;
}

// Runs one test object. Qt Test ends the process itself once it has listed
// the functions (-functions), without coming back here: the object is held
// where the process's end destroys it, so the folders its fixtures made go
// with it. Otherwise it is gone before the caller's application.
inline int RunQtTest(const std::function<std::unique_ptr<QObject>()>& make, int argc, char** argv) {
    static std::unique_ptr<QObject> object;
    object = make();
    const int failures = QTest::qExec(object.get(), argc, argv);
    object.reset();
    return failures;
}

inline int RunQtTests(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--classes") == 0) {
        for (const QtTestClass& test : QtTestClasses()) std::printf("%s\n", test.Name);
        return 0;
    }
    if (argc > 1) {
        for (const QtTestClass& test : QtTestClasses()) {
            if (std::strcmp(argv[1], test.Name) != 0) continue;
            std::vector<char*> args{argv[0]};
            args.insert(args.end(), argv + 2, argv + argc);
            return RunQtTest(test.Make, static_cast<int>(args.size()), args.data());
        }
    }
    // Each class is made when its turn comes and gone before the next, as
    // when each ran in a program of its own.
    int failures = 0;
    for (const QtTestClass& test : QtTestClasses()) {
        failures += RunQtTest(test.Make, argc, argv);
    }
    return failures;
}

}  // namespace testsupport

#define POMURIKO_QT_TEST(Class) \
    [[maybe_unused]] static const bool Class##Registered = testsupport::RegisterQtTest<Class>(#Class)

// The main() of a program of one Qt Test class, as QTEST_MAIN makes it, with
// the object run by RunQtTest.
#define POMURIKO_QT_TEST_MAIN(Class)                                                             \
    int main(int argc, char** argv) {                                                            \
        QApplication application(argc, argv);                                                   \
        application.setAttribute(Qt::AA_Use96Dpi, true);                                         \
        return testsupport::RunQtTest([] { return std::make_unique<Class>(); }, argc, argv);     \
    }
