// MPEG audio (layers I-III) recognised from its frame headers, so that a
// decode-only stream knows its rate, channels and exact length without
// probing the file or opening a decoder.
#pragma once

#include <cstdint>
#include <functional>

#include "FileSource.h"
#include "ruvo/audio/MpegFacts.h"
#include "Source.h"

namespace ruvo::audio {

// A source for MPEG audio that opens FFmpeg only when audio is first read;
// null (error untouched) when the input is not MPEG audio.
SourcePtr OpenMpegSource(const SourceInput& input);

// The FFmpeg source itself (FileSource.cpp), without the MPEG shortcut.
SourcePtr OpenFfmpegSource(const SourceInput& input, bool prescan, int& error);

}  // namespace ruvo::audio
