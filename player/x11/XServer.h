// A private X server for the tests that need a real one (keys, drops,
// window placement): Xvfb picks a free display (-displayfd), started once per
// test program before the application object, stopped at exit.
#pragma once

#include <QApplication>
#include <QRegion>
#include <QString>
#include <string>

namespace ruvo::test {

// Starts Xvfb (when not yet running), points DISPLAY at it, selects xcb and
// creates the one QApplication. Fails the program when no server starts.
QApplication& XApp();
// The display number, ":N".
const std::string& XDisplay();
// Runs xdotool with the arguments; its exit status.
int XDoTool(const std::string& args, std::string* out = nullptr);

// The bounding shape of a window as the X server has it.
QRegion XShape(unsigned long window);

}  // namespace ruvo::test
