// The PCM format converter of the capture writers and the encoders: sample
// rate, channel count and sample format, over libswresample. Input that does
// not fill a whole frame, and what the resampler holds back, is carried into
// the next call and given out by Flush at the end, so nothing is lost at the
// edges of blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct SwrContext;

namespace ruvo::audio {

class TWaveProcessor {
public:
    // Bits of 32-bit float samples; 8 is unsigned, 16, 24 (packed) and 32
    // signed integers, all little-endian and interleaved.
    static constexpr int kFloatBits = -32;

    TWaveProcessor() = default;
    ~TWaveProcessor();
    TWaveProcessor(const TWaveProcessor&) = delete;
    TWaveProcessor& operator=(const TWaveProcessor&) = delete;

    // False, changing nothing, when either format is not PCM this converter
    // knows (rate 1000..768000 Hz, 1..8 channels, bits as above). Otherwise
    // active when the formats differ.
    bool Setup(int srcRate, int srcBits, int srcChannels, int dstRate, int dstBits, int dstChannels);
    bool Active() const { return swr_ != nullptr; }

    // Converts count bytes; count becomes the bytes converted. Inactive, the
    // input comes back as it is. The result stays valid until the next call.
    const uint8_t* Convert(const void* buffer, size_t& count);
    // The rest after the last block: what the resampler still holds.
    const uint8_t* Flush(size_t& count);

private:
    const uint8_t* Run(const uint8_t* in, int frames, size_t& count);

    SwrContext* swr_ = nullptr;
    int srcRate_ = 0, srcBits_ = 0, srcChans_ = 0;
    int dstRate_ = 0, dstBits_ = 0, dstChans_ = 0;
    std::vector<uint8_t> carry_, in_, out_, wide_;
};

}  // namespace ruvo::audio
