// FFmpeg over a read callback that cannot seek, for internet streams: the
// first audio stream decoded to interleaved float at its own rate.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ruvo/audio/bass.h"

namespace ruvo::audio {

class FfmpegStream;

class StreamDecoder {
public:
    using ReadFn = std::function<int(uint8_t*, int)>;  // bytes, 0 at the end, <0 an error

    StreamDecoder();
    ~StreamDecoder();

    // Probes and opens; a BASS error code (BASS_ERROR_FILEFORM,
    // BASS_ERROR_CODEC, BASS_ERROR_MEM). The name is only a probing hint.
    int Open(ReadFn read, const std::string& nameHint);
    int Rate() const;
    int Channels() const;
    DWORD Type() const;  // BASS_CTYPE_...
    // Appends the samples of the next frames; false at the end.
    bool Decode(std::vector<float>& out);
    // The stream's comments as "KEY=value" texts, each NUL-ended, then an
    // empty one; empty when none.
    std::string Comments() const;
    // True once after new comments arrived (a chained Ogg stream).
    bool TakeMetadataChange();

private:
    std::unique_ptr<FfmpegStream> impl_;
};

}  // namespace ruvo::audio
