// The facts and common tags of one audio file, as the file information
// readers fill them and the playlist entries keep them.
#pragma once

#include <cstdint>

#include "ruvo/common/WideString.h"

namespace ruvo {

// The run from Channels to FileSize is copied into playlist entries as one
// block, so its order and widths are fixed and it has no gaps.
#pragma pack(push, 1)
struct TFullInfoNumbers {
    uint8_t Channels = 0;
    uint8_t Rating = 0;       // 0 from the readers; playlist entries keep 0..5 here
    uint32_t Bitrate = 0;     // kbit/s
    uint32_t Duration = 0;    // ms
    uint32_t SampleRate = 0;  // Hz
    int32_t Track = 0;        // 0 = none
    int64_t FileSize = 0;     // bytes
};
#pragma pack(pop)
static_assert(sizeof(TFullInfoNumbers) == 26, "the numeric run is copied as one 26-byte block");

struct TFullInfo {
    int64_t DataSize = 0;  // decoded bytes: duration x rate x channels x bytes per sample
    WideString FileName;
    WideString Artist;
    WideString Album;
    WideString Genre;
    WideString Year;
    WideString Title;
    WideString Comment;
    WideString Encoder;  // the FLAC reader's "ENCODER" comment
    TFullInfoNumbers Numbers;
};

}  // namespace ruvo
