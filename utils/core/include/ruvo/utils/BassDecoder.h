// The built-in decoder codec "BASS Decoding System": the audio library's own
// formats and modules, plus whatever the loaded input plug-ins decode, as a
// codec record of the UTF-16 layout.
#pragma once

#include "ruvo_codec.h"

namespace ruvo {

class TRuvoPluginManager;

// The record, answering for that registry's input plug-ins (one registry per
// process: the record's entries are plain functions). Null forgets it.
const TRuvoCodecRecordW* BassDecoderRecord(TRuvoPluginManager* manager);

// The formats the audio library opens itself, "*.ext;" each.
inline constexpr const char* kBassDecoderMasks =
    "*.wav;*.mp3;*.mp2;*.mp1;*.ogg;*.umx;*.mod;*.mo3;*.it;*.s3m;*.mtm;*.xm;*.aiff;*.aif;*.wma;";

}  // namespace ruvo
