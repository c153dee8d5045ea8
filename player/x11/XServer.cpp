#include "XServer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "ruvo/platform/QtHooks.h"
#include "ruvo/testsupport.h"

// Last: Xlib defines names (Status, None) the project's headers use.
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

namespace ruvo::test {

namespace {

pid_t g_xvfb = 0;
std::string g_display;

void StopServer()
{
    if (g_xvfb > 0) {
        kill(g_xvfb, SIGTERM);
        waitpid(g_xvfb, nullptr, 0);
        g_xvfb = 0;
    }
}

void StartServer()
{
    int fds[2];
    if (pipe(fds) != 0) std::abort();
    g_xvfb = fork();
    if (g_xvfb == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 2);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        std::exit(2);
    }
    g_display = ":" + number;
    setenv("DISPLAY", g_display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    unsetenv("WAYLAND_DISPLAY");
    std::atexit(StopServer);
}

}  // namespace

QApplication& XApp()
{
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
