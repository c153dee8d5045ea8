// One open file of the video-audio decoder: FFmpeg demuxes the file, decodes
// its primary audio stream and converts it to interleaved 16-bit PCM at the
// stream's own rate and channel count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

namespace ruvo::dsa {

class TDSIn {
public:
    TDSIn();
    ~TDSIn();
    TDSIn(const TDSIn&) = delete;
    TDSIn& operator=(const TDSIn&) = delete;

    // Opens the file (a path, never a URL or a protocol) and its best audio
    // stream; false when it has none that FFmpeg can decode.
    bool Open(const std::string& fileName);

    // Fills the buffer with up to maxBytes of PCM, ending on a frame boundary
    // where maxBytes allows (less than a frame gives part of one). Less than
    // asked only at the end of the stream; 0 once it is over.
    size_t ReadBlock(uint8_t* buffer, size_t maxBytes);
    // True once everything has been delivered.
    bool Finished() const { return ended_ && pendingAt_ == pending_.size(); }
    // 0..100: the share of the duration delivered so far (0 when unknown).
    uint8_t Progress() const;

    int32_t Rate = 0;
    int32_t Bits = 16;
    int32_t Channels = 0;
    int64_t DurationMs = 0;  // 0 when the file does not say

private:
    void Fill(size_t want);
    bool Convert(const AVFrame* frame);
    void Flush();
    void Append(const uint8_t* const* input, int inCount);

    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    SwrContext* swr_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    int stream_ = -1;
    // The input side swr_ was set up for, to notice a change mid-stream.
    int swrFormat_ = -1, swrRate_ = 0, swrChannels_ = 0;
    bool draining_ = false, ended_ = false;
    int decodeErrors_ = 0;
    // Decoded PCM not yet delivered: a frame can be larger than a block.
    std::vector<uint8_t> pending_;
    size_t pendingAt_ = 0;
    uint64_t deliveredBytes_ = 0;
};

}  // namespace ruvo::dsa
