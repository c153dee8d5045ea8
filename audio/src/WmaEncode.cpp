// WMA encoding through FFmpeg's wmav2 encoder in an ASF file:
// BASS_WMA_EncodeGetRates, BASS_WMA_EncodeOpenFile, BASS_WMA_EncodeWrite,
// BASS_WMA_EncodeClose.

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "FfmpegDecode.h"
#include "Channel.h"
#include "Library.h"

using namespace ruvo::audio;

namespace {

// Bit rates worth offering; the encoder decides which it opens.
constexpr DWORD kCandidates[] = {8000,  10000, 12000, 16000,  20000,  24000,  32000,  40000, 48000,
                                 64000, 80000, 96000, 128000, 160000, 192000, 256000, 320000};

// The caller owns the context and must free it. When opening fails, avcodec_free_context also sets
// c to null, so the return value is either an opened encoder or null.
AVCodecContext* OpenEncoder(DWORD freq, DWORD chans, DWORD bitrate)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_WMAV2);
    if (!codec) return nullptr;
    AVCodecContext* c = avcodec_alloc_context3(codec);
    if (!c) return nullptr;
    c->sample_rate = static_cast<int>(freq);
    av_channel_layout_default(&c->ch_layout, static_cast<int>(chans));
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    c->bit_rate = bitrate;
    c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(c, codec, nullptr) < 0) avcodec_free_context(&c);
    return c;
}

// One output file: Open once, then Write as often as needed, then Close once. Samples short of a
// whole encoder frame wait in pending_ between writes.
class WmaEncoder {
public:
    // Also cleans up after an Open that stopped halfway, as the FFmpeg free functions accept null
    // members. The file is closed here only if Close has not done it, since avio_closep leaves pb
    // null; avformat_free_context would not close it.
    ~WmaEncoder()
    {
        if (fmt_) {
            if (fmt_->pb) avio_closep(&fmt_->pb);
            avformat_free_context(fmt_);
        }
        av_packet_free(&packet_);
        av_frame_free(&frame_);
        avcodec_free_context(&enc_);
    }

    // The encoder is opened first because the stream's parameters and the packet size below are
    // taken from it. The packet size in turn must be set before the header is written.
    int Open(DWORD freq, DWORD chans, DWORD flags, DWORD bitrate, const std::string& path)
    {
        float_ = (flags & BASS_SAMPLE_FLOAT) != 0;
        chans_ = static_cast<int>(chans);
        enc_ = OpenEncoder(freq, chans, bitrate);
        if (!enc_) return BASS_ERROR_NOTAVAIL;
        if (avformat_alloc_output_context2(&fmt_, nullptr, "asf", nullptr) < 0 || !fmt_)
            return BASS_ERROR_MEM;
        AVStream* st = avformat_new_stream(fmt_, nullptr);
        if (!st || avcodec_parameters_from_context(st->codecpar, enc_) < 0) return BASS_ERROR_MEM;
        // Only a wish: avformat_write_header may choose another time base, which is why Send
        // rescales each packet.
        st->time_base = AVRational{1, enc_->sample_rate};
        // ASF packets of whole coded frames: the default 3200 bytes would pad
        // most of a packet at high rates, and the file would be far bigger
        // than its bit rate says.
        const int frames = std::max(1, 3200 / std::max(enc_->block_align, 1));
        av_opt_set_int(fmt_->priv_data, "packet_size", std::min(frames * enc_->block_align + 128, 65536), 0);
        // "file:" keeps a name with a colon from naming another protocol.
        if (avio_open(&fmt_->pb, ("file:" + path).c_str(), AVIO_FLAG_WRITE) < 0) return BASS_ERROR_CREATE;
        if (avformat_write_header(fmt_, nullptr) < 0) return BASS_ERROR_CREATE;
        avio_flush(fmt_->pb);
        packet_ = av_packet_alloc();
        frame_ = av_frame_alloc();
        if (!packet_ || !frame_) return BASS_ERROR_MEM;
        pending_.resize(static_cast<size_t>(chans_));
        return BASS_OK;
    }

