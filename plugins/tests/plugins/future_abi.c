/* A plug-in built for an interface newer than the host's: refused before its
 * query function is called (which would fail the test if it were). */
#include <stdlib.h>

#include "ruvo_player.h"

RUVO_PLUGIN_EXPORT uint32_t RUVO_PluginAbiVersion(void)
{
    return RUVO_PLUGIN_ABI_VERSION + 1;
}

RUVO_PLUGIN_EXPORT const TRuvoPlayerRecord* RUVO_QueryPlayer(void)
{
    abort();
}
