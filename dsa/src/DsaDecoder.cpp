#include "DsaDecoder.h"

#include <algorithm>
#include <cstring>
#include <limits>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace ruvo::dsa {

namespace {

// Delivered bytes are dropped from the front of the carry-over buffer once
// this many have piled up, so it does not grow with the file.
constexpr size_t kCompactAt = 256 * 1024;
// Decoding errors in a row after which the stream counts as ended.
constexpr int kMaxDecodeErrors = 100;

}  // namespace

TDSIn::TDSIn() = default;

TDSIn::~TDSIn()
{
    swr_free(&swr_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
}

bool TDSIn::Open(const std::string& fileName)
{
    if (format_ || fileName.empty()) return false;
    // The "file:" prefix and the whitelist keep a name such as "http:x.avi"
    // or a playlist inside the file from reaching anything but local files.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const std::string url = "file:" + fileName;
    const int opened = avformat_open_input(&format_, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) return false;
    if (avformat_find_stream_info(format_, nullptr) < 0) return false;

    const AVCodec* decoder = nullptr;
    stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (stream_ < 0 || !decoder) return false;
    const AVStream* stream = format_->streams[stream_];
    codec_ = avcodec_alloc_context3(decoder);
    if (!codec_ || avcodec_parameters_to_context(codec_, stream->codecpar) < 0) return false;
    codec_->pkt_timebase = stream->time_base;
    if (avcodec_open2(codec_, decoder, nullptr) < 0) return false;
    if (codec_->sample_rate <= 0 || codec_->ch_layout.nb_channels <= 0) return false;
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (!packet_ || !frame_) return false;

    Rate = codec_->sample_rate;
    Channels = codec_->ch_layout.nb_channels;
    Bits = 16;
    // The audio stream's own duration first: the container's may include a
    // longer video track.
    int64_t us = 0;
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        us = av_rescale_q(stream->duration, stream->time_base, AVRational{1, AV_TIME_BASE});
    else if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0)
        us = format_->duration;
    DurationMs = std::min<int64_t>(us / 1000, std::numeric_limits<int32_t>::max());
    return true;
}

size_t TDSIn::ReadBlock(uint8_t* buffer, size_t maxBytes)
{
    if (!format_ || Channels <= 0) return 0;
    const size_t frameBytes = static_cast<size_t>(Channels) * 2;
    // Blocks end on a frame boundary when the host's size allows it; a host
    // that offers less than a frame gets the part that fits, the rest of the
    // frame stays in the carry-over for its next call.
    const size_t head = (frameBytes - deliveredBytes_ % frameBytes) % frameBytes;
    const size_t want = maxBytes < frameBytes || maxBytes <= head
                            ? maxBytes
                            : head + (maxBytes - head) / frameBytes * frameBytes;
    if (want == 0) return 0;
    Fill(want);
    const size_t n = std::min(want, pending_.size() - pendingAt_);
    std::memcpy(buffer, pending_.data() + pendingAt_, n);
    pendingAt_ += n;
    deliveredBytes_ += n;
    if (pendingAt_ == pending_.size()) {
        pending_.clear();
        pendingAt_ = 0;
    } else if (pendingAt_ >= kCompactAt) {
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(pendingAt_));
        pendingAt_ = 0;
    }
    return n;
}

uint8_t TDSIn::Progress() const
{
    if (DurationMs <= 0 || Rate <= 0) return 0;
    // Positions can run past a duration the container got wrong: stay at 100
    // until the real end.
    const int64_t frames = static_cast<int64_t>(deliveredBytes_ / (static_cast<size_t>(Channels) * 2));
    const int64_t percent = frames * 100000 / (static_cast<int64_t>(Rate) * DurationMs);
    return static_cast<uint8_t>(std::clamp<int64_t>(percent, 0, 100));
}

void TDSIn::Fill(size_t want)
{
    while (pending_.size() - pendingAt_ < want && !ended_) {
        const int got = avcodec_receive_frame(codec_, frame_);
        if (got == 0) {
            decodeErrors_ = 0;
            const bool ok = Convert(frame_);
            av_frame_unref(frame_);
            if (!ok) ended_ = true;
            continue;
        }
        const bool broken =
            got != AVERROR(EAGAIN) && got != AVERROR_EOF && ++decodeErrors_ > kMaxDecodeErrors;
        if (got == AVERROR_EOF || broken || (got == AVERROR(EAGAIN) && draining_)) {
            // The decoder is drained: what the resampler holds is the tail.
            Flush();
            ended_ = true;
            break;
        }
        // A damaged packet costs its own frames only, as in a player.
        if (got != AVERROR(EAGAIN)) continue;
        if (av_read_frame(format_, packet_) < 0) {
            avcodec_send_packet(codec_, nullptr);
            draining_ = true;
            continue;
        }
        // Packets of the video and other streams are passed over here, so
        // they never make an empty block.
        if (packet_->stream_index == stream_) avcodec_send_packet(codec_, packet_);
        av_packet_unref(packet_);
    }
}

bool TDSIn::Convert(const AVFrame* frame)
{
    const int channels = frame->ch_layout.nb_channels;
    if (frame->nb_samples <= 0 || channels <= 0 || frame->sample_rate <= 0) return true;
    if (!swr_ || frame->format != swrFormat_ || frame->sample_rate != swrRate_ || channels != swrChannels_) {
        Flush();
        swr_free(&swr_);
        AVChannelLayout in{}, out{};
        if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&in, channels);
        else if (av_channel_layout_copy(&in, &frame->ch_layout) < 0)
            return false;
        if (codec_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || codec_->ch_layout.nb_channels != Channels)
            av_channel_layout_default(&out, Channels);
        else if (av_channel_layout_copy(&out, &codec_->ch_layout) < 0)
            return false;
        const int made =
            swr_alloc_set_opts2(&swr_, &out, AV_SAMPLE_FMT_S16, Rate, &in,
                                static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&in);
        av_channel_layout_uninit(&out);
        if (made < 0 || swr_init(swr_) < 0) {
            swr_free(&swr_);
            return false;
        }
        swrFormat_ = frame->format;
        swrRate_ = frame->sample_rate;
        swrChannels_ = channels;
    }
    Append(frame->extended_data, frame->nb_samples);
    return true;
}

void TDSIn::Flush()
{
    if (swr_) Append(nullptr, 0);
}

void TDSIn::Append(const uint8_t* const* input, int inCount)
{
    const size_t frameBytes = static_cast<size_t>(Channels) * 2;
    for (;;) {
        const int room = swr_get_out_samples(swr_, inCount);
        if (room <= 0) return;
        const size_t at = pending_.size();
        pending_.resize(at + static_cast<size_t>(room) * frameBytes);
        uint8_t* out = pending_.data() + at;
        const int made = swr_convert(swr_, &out, room, const_cast<const uint8_t**>(input), inCount);
        pending_.resize(at + static_cast<size_t>(std::max(made, 0)) * frameBytes);
        // Input is taken whole in one call; only a flush may need several.
        if (input || made <= 0) return;
    }
}

}  // namespace ruvo::dsa
