// MPEG audio (layers I-III) recognised from its frame headers alone: rate,
// channels and exact length without a decoder. The audio library's MPEG
// streams and the file information reader both use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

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

}  // namespace ruvo::audio
