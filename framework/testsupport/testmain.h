#pragma once

#include <QtTest>

// The test classes of one folder share one program. Each class registers
// itself under the name of its source file ("tst_designfile"); the program
// runs the class its first argument names, with the rest of the arguments
// going to Qt Test as usual:
//
//   tests_core_items tst_designfile -v2 readsBack
//
// TRV_TEST_MAIN and TRV_TEST_GUILESS_MAIN stand where QTEST_MAIN and
// QTEST_GUILESS_MAIN would, and set up the application the same way.
namespace TestSupport {

using TestRunner = int (*)(int argc, char* argv[]);

// Registers run under the base name of sourceFile; returns true so that the
// call can initialise a static.
bool registerTest(const char* sourceFile, TestRunner run);

// The name the running test class was started under ("tst_designfile").
QString currentTestName();

// The arguments that start the running test class again in a child process:
// its name, followed by extra.
QStringList selfArguments(const QStringList& extra = QStringList());

} // namespace TestSupport

#define TRV_TEST_MAIN_WRAPPER(TestObject, ...)                                                    \
    static int trvRunTest_##TestObject(int argc, char* argv[])                                    \
    {                                                                                             \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                        \
        __VA_ARGS__                                                                               \
        TestObject tc;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                \
        return QTest::qExec(&tc, argc, argv);                                                     \
    }                                                                                             \
    [[maybe_unused]] static const bool trvTestRegistered_##TestObject =                           \
        TestSupport::registerTest(__FILE__, trvRunTest_##TestObject);

#define TRV_TEST_MAIN(TestObject) TRV_TEST_MAIN_WRAPPER(TestObject, QTEST_MAIN_SETUP())
#define TRV_TEST_GUILESS_MAIN(TestObject)                                                         \
    TRV_TEST_MAIN_WRAPPER(TestObject, QTEST_QAPP_SETUP(QCoreApplication))

// A test with a main of its own registers it this way.
#define TRV_TEST_RUNNER(function)                                                                 \
    [[maybe_unused]] static const bool trvTestRegistered_##function =                             \
        TestSupport::registerTest(__FILE__, function);
