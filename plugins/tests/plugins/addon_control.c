/* A player add-on for the tests, built from the SDK headers only. It counts
 * status events, answers event 7 for "*.fake" files with its own title, adds
 * a menu item that removes itself when clicked, and on request reads the
 * playlists and adds files. Its first status callback unregisters itself and
 * registers a second one during the raise. */
#include <string.h>

#include "ruvo_addon.h"

static IAddonControl* g_ctl;
static int g_first, g_second, g_clicks, g_display;
static RUVO_HANDLE g_item;
static char g_names[256];
static char g_title[64];

static void Second(uintptr_t user, int32_t event)
{
    (void)user;
    (void)event;
    g_second++;
}

static void First(uintptr_t user, int32_t event)
{
    (void)user;
    g_first++;
    g_ctl->lpVtbl->UnregisterEvent(g_ctl, event, (void*)First);
    g_ctl->lpVtbl->RegisterEvent(g_ctl, event, (void*)Second, 0);
}

static int32_t FileInfo(uintptr_t user, int32_t event, TRuvoFileInfoRecord* info)
{
    (void)user;
    (void)event;
    /* The name ends in ".fake"? FileName is UTF-16 at an odd offset. */
    const unsigned char* p = (const unsigned char*)info->FileName;
    size_t n = 0;
    while (n < 256 && (p[2 * n] || p[2 * n + 1])) n++;
    static const char ext[] = ".fake";
    if (n < 5) return 0;
    for (size_t i = 0; i < 5; i++)
        if (p[2 * (n - 5 + i)] != (unsigned char)ext[i] || p[2 * (n - 5 + i) + 1]) return 0;
    static const RUVO_WCHAR title[] = {'A', 'd', 'd', '-', 'o', 'n', ' ', 'T', 'i', 't', 'l', 'e', 0};
    RuvoSetInfoText(info->Title, 32, title);
    uint32_t duration = 61000;
    memcpy(&info->Duration, &duration, sizeof duration);
    return 1;
}

static void Display(uintptr_t user, int32_t event, const TRuvoFileInfoRecord* info)
{
    (void)user;
    (void)event;
    const unsigned char* p = (const unsigned char*)info->Title;
    size_t i = 0;
    for (; i < 32 && i + 1 < sizeof g_title && (p[2 * i] || p[2 * i + 1]); i++) g_title[i] = (char)p[2 * i];
    g_title[i] = 0;
    g_display++;
}

static void Clicked(uintptr_t user, RUVO_HANDLE item)
{
    (void)user;
    g_clicks++;
    g_ctl->lpVtbl->RemoveMenuItem(g_ctl, item);
}

static const char* Name(void)
{
    return "Control Test Add-on";
}
static const char* Description(void)
{
    return "drives the player through the control interface";
}

static void Init(IAddonControl* control)
{
    g_ctl = control;
    control->lpVtbl->RegisterEvent(control, RUVO_EVENT_STATUS, (void*)First, 7);
    control->lpVtbl->RegisterEvent(control, RUVO_EVENT_FILEINFO, (void*)FileInfo, 0);
    control->lpVtbl->RegisterEvent(control, RUVO_EVENT_DISPLAY, (void*)Display, 0);
    static const RUVO_WCHAR caption[] = {'T', 'e', 's', 't', ' ', 'I', 't', 'e', 'm', 0};
    TAddonMenuItem item = {0, 0, 0, 1, Clicked, 0, caption, 42};
    g_item = control->lpVtbl->AddMenuItem(control, RUVO_MENU_MAIN_AFTER_OPEN_FOLDER, &item);
}

static void Quit(void)
{
    g_ctl = NULL;
}

static TAddonHeader g_header = {NULL, NULL, Name, Description, Init, NULL, Quit};

RUVO_PLUGIN_EXPORT TAddonHeader* RUVO_QueryAddon(void)
{
    return &g_header;
}

/* For the tests. */
RUVO_PLUGIN_EXPORT void TestAddonCounts(int* first, int* second, int* clicks, int* display)
{
    *first = g_first;
    *second = g_second;
    *clicks = g_clicks;
    *display = g_display;
}

RUVO_PLUGIN_EXPORT RUVO_HANDLE TestAddonMenuItem(void)
{
    return g_item;
}

RUVO_PLUGIN_EXPORT const char* TestAddonDisplayedTitle(void)
{
    return g_title;
}

/* "name:count;" for every playlist. */
RUVO_PLUGIN_EXPORT const char* TestAddonPlaylists(void)
{
    g_names[0] = 0;
    const int32_t n = g_ctl->lpVtbl->PlaylistCount(g_ctl);
    for (int32_t i = 0; i < n; i++) {
        TAddonPlaylistInfo info;
        if (!g_ctl->lpVtbl->GetPlaylistInfo(g_ctl, i, &info)) return "error";
        size_t len = strlen(g_names);
        if (len + strlen(info.Name) + 16 >= sizeof g_names) break;
        strcat(g_names, info.Name);
        len = strlen(g_names);
        g_names[len] = ':';
        g_names[len + 1] = (char)('0' + info.Count % 10);
        g_names[len + 2] = ';';
        g_names[len + 3] = 0;
    }
    return g_names;
}

/* Adds two files to the active playlist; the second with a record. */
RUVO_PLUGIN_EXPORT int TestAddonAddFiles(void)
{
    IFileList* list = NULL;
    if (!g_ctl->lpVtbl->NewFileList(g_ctl, &list) || !list) return 0;
    static const RUVO_WCHAR a[] = {'/', 'm', '/', 'a', '.', 'm', 'p', '3', 0};
    static const RUVO_WCHAR b[] = {'/', 'm', '/', 'b', '.', 'o', 'g', 'g', 0};
    static const RUVO_WCHAR artist[] = {'B', 'a', 'n', 'd', 0};
    list->lpVtbl->AddItem(list, a, NULL);
    TRuvoFileInfoRecord info;
    memset(&info, 0, sizeof info);
    info.Size = RUVO_FILEINFO_SIZE;
    RuvoSetInfoText(info.Artist, 32, artist);
    list->lpVtbl->AddItem(list, b, &info);
    const int ok = list->lpVtbl->ItemCount(list) == 2 && g_ctl->lpVtbl->AddFiles(g_ctl, 0, list);
    list->lpVtbl->Release(list);
    return ok;
}
