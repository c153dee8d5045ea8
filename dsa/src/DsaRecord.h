// The 8-bit codec record of the video-audio decoder, and the mask rule its
// CanDecode applies before any file is opened.
#pragma once

#include <string_view>

#include "ruvo_codec.h"

namespace ruvo::dsa {

// The file types the decoder claims, "*.ext;" each.
extern const char kMaskList[];
extern const char kDecoderName[];

// The extension of the name (from the last "." after the last "/"), with its
// ASCII letters lower-cased, is one of the mask list.
bool MaskAccepts(std::string_view fileName);

// The record RUVO_QueryEncoder hands out; it lives as long as the module.
const TRuvoCodecRecordA* CodecRecord();

}  // namespace ruvo::dsa
