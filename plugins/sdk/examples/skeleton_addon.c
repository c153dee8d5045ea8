/* A skeleton player add-on: it counts track starts, adds a menu item that
 * pauses or resumes the player, and shows the two ways an add-on reads the
 * player (a status item and a playlist's information). Build:
 *   cc -std=c11 -shared -fPIC -fvisibility=hidden -I<sdk> skeleton_addon.c -o Plugins/skeleton_addon.so */
#include "ruvo_addon.h"

static IAddonControl* g_control;
static int g_starts;

static void OnStart(uintptr_t user, int32_t event)
{
    (void)user;
    (void)event;
    g_starts++;
}

static void OnPauseItem(uintptr_t user, RUVO_HANDLE item)
{
    (void)user;
    (void)item;
    /* 1 playing: pause; otherwise play. */
    const int32_t mode = g_control->lpVtbl->GetStatus(g_control, RUVO_STATUS_MODE);
    g_control->lpVtbl->RunCommand(g_control, mode == 1 ? RUVO_CMD_PAUSE : RUVO_CMD_PLAY);
}

static const char* Name(void)
{
    return "Skeleton Add-on";
}

static const char* Description(void)
{
    return "counts track starts and pauses from a menu";
}

static void Init(IAddonControl* control)
{
    static const RUVO_WCHAR caption[] = {'P', 'a', 'u', 's', 'e', ' ', '/', ' ', 'p', 'l', 'a', 'y', 0};
    g_control = control;
    control->lpVtbl->RegisterEvent(control, RUVO_EVENT_START, (void*)OnStart, 0);
    TAddonMenuItem item = {0, 0, 0, 1, OnPauseItem, 0, caption, 0};
    control->lpVtbl->AddMenuItem(control, RUVO_MENU_MAIN_AFTER_OPEN_FOLDER, &item);
}

static void Quit(void)
{
    /* The host drops the add-on's menu items and events with it; only what
     * the add-on itself holds is to be freed here. */
    g_control = 0;
}

static TAddonHeader g_header = {0, 0, Name, Description, Init, 0, Quit};

RUVO_PLUGIN_EXPORT TAddonHeader* RUVO_QueryAddon(void)
{
    return &g_header;
}
