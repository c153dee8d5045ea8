/* A Winamp general-purpose plug-in for the tests, built from the SDK headers
 * only: it sends the main window's messages through SendMessage, subclasses
 * the window to see the player's notices, and finds it by class. */
#include <string.h>

#include "winamp/ruvo_winamp.h"

#define EXPORT __attribute__((visibility("default")))

static winampGeneralPurposePlugin g_plugin;
static WNDPROC g_previous;
static int g_inits, g_quits, g_titleNotices, g_trackNotices;

static LRESULT Subclass(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER && lParam == 603 && wParam == 0) g_titleNotices++;
    if (message == WM_USER && lParam == 3003) g_trackNotices++;
    return CallWindowProc(g_previous, window, message, wParam, lParam);
}

static int Init(void)
{
    g_inits++;
    return 0;
}

static void Quit(void)
{
    g_quits++;
    if (g_previous) {
        SetWindowLongPtr(g_plugin.hwndParent, GWLP_WNDPROC, (intptr_t)g_previous);
        g_previous = 0;
    }
}

static winampGeneralPurposePlugin g_plugin = {GPPHDR_VER, "General Test Plug-in", Init, 0, Quit, 0, 0};

EXPORT winampGeneralPurposePlugin* winampGetGeneralPurposePlugin(void)
{
    return &g_plugin;
}

/* For the tests. */
EXPORT LRESULT TestGeneralSend(uint32_t message, WPARAM wParam, LPARAM lParam)
{
    return SendMessage(g_plugin.hwndParent, message, wParam, lParam);
}

EXPORT void TestGeneralSubclass(void)
{
    g_previous = (WNDPROC)SetWindowLongPtr(g_plugin.hwndParent, GWLP_WNDPROC, (intptr_t)Subclass);
}

EXPORT void TestGeneralCounts(int* inits, int* quits, int* titles, int* tracks)
{
    *inits = g_inits;
    *quits = g_quits;
    *titles = g_titleNotices;
    *tracks = g_trackNotices;
}

EXPORT int TestGeneralFindsItsWindow(const char* className)
{
    char title[64];
    GetWindowText(g_plugin.hwndParent, title, sizeof title);
    HWND found = FindWindow(className, 0);
    return found != 0 && found == g_plugin.hwndParent;
}

EXPORT void TestGeneralTitle(char* buffer, int size)
{
    GetWindowText(g_plugin.hwndParent, buffer, size);
}
