/*
 * Converts interleaved PCM between sample rates, widths and channel counts through libswresample.
 * Setup comes first and fixes both formats, Convert then takes the sound in pieces of any byte
 * length, and Flush fetches what the resampler still holds at the end. Bytes that do not fill a
 * frame wait in a carry buffer for the next piece. When the two formats are equal there is no
 * resampler, and the input passes through untouched.
 */
#include "ruvo/audio/WaveProcessor.h"

#include "FfmpegDecode.h"

#include <algorithm>
#include <cstring>

namespace ruvo::audio {
namespace {

bool ValidFormat(int rate, int bits, int chans)
{
    const bool knownBits =
        bits == 8 || bits == 16 || bits == 24 || bits == 32 || bits == TWaveProcessor::kFloatBits;
    return knownBits && rate >= 1000 && rate <= 768000 && chans >= 1 && chans <= 8;
}

// Float samples take 4 bytes; kFloatBits marks the kind of sample and is not divided by 8.
int BytesOf(int bits)
{
    return bits == TWaveProcessor::kFloatBits ? 4 : bits / 8;
}

// libswresample has no packed 24-bit format: such samples go through 32-bit.
AVSampleFormat SwrFormat(int bits)
{
    switch (bits) {
        case 8:
            return AV_SAMPLE_FMT_U8;
        case 16:
            return AV_SAMPLE_FMT_S16;
        case TWaveProcessor::kFloatBits:
            return AV_SAMPLE_FMT_FLT;
        default:
            return AV_SAMPLE_FMT_S32;
    }
}

}  // namespace

TWaveProcessor::~TWaveProcessor()
{
    swr_free(&swr_);
}

bool TWaveProcessor::Setup(int srcRate, int srcBits, int srcChannels, int dstRate, int dstBits,
                           int dstChannels)
{
    if (!ValidFormat(srcRate, srcBits, srcChannels) || !ValidFormat(dstRate, dstBits, dstChannels))
        return false;
    // The new resampler is built in a local and replaces the old one only after it has opened, so
    // a refused format leaves the former conversion in force.
    SwrContext* swr = nullptr;
    const bool differ = srcRate != dstRate || srcBits != dstBits || srcChannels != dstChannels;
    if (differ) {
        AVChannelLayout in, out;
        av_channel_layout_default(&in, srcChannels);
        av_channel_layout_default(&out, dstChannels);
        int ok = swr_alloc_set_opts2(&swr, &out, SwrFormat(dstBits), dstRate, &in, SwrFormat(srcBits),
                                     srcRate, 0, nullptr);
        // The matrix must be set before swr_init. With more than two channels on either side,
        // libswresample's own mix applies.
        if (ok >= 0 && srcChannels <= 2 && dstChannels <= 2 && srcChannels != dstChannels) {
            // Mono to stereo copies the channel, stereo to mono takes the
            // mean: no level changes beyond that.
            const double upmix[2] = {1.0, 1.0};
            const double downmix[2] = {0.5, 0.5};
            ok = swr_set_matrix(swr, srcChannels == 1 ? upmix : downmix, srcChannels == 1 ? 1 : 2);
        }
        if (ok < 0 || swr_init(swr) < 0) {
            swr_free(&swr);
            return false;
        }
    }
    swr_free(&swr_);
    swr_ = swr;
    srcRate_ = srcRate, srcBits_ = srcBits, srcChans_ = srcChannels;
    dstRate_ = dstRate, dstBits_ = dstBits, dstChans_ = dstChannels;
    carry_.clear();
    return true;
}

// On entry count is the input's length in bytes, on return the result's. The result is the
// caller's own buffer or one that the next Convert or Flush overwrites. With 16-bit stereo a frame
// is 4 bytes, so 10 bytes convert 2 frames and leave 2 bytes in carry_.
const uint8_t* TWaveProcessor::Convert(const void* buffer, size_t& count)
{
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    if (!swr_) return bytes;
    const size_t frameBytes = static_cast<size_t>(BytesOf(srcBits_) * srcChans_);
    carry_.insert(carry_.end(), bytes, bytes + count);
    const size_t frames = carry_.size() / frameBytes;
    // Packed 24-bit goes in as the top three bytes of 32-bit samples.
    const uint8_t* in = carry_.data();
    if (srcBits_ == 24) {
        wide_.resize(frames * srcChans_ * 4);
        for (size_t i = 0; i < frames * srcChans_; ++i) {
            // The zero becomes the lowest byte in little-endian order: 01 02 03 turns into 00 01
            // 02 03, the same value times 256.
            wide_[4 * i] = 0;
            std::memcpy(&wide_[4 * i + 1], &carry_[3 * i], 3);
        }
        in = wide_.data();
    }
    const uint8_t* result = Run(in, static_cast<int>(frames), count);
    carry_.erase(carry_.begin(), carry_.begin() + static_cast<long>(frames * frameBytes));
    return result;
}

const uint8_t* TWaveProcessor::Flush(size_t& count)
{
    count = 0;
    if (!swr_) return nullptr;
    carry_.clear();  // a partial frame at the very end is no sound
    return Run(nullptr, 0, count);
}

const uint8_t* TWaveProcessor::Run(const uint8_t* in, int frames, size_t& count)
{
    // A flush gets room for what the filter holds, which the estimate misses
    // for short inputs.
    const int cap = std::max(swr_get_out_samples(swr_, frames), 0) + (in ? 0 : 4096);
    // 24-bit output leaves the resampler as 32-bit samples, so the buffer needs 4 bytes for each
    // until they are packed below.
    const int outBytes = dstBits_ == 24 ? 4 : BytesOf(dstBits_);
    out_.resize(static_cast<size_t>(std::max(cap, 0)) * dstChans_ * outBytes);
    uint8_t* out = out_.data();
    const int got = cap > 0 ? swr_convert(swr_, &out, cap, in ? &in : nullptr, frames) : 0;
    const size_t samples = got > 0 ? static_cast<size_t>(got) * dstChans_ : 0;
    // Packs in place by dropping each lowest byte. Going upwards never overwrites a sample not yet
    // read, but the first one moves from bytes 1-3 to 0-2, an overlap that needs memmove.
    if (dstBits_ == 24)
        for (size_t i = 0; i < samples; ++i) std::memmove(&out_[3 * i], &out_[4 * i + 1], 3);
    count = samples * static_cast<size_t>(BytesOf(dstBits_));
    return out_.data();
}

}  // namespace ruvo::audio