    // Splits interleaved samples into one queue per channel, then encodes as many whole frames as
    // the queues hold. Only whole sample frames are taken: 10 bytes of 16-bit stereo count as 2
    // frames.
    bool Write(const void* buffer, DWORD length)
    {
        const size_t bytes = float_ ? 4 : 2;
        const size_t frames = length / (bytes * static_cast<size_t>(chans_));
        for (size_t i = 0; i < frames * static_cast<size_t>(chans_); ++i) {
            float v;
            if (float_) {
                std::memcpy(&v, static_cast<const uint8_t*>(buffer) + 4 * i, 4);
            } else {
                int16_t s;
                std::memcpy(&s, static_cast<const uint8_t*>(buffer) + 2 * i, 2);
                // Maps the 16-bit range to -1.0 up to just under 1.0; 16384 becomes 0.5.
                v = s / 32768.0f;
            }
            pending_[i % static_cast<size_t>(chans_)].push_back(v);
        }
        while (pending_[0].size() >= static_cast<size_t>(enc_->frame_size))
            if (!EncodeFrame(enc_->frame_size)) return false;
        avio_flush(fmt_->pb);  // the file grows with every write
        return true;
    }

    bool Close()
    {
        bool ok = true;
        if (!pending_[0].empty()) {
            // The last frame is filled with silence: the encoder takes whole frames.
            for (auto& p : pending_) p.resize(static_cast<size_t>(enc_->frame_size), 0.0f);
            ok = EncodeFrame(enc_->frame_size);
        }
        // Null tells the encoder that no more input follows, so it gives out its last packets;
        // these must be in the file before the trailer. Each call stands before "&& ok" so that it
        // still runs after an earlier failure.
        ok = Send(nullptr) && ok;
        ok = av_write_trailer(fmt_) == 0 && ok;
        return avio_closep(&fmt_->pb) == 0 && ok;
    }

private:
    bool EncodeFrame(int n)
    {
        // Drops the previous buffer, which the encoder may still refer to, so that
        // av_frame_get_buffer below supplies a new one. That call needs the sample count, format
        // and layout already set.
        av_frame_unref(frame_);
        frame_->nb_samples = n;
        frame_->format = enc_->sample_fmt;
        frame_->sample_rate = enc_->sample_rate;
        if (av_channel_layout_copy(&frame_->ch_layout, &enc_->ch_layout) < 0 ||
            av_frame_get_buffer(frame_, 0) < 0)
            return false;
        for (int c = 0; c < chans_; ++c) {
            auto& p = pending_[static_cast<size_t>(c)];
            // The encoder's format is planar float, so each channel has its own plane of n 4-byte
            // samples.
            std::memcpy(frame_->data[c], p.data(), static_cast<size_t>(n) * 4);
            p.erase(p.begin(), p.begin() + n);
        }
        // Time is counted in samples: with a frame size of 2048 the frames start at 0, 2048, 4096.
        frame_->pts = pts_;
        pts_ += n;
        return Send(frame_);
    }

    // Hands over one frame and writes every packet that is ready. EAGAIN means the encoder wants
    // more input, EOF that it is drained after a null frame; both are success.
    bool Send(AVFrame* frame)
    {
        if (avcodec_send_frame(enc_, frame) < 0) return false;
        for (;;) {
            const int r = avcodec_receive_packet(enc_, packet_);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
            if (r < 0) return false;
            av_packet_rescale_ts(packet_, enc_->time_base, fmt_->streams[0]->time_base);
            packet_->stream_index = 0;
            // This call takes over the packet's data and leaves packet_ blank, ready for the next
            // receive.
            if (av_interleaved_write_frame(fmt_, packet_) < 0) return false;
        }
    }

    AVCodecContext* enc_ = nullptr;
    AVFormatContext* fmt_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    int chans_ = 2;
    bool float_ = false;
    int64_t pts_ = 0;
    // One queue per channel, always of equal length between calls, so the size of pending_[0]
    // speaks for all.
    std::vector<std::vector<float>> pending_;
};

// Guards the two maps below, not the encoders themselves; encoding and file writing run without
// it.
std::mutex g_mutex;
std::map<HWMENCODE, std::shared_ptr<WmaEncoder>> g_encoders;
std::map<std::pair<DWORD, DWORD>, std::vector<DWORD>> g_rates;

