// MPEG audio (layers I-III) recognised from its frame headers, so that a
// decode-only stream knows its rate, channels and exact length without
// probing the file or opening a decoder.
#pragma once

#include <cstdint>
#include <functional>

#include "FileSource.h"
#include "Source.h"

namespace ruvo::audio {

struct MpegFacts {
    int rate = 0;
    int channels = 0;
    int layer = 0;            // 1, 2 or 3
    int64_t frames = 0;       // PCM frames the decoder gives (delay and padding removed)
    int64_t audioFrames = 0;  // MPEG frames counted or taken from the info header
    int64_t firstFrame = 0;   // offset of the first frame header
    bool infoHeader = false;  // frame count from a Xing/Info or VBRI header
    bool cut = false;         // the header counts more bytes than the file has
};

// Reads up to n bytes at pos; returns the bytes read (0 at the end).
using MpegReadAt = std::function<size_t(uint64_t pos, uint8_t* buf, size_t n)>;

// Recognises MPEG audio whose first frame lies at the start (after an ID3v2
// tag): the frame and the two after it must chain. The length comes from a
// Xing/Info header (less the LAME encoder delay and padding, which the
// decoder drops) or a VBRI header, else from a scan of the frame headers to
// the end. False when the bytes are not MPEG audio.
bool ScanMpegAudio(uint64_t size, const MpegReadAt& readAt, MpegFacts& facts);

// A source for MPEG audio that opens FFmpeg only when audio is first read;
// null (error untouched) when the input is not MPEG audio.
SourcePtr OpenMpegSource(const SourceInput& input);

// The FFmpeg source itself (FileSource.cpp), without the MPEG shortcut.
SourcePtr OpenFfmpegSource(const SourceInput& input, bool prescan, int& error);

}  // namespace ruvo::audio
