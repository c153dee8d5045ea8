/* A plug-in that offers kinds but gives no records: every query returns
 * null. The hosts must refuse it and go on. */
#include "ruvo_codec.h"
#include "ruvo_player.h"

RUVO_PLUGIN_EXPORT const TRuvoPlayerRecord* RUVO_QueryPlayer(void)
{
    return 0;
}
RUVO_PLUGIN_EXPORT const TRuvoCodecRecordA* RUVO_QueryEncoder(void)
{
    return 0;
}
