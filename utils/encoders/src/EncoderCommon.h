// What the built-in encoders share: the default setting kept in the
// configuration, the dialog hook, and the tags copied at OpenEncoder.
#pragma once

#include <cstdint>
#include <string>

#include "ruvo/common/WideString.h"
#include "ruvo_codec.h"

namespace ruvo::encoders {

// The key "Default" of the section, or def.
int32_t StoredDefault(const char16_t* section, int32_t def);
int32_t RunConfigure(const std::string& encoderName, int32_t setting);
// A text kept for a C caller until the next call on this thread.
const char* Keep(std::string text);

// The tags of OpenEncoder, copied (the host's texts live only for the call).
struct TEncoderTags {
    uint8_t Track = 0;
    WideString Artist, Album, Genre, Year, Title;
};
TEncoderTags CopyTags(const TConverterEntry* tags);

extern const TRuvoCodecRecordW kWavRecord;
extern const TRuvoCodecRecordW kMp3Record;
extern const TRuvoCodecRecordW kOggRecord;
bool OggAvailable();

constexpr const char* kAuthor = "Ruvo Classic";
constexpr const char* kEncoderText = "Ruvo Classic";

}  // namespace ruvo::encoders
