/* One export of another maker's plug-in kind, chosen at build time with
 * -DSTUB_NAME=..., so the recognition of every kind can be tested. */
#include "ruvo_plugin.h"

static int record = 1;

RUVO_PLUGIN_EXPORT void* STUB_NAME(void)
{
    return &record;
}
