// One QApplication per test program (offscreen: the test main sets
// QT_QPA_PLATFORM).
#pragma once

#include <QApplication>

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

}  // namespace ruvo::test
