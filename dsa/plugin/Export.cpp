// The one name ruvo_dsa.so exports.
#include "DsaRecord.h"

RUVO_PLUGIN_EXPORT const TRuvoCodecRecordA* RUVO_QueryEncoder(void)
{
    return ruvo::dsa::CodecRecord();
}
