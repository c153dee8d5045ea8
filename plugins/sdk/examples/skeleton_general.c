/* A skeleton Winamp 2 general-purpose plug-in for the player's emulation:
 * it follows track changes by subclassing the main window and reads the
 * volume through WM_USER 122. Build (the window functions are resolved by
 * the player when it loads the plug-in):
 *   cc -std=c11 -shared -fPIC -fvisibility=hidden -I<sdk> skeleton_general.c -o Plugins/skeleton_general.so
 */
#include "winamp/ruvo_winamp.h"

#define EXPORT __attribute__((visibility("default")))

static WNDPROC g_previous;
static int g_tracks;

static LRESULT Proc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER && lParam == 3003) g_tracks++; /* a new track started */
    return CallWindowProc(g_previous, window, message, wParam, lParam);
}

static int Init(void);
static void Quit(void);

static winampGeneralPurposePlugin g_plugin = {GPPHDR_VER, "Skeleton General Plug-in", Init, 0, Quit, 0, 0};

static int Init(void)
{
    g_previous = (WNDPROC)SetWindowLongPtr(g_plugin.hwndParent, GWLP_WNDPROC, (intptr_t)Proc);
    /* The volume, 0..255, without changing it. */
    (void)SendMessage(g_plugin.hwndParent, WM_USER, (WPARAM)-666, 122);
    return 0;
}

static void Quit(void)
{
    /* Put the procedure back: until then the player keeps the library loaded. */
    SetWindowLongPtr(g_plugin.hwndParent, GWLP_WNDPROC, (intptr_t)g_previous);
}

EXPORT winampGeneralPurposePlugin* winampGetGeneralPurposePlugin(void)
{
    return &g_plugin;
}