// The bit rates the encoder opens for this format, ended by 0; probed once.
const std::vector<DWORD>& RatesFor(DWORD freq, DWORD chans)
{
    // The returned reference outlives the lock: map entries do not move when others are added, and
    // none is removed or changed once filled.
    std::lock_guard lock(g_mutex);
    auto [it, fresh] = g_rates.try_emplace({freq, chans});
    if (fresh) {
        PrepareFfmpeg();
        // At 8000 Hz mono the PCM takes 128000 bits a second, so 128000 is still tried and 160000
        // is skipped.
        for (DWORD rate : kCandidates) {
            // More than the PCM itself is no compression, though the encoder opens it.
            if (static_cast<uint64_t>(rate) > uint64_t{freq} * chans * 16) continue;
            AVCodecContext* c = OpenEncoder(freq, chans, rate);
            if (!c) continue;
            it->second.push_back(rate);
            avcodec_free_context(&c);
        }
        it->second.push_back(0);
    }
    return it->second;
}

// The shared pointer keeps the encoder alive for the caller even if its handle is closed
// meanwhile.
std::shared_ptr<WmaEncoder> Find(HWMENCODE h)
{
    std::lock_guard lock(g_mutex);
    auto it = g_encoders.find(h);
    return it == g_encoders.end() ? nullptr : it->second;
}

}  // namespace

extern "C" {

// The list belongs to the library and stays valid for later calls; the caller must not free it.
const DWORD* BASS_WMA_EncodeGetRates(DWORD freq, DWORD chans, DWORD flags)
{
    static const DWORD none[1] = {0};
    if (chans < 1 || chans > 2 || freq < 1000 || freq > 768000) return Fail(BASS_ERROR_ILLPARAM, none);
    if (flags & BASS_WMA_ENCODE_RATES_VBR) return Ok(none);  // not offered
    return Ok(RatesFor(freq, chans).data());
}

HWMENCODE BASS_WMA_EncodeOpenFile(DWORD freq, DWORD chans, DWORD flags, DWORD bitrate, const void* file)
{
    try {
        if (!file) return Fail(BASS_ERROR_FILEOPEN, HWMENCODE{0});
        if (chans < 1 || chans > 2) return Fail(BASS_ERROR_ILLPARAM, HWMENCODE{0});
        if (freq < 1000 || freq > 768000) return Fail(BASS_ERROR_ILLPARAM, HWMENCODE{0});
        // Only the offered rates (a VBR quality, 100 or less, never is).
        const auto& rates = RatesFor(freq, chans);
        // The search stops before the closing 0, so a bit rate of 0 is refused too.
        if (std::find(rates.begin(), rates.end() - 1, bitrate) == rates.end() - 1)
            return Fail(BASS_ERROR_NOTAVAIL, HWMENCODE{0});
        const std::string path = PathArgument(file, flags);
        auto enc = std::make_shared<WmaEncoder>();
        const int error = enc->Open(freq, chans, flags, bitrate, path);
        if (error != BASS_OK) return Fail(error, HWMENCODE{0});
        const HWMENCODE h = Handles().NextValue();
        // Taken only now because RatesFor locks the same mutex, which is not recursive. The handle
        // becomes findable only after the file has opened.
        std::lock_guard lock(g_mutex);
        g_encoders[h] = std::move(enc);
        return Ok(h);
    } catch (const std::bad_alloc&) {
        return Fail(BASS_ERROR_MEM, HWMENCODE{0});
    }
}

BOOL BASS_WMA_EncodeWrite(HWMENCODE handle, const void* buffer, DWORD length)
{
    auto enc = Find(handle);
    if (!enc) return Fail(BASS_ERROR_HANDLE, FALSE);
    if (!buffer && length) return Fail(BASS_ERROR_ILLPARAM, FALSE);
    return enc->Write(buffer, length) ? Ok(TRUE) : Fail(BASS_ERROR_UNKNOWN, FALSE);
}

void BASS_WMA_EncodeClose(HWMENCODE handle)
{
    std::shared_ptr<WmaEncoder> enc;
    {
        std::lock_guard lock(g_mutex);
        auto it = g_encoders.find(handle);
        if (it == g_encoders.end()) return SetError(BASS_ERROR_HANDLE);
        // The handle goes first, under the lock, so a second close gets BASS_ERROR_HANDLE. The
        // last frames are then encoded outside the lock and do not hold up other encoders.
        enc = std::move(it->second);
        g_encoders.erase(it);
    }
    SetError(enc->Close() ? BASS_OK : BASS_ERROR_UNKNOWN);
}

}  // extern "C"
