/*
 * Gives a test program its own Xvfb server and the helpers that talk to it. XApp() has to be
 * called first: it starts the server, sets the environment and only then creates the application,
 * while the helpers rely on the display name stored on the way.
 */
#include "XServer.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "ruvo/platform/QtHooks.h"
#include "ruvo/server_process.h"
#include "ruvo/testsupport.h"

// Last: Xlib defines names (Status, None) the project's headers use.
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

namespace ruvo::test {

namespace {

std::unique_ptr<ServerProcess> g_xvfb;
std::string g_display;

// Registered with atexit after g_xvfb was constructed, so it runs before that object's own
// destructor.
void StopServer()
{
    g_xvfb.reset();
}

void StartServer()
{
    g_xvfb = std::make_unique<ServerProcess>(std::vector<std::string>{
        "Xvfb", "-displayfd", "{fd}", "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
    if (!g_xvfb->Running()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        std::exit(2);
    }
    // Xvfb reports the number of the display it picked, so a report of 5 becomes ":5".
    g_display = ":" + g_xvfb->Report();
    // Qt reads these variables while the application object is constructed, so they must be set
    // before that.
    setenv("DISPLAY", g_display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    unsetenv("WAYLAND_DISPLAY");
    std::atexit(StopServer);
}

}  // namespace

QApplication& XApp()
{
    // QApplication keeps references to argc and argv for its whole life, so they cannot be
    // ordinary locals.
    static int argc = 1;
    static char name[] = "ruvo_player_x11_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        StartServer();
        auto* a = new QApplication(argc, argv);
        InstallQtPosting();
        return a;
    }();
    return *app;
}

const std::string& XDisplay()
{
    return g_display;
}

int XDoTool(const std::string& args, std::string* out)
{
    return Run("DISPLAY=" + g_display + " xdotool " + args, out);
}

QRegion XShape(unsigned long window)
{
    QRegion shape;
    // A connection of its own, apart from Qt's. If it cannot be opened, the result is an empty
    // region.
    Display* display = XOpenDisplay(g_display.c_str());
    if (!display) return shape;
    int count = 0, ordering = 0;
    XRectangle* rects =
        XShapeGetRectangles(display, static_cast<Window>(window), ShapeBounding, &count, &ordering);
    for (int i = 0; i < count; ++i) shape += QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    if (rects) XFree(rects);
    XCloseDisplay(display);
    return shape;
}

}  // namespace ruvo::test
