/* A library whose constructor writes the file named by RUVO_TEST_MARKER:
 * probing its kinds must not create it, loading it does. It exports both
 * the add-on and the Winamp general-purpose entries, so the host takes it as
 * an add-on only. */
#include <stdio.h>
#include <stdlib.h>

#include "ruvo_plugin.h"

__attribute__((constructor)) static void WriteMarker(void)
{
    const char* path = getenv("RUVO_TEST_MARKER");
    if (!path || !*path) return;
    FILE* f = fopen(path, "w");
    if (f) {
        fputs("constructed\n", f);
        fclose(f);
    }
}

static int addon_record = 1, general_record = 2;
RUVO_PLUGIN_EXPORT void* RUVO_QueryAddon(void)
{
    return &addon_record;
}
RUVO_PLUGIN_EXPORT void* winampGetGeneralPurposePlugin(void)
{
    return &general_record;
}
