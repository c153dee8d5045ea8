#pragma once
// The packet/frame loop both FFmpeg-backed decoders share.
// Every FFmpeg header the library uses comes first, then the list that
// makes their functions open FFmpeg at first use.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include "FfmpegLazy.h"

#include <mutex>
#include <vector>

namespace ruvo::audio {

// Once per process before FFmpeg is used: it prints nothing (our errors are
// codes), and no single allocation may exceed 128 MiB, so a header claiming
// gigabytes (a chunk size, a tag length) fails instead of allocating them.
inline void PrepareFfmpeg()
{
    static std::once_flag once;
    std::call_once(once, [] {
        av_log_set_level(AV_LOG_QUIET);
        av_max_alloc(size_t{128} << 20);
    });
}

// Where a decoder stands at the end of its input; cleared again by a seek.
struct DecodeEnd {
    bool eof = false;      // the demuxer has no more packets
    bool flushed = false;  // the decoder was told to drain
};

// Reads packets of stream `index` into `dec`, handing each decoded frame to
// convert (which appends to pending), until pending holds samples. False at
// the end of the stream or after a run of undecodable data (the data is not
// this codec's).
template <class Convert>
bool DecodeUntilPending(AVFormatContext* fmt, AVCodecContext* dec, AVPacket* packet, AVFrame* frame,
                        int index, DecodeEnd& end, const std::vector<float>& pending, Convert&& convert)
{
    int errors = 0;
    while (pending.empty()) {
        const int r = avcodec_receive_frame(dec, frame);
        if (r == 0) {
            convert();
            av_frame_unref(frame);
            continue;
        }
        if (r == AVERROR_EOF) return false;
        if (r != AVERROR(EAGAIN)) {
            if (++errors > 64) return false;
            continue;
        }
        if (end.eof) {
            if (end.flushed) return false;
            end.flushed = true;
            avcodec_send_packet(dec, nullptr);
            continue;
        }
        if (av_read_frame(fmt, packet) < 0) {
            end.eof = true;
            continue;
        }
        if (packet->stream_index == index && avcodec_send_packet(dec, packet) < 0 && ++errors > 64) {
            av_packet_unref(packet);
            return false;
        }
        av_packet_unref(packet);
    }
    return true;
}

}  // namespace ruvo::audio
