// One QApplication per test program (offscreen: the test main sets
// QT_QPA_PLATFORM).
#pragma once

#include <QApplication>
#include <QTest>

namespace ruvo::test {

inline QApplication& App()
{
    static int argc = 1;
    static char name[] = "ruvo_utils_gui_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: it must outlive every static of the test program.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Runs the event loop until the condition holds; false after the time-out.
template <class Condition>
bool WaitFor(Condition condition, int timeoutMs = 10000)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

}  // namespace ruvo::test
