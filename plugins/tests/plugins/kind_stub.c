/* One export of another maker's plug-in kind, chosen at build time with
 * -DSTUB_NAME=..., so the recognition of every kind can be tested; a second
 * with -DSTUB_NAME2=... gives one library two kinds. */
#include "ruvo_plugin.h"

static int record = 1;

RUVO_PLUGIN_EXPORT void* STUB_NAME(void)
{
    return &record;
}

#ifdef STUB_NAME2
RUVO_PLUGIN_EXPORT void* STUB_NAME2(void)
{
    return &record;
}
#endif
