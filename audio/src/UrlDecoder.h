// FFmpeg over a read callback, for internet streams: the first audio stream
// decoded to interleaved float at its own rate. With a seek callback (a file
// of known size on a server that takes ranges) it has a length and seeks.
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
    // AVIO's seek: an offset and SEEK_SET/SEEK_CUR/SEEK_END or AVSEEK_SIZE;
    // the new offset (or the size), <0 an error.
    using SeekFn = std::function<int64_t(int64_t, int)>;
    static constexpr int kSeekSize = 0x10000;  // AVSEEK_SIZE: asks for the size

    StreamDecoder();
    ~StreamDecoder();

    // Probes and opens; a BASS error code (BASS_ERROR_FILEFORM,
    // BASS_ERROR_CODEC, BASS_ERROR_MEM). The name is only a probing hint;
    // a content type the server sent that names a container (audio/mpeg,
    // audio/aac, application/ogg, ...) is opened as that without probing.
    int Open(ReadFn read, const std::string& nameHint, SeekFn seek = {}, const std::string& contentType = {});
    int Rate() const;
    int Channels() const;
    DWORD Type() const;            // BASS_CTYPE_...
    int64_t LengthFrames() const;  // -1 when unknown or not seekable
    long BitRateKbps() const;      // what the stream says, 0 when it does not
    // To the frame (the audio before it decoded and dropped); false when the
    // input cannot seek.
    bool SeekFrame(int64_t frame);
    // Appends the samples of the next frames; false at the end.
    bool Decode(std::vector<float>& out);
    // The stream's comments as "KEY=value" texts, each NUL-ended, then an
    // empty one; empty when none. Those of the logical stream read last.
    std::string Comments() const;
    // True once after new comments arrived (the next logical stream of a
    // chained Ogg stream); Comments() are then the new ones alone.
    bool TakeMetadataChange();

private:
    std::unique_ptr<FfmpegStream> impl_;
};

}  // namespace ruvo::audio
