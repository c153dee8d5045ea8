#include "FileSource.h"

#include "FfmpegDecode.h"
#include "MpegScan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "ruvo/audio/bass.h"

namespace ruvo::audio {
namespace {

#if defined(__SANITIZE_THREAD__)
constexpr bool kThreadSanitizer = true;
#else
constexpr bool kThreadSanitizer = false;
#endif

// Audio containers only: nothing that opens further files or URLs.
constexpr const char* kFormats =
    "mp3,ogg,flac,wav,aiff,asf,mov,matroska,aac,ac3,eac3,dts,ape,wv,tta,au,caf,w64,mpc,mpc8,tak,shn,amr,"
    "mpegaudio,rm,voc,xwma";

// The bytes a stream reads: part of a file or of memory.
struct ByteInput {
    FILE* file = nullptr;
    const uint8_t* data = nullptr;
    uint64_t begin = 0, size = 0, pos = 0;
    ~ByteInput()
    {
        if (file) std::fclose(file);
    }
};

int ReadBytes(void* opaque, uint8_t* buf, int size)
{
    auto* in = static_cast<ByteInput*>(opaque);
    const uint64_t n = std::min<uint64_t>(static_cast<uint64_t>(size), in->size - in->pos);
    if (n == 0) return AVERROR_EOF;
    if (in->data) {
        std::memcpy(buf, in->data + in->begin + in->pos, n);
        in->pos += n;
        return static_cast<int>(n);
    }
    if (fseeko(in->file, static_cast<off_t>(in->begin + in->pos), SEEK_SET) != 0) return AVERROR(EIO);
    const size_t got = std::fread(buf, 1, n, in->file);
    if (got == 0) return AVERROR_EOF;
    in->pos += got;
    return static_cast<int>(got);
}

int64_t SeekBytes(void* opaque, int64_t offset, int whence)
{
    auto* in = static_cast<ByteInput*>(opaque);
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE) return static_cast<int64_t>(in->size);
    int64_t target = offset;
    if (whence == SEEK_CUR)
        target += static_cast<int64_t>(in->pos);
    else if (whence == SEEK_END)
        target += static_cast<int64_t>(in->size);
    if (target < 0 || static_cast<uint64_t>(target) > in->size) return AVERROR(EINVAL);
    in->pos = static_cast<uint64_t>(target);
    return target;
}

int RefuseOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**)
{
    return AVERROR(EPERM);
}

DWORD TypeOf(AVCodecID id)
{
    switch (id) {
        case AV_CODEC_ID_MP3:
            return BASS_CTYPE_STREAM_MP3;
        case AV_CODEC_ID_MP2:
            return BASS_CTYPE_STREAM_MP2;
        case AV_CODEC_ID_MP1:
            return BASS_CTYPE_STREAM_MP1;
        case AV_CODEC_ID_VORBIS:
            return BASS_CTYPE_STREAM_OGG;
        case AV_CODEC_ID_FLAC:
            return BASS_CTYPE_STREAM_FLAC;
        case AV_CODEC_ID_OPUS:
            return BASS_CTYPE_STREAM_OPUS;
        case AV_CODEC_ID_WMAV1:
        case AV_CODEC_ID_WMAV2:
        case AV_CODEC_ID_WMAPRO:
        case AV_CODEC_ID_WMALOSSLESS:
            return BASS_CTYPE_STREAM_WMA;
        case AV_CODEC_ID_PCM_S16BE:
        case AV_CODEC_ID_PCM_S24BE:
        case AV_CODEC_ID_PCM_S32BE:
            return BASS_CTYPE_STREAM_AIFF;
        case AV_CODEC_ID_PCM_U8:
        case AV_CODEC_ID_PCM_S16LE:
        case AV_CODEC_ID_PCM_S24LE:
        case AV_CODEC_ID_PCM_S32LE:
            return BASS_CTYPE_STREAM_WAV_PCM;
        case AV_CODEC_ID_PCM_F32LE:
        case AV_CODEC_ID_PCM_F64LE:
            return BASS_CTYPE_STREAM_WAV_FLOAT;
        default:
            return BASS_CTYPE_STREAM_OTHER;
    }
}

class FileSource : public Source {
public:
    ~FileSource() override
    {
        swr_free(&swr_);
        av_channel_layout_uninit(&swrLayout_);
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avcodec_free_context(&dec_);
        avformat_close_input(&fmt_);
        if (avio_) av_freep(&avio_->buffer);
        avio_context_free(&avio_);
    }

    int Open(const SourceInput& input)
    {
        PrepareFfmpeg();
        if (input.data) {
            if (input.offset > input.size) return BASS_ERROR_FILEOPEN;
            io_.data = input.data;
            io_.begin = input.offset;
            io_.size = input.size - input.offset;
        } else {
            io_.file = OpenRegularFile(input.path);
            if (!io_.file) return BASS_ERROR_FILEOPEN;
            if (fseeko(io_.file, 0, SEEK_END) != 0) return BASS_ERROR_FILEOPEN;
            const uint64_t fileSize = static_cast<uint64_t>(ftello(io_.file));
            if (input.offset > fileSize) return BASS_ERROR_FILEOPEN;
            io_.begin = input.offset;
            io_.size = fileSize - input.offset;
        }
        if (input.length > 0) io_.size = std::min(io_.size, input.length);

        auto* buf = static_cast<uint8_t*>(av_malloc(32768));
        if (!buf) return BASS_ERROR_MEM;
        avio_ = avio_alloc_context(buf, 32768, 0, &io_, ReadBytes, nullptr, SeekBytes);
        fmt_ = avformat_alloc_context();
        if (!avio_ || !fmt_) return BASS_ERROR_MEM;
        fmt_->pb = avio_;
        fmt_->flags |= AVFMT_FLAG_CUSTOM_IO;
        fmt_->io_open = RefuseOpen;
        fmt_->format_whitelist = av_strdup(kFormats);
        fmt_->probesize = 1 << 20;
        // The name only helps probing by extension; custom I/O never opens it.
        const std::string name = input.path.substr(input.path.find_last_of('/') + 1);
        if (avformat_open_input(&fmt_, name.c_str(), nullptr, nullptr) < 0) return BASS_ERROR_FILEFORM;
        if (fmt_->probe_score < AVPROBE_SCORE_MAX / 4) return BASS_ERROR_FILEFORM;
        if (avformat_find_stream_info(fmt_, nullptr) < 0) return BASS_ERROR_FILEFORM;
        const AVCodec* codec = nullptr;
        index_ = av_find_best_stream(fmt_, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
        if (index_ == AVERROR_DECODER_NOT_FOUND) return BASS_ERROR_CODEC;
        if (index_ < 0 || !codec) return BASS_ERROR_FILEFORM;
        for (unsigned i = 0; i < fmt_->nb_streams; ++i)
            if (static_cast<int>(i) != index_) fmt_->streams[i]->discard = AVDISCARD_ALL;
        st_ = fmt_->streams[index_];
        dec_ = avcodec_alloc_context3(codec);
        if (!dec_) return BASS_ERROR_MEM;
        if (avcodec_parameters_to_context(dec_, st_->codecpar) < 0) return BASS_ERROR_FILEFORM;
        dec_->pkt_timebase = st_->time_base;
        // Where the codec decodes frames on threads of its own (FLAC), it
        // does, as ffmpeg's own command does. Not under the thread
        // sanitizer: those threads hand frames over through FFmpeg's own
        // atomics, which it cannot see in the uninstrumented library.
        if ((codec->capabilities & AV_CODEC_CAP_FRAME_THREADS) && !kThreadSanitizer) {
            dec_->thread_count = 0;
            dec_->thread_type = FF_THREAD_FRAME;
        }
        if (avcodec_open2(dec_, codec, nullptr) < 0) return BASS_ERROR_CODEC;
        rate_ = dec_->sample_rate;
        chans_ = dec_->ch_layout.nb_channels;
        if (rate_ < 1000 || rate_ > 768000 || chans_ < 1 || chans_ > 32) return BASS_ERROR_FILEFORM;
        type_ = TypeOf(codec->id);
        bits_ = st_->codecpar->bits_per_raw_sample > 0     ? st_->codecpar->bits_per_raw_sample
                : st_->codecpar->bits_per_coded_sample > 0 ? st_->codecpar->bits_per_coded_sample
                                                           : 16;
        startTime_ = st_->start_time != AV_NOPTS_VALUE ? st_->start_time : 0;
        packet_ = av_packet_alloc();
        frame_ = av_frame_alloc();
        if (!packet_ || !frame_) return BASS_ERROR_MEM;
        if (codec->id == AV_CODEC_ID_FLAC && st_->duration > 0) FindFlacEnd();
        const AVCodecDescriptor* desc = avcodec_descriptor_get(codec->id);
        if (!desc || !(desc->props & AV_CODEC_PROP_LOSSLESS))
            preroll_ = std::max<int64_t>(
                {st_->codecpar->seek_preroll, 2 * int64_t{st_->codecpar->frame_size}, 4096});
        // Not audio, or nothing decodable: refuse now rather than play silence.
        if (!Fill()) return BASS_ERROR_FILEFORM;
        if (st_->duration != AV_NOPTS_VALUE && st_->duration > 0)
            length_ = av_rescale_q(st_->duration, st_->time_base, AVRational{1, rate_});
        else if (fmt_->duration != AV_NOPTS_VALUE && fmt_->duration > 0)
            length_ = av_rescale_q(fmt_->duration, AVRational{1, AV_TIME_BASE}, AVRational{1, rate_});
        // MPEG audio counts the encoder delay, which the decoder skips, in
        // the duration but starts its time after it.
        const bool mpeg =
            codec->id == AV_CODEC_ID_MP3 || codec->id == AV_CODEC_ID_MP2 || codec->id == AV_CODEC_ID_MP1;
        if (mpeg && length_ > 0 && startTime_ > 0)
            length_ = std::max<int64_t>(
                0, length_ - av_rescale_q(startTime_, st_->time_base, AVRational{1, rate_}));
        if (flacEnd_ >= 0 && flacEnd_ < length_) {
            length_ = flacEnd_;
            cut_ = true;
        }
        return BASS_OK;
    }

    // A cut FLAC file keeps the total of its STREAMINFO; each frame header
    // numbers its samples, so the last frames of the file tell where the
    // audio really ends. Leaves the demuxer at the start again.
    void FindFlacEnd()
    {
        constexpr int64_t kTail = 256 * 1024;
        const int64_t size = static_cast<int64_t>(io_.size);
        // A small file is read from where the demuxer stands (its first frame).
        if (size > kTail && av_seek_frame(fmt_, index_, size - kTail, AVSEEK_FLAG_BYTE) < 0) return;
        int64_t end = -1;
        while (av_read_frame(fmt_, packet_) >= 0) {
            if (packet_->stream_index == index_ && packet_->pts != AV_NOPTS_VALUE)
                end = std::max(end, packet_->pts + packet_->duration);
            av_packet_unref(packet_);
        }
        if (av_seek_frame(fmt_, index_, startTime_, AVSEEK_FLAG_BACKWARD) < 0) return;
        if (end > 0) flacEnd_ = av_rescale_q(end - startTime_, st_->time_base, AVRational{1, rate_});
    }

    void SetLength(int64_t frames) { length_ = frames; }
    bool LengthKnown() const { return length_ >= 0; }

    int Rate() const override { return rate_; }
    int Channels() const override { return chans_; }
    uint32_t ChannelType() const override { return type_; }
    int OriginalBits() const override { return bits_; }
    int64_t LengthFrames() override { return length_; }
    bool Cut() const override { return cut_; }

    // Vorbis-comment style "KEY=value" texts, each ended by a NUL and the
    // list by another, for the Ogg tag type; FFmpeg has read them for us.
    const char* Tags(uint32_t type) override
    {
        if (type != BASS_TAG_OGG) return nullptr;
        tags_.clear();
        for (AVDictionary* d : {st_->metadata, fmt_->metadata}) {
            const AVDictionaryEntry* e = nullptr;
            while ((e = av_dict_get(d, "", e, AV_DICT_IGNORE_SUFFIX))) {
                tags_ += e->key;
                tags_ += '=';
                tags_ += e->value;
                tags_ += '\0';
            }
        }
        if (tags_.empty()) return nullptr;
        tags_ += '\0';
        return tags_.data();
    }

    int64_t Read(float* out, int64_t frames) override
    {
        if (atEnd_) return 0;
        int64_t done = 0;
        while (done < frames) {
            if (pendingPos_ >= pending_.size() && !Fill()) break;
            const int64_t avail = static_cast<int64_t>(pending_.size() - pendingPos_) / chans_;
            const int64_t n = std::min(avail, frames - done);
            std::memcpy(out + done * chans_, pending_.data() + pendingPos_,
                        static_cast<size_t>(n * chans_) * 4);
            pendingPos_ += static_cast<size_t>(n * chans_);
            done += n;
        }
        return done;
    }

    bool SeekFrame(int64_t frame) override
    {
        if (frame < 0) return false;
        // The end of a known length: nothing is left (the demuxer would
        // land on the last packet and give its frames again).
        atEnd_ = length_ >= 0 && frame >= length_;
        if (atEnd_) return true;
        // A lossy decoder needs the frames before the target to give the
        // target's audio (MP3's bit reservoir, the overlap of MDCT codecs):
        // it starts that much earlier and what comes before is dropped.
        // Where the demuxer cannot land (FLAC near its end without a seek
        // point there), it lands earlier: what comes before is dropped too.
        bool landed = false;
        for (const int64_t back : {int64_t{0}, int64_t{rate_}, int64_t{rate_} * 10, frame}) {
            const int64_t ts = startTime_ + av_rescale_q(std::max<int64_t>(0, frame - preroll_ - back),
                                                         AVRational{1, rate_}, st_->time_base);
            landed = av_seek_frame(fmt_, index_, ts, AVSEEK_FLAG_BACKWARD) >= 0 ||
                     av_seek_frame(fmt_, index_, ts, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) >= 0;
            if (landed) break;
        }
        if (!landed) return false;
        avcodec_flush_buffers(dec_);
        pending_.clear();
        pendingPos_ = 0;
        end_ = {};
        seekTarget_ = frame;
        nextStart_ = -1;
        return true;
    }

private:
    // Decodes until some samples are pending; false at the end.
    bool Fill()
    {
        pending_.clear();
        pendingPos_ = 0;
        return DecodeUntilPending(fmt_, dec_, packet_, frame_, index_, end_, pending_, [this] { Convert(); });
    }

    // The place of a decoded frame's time in the stream as it is read from
    // the start: decoders that output late (WMA gives a packet's time to the
    // frame it completes) are taken back by the time of their first frame.
    int64_t FrameOf(int64_t pts) const
    {
        return av_rescale_q(pts - startTime_, st_->time_base, AVRational{1, rate_}) -
               std::max<int64_t>(firstStart_, 0);
    }

    void Convert()
    {
        const int n = frame_->nb_samples;
        if (n <= 0) return;
        if (firstStart_ < 0 && frame_->best_effort_timestamp != AV_NOPTS_VALUE) {
            firstStart_ = 0;
            firstStart_ = std::max<int64_t>(0, FrameOf(frame_->best_effort_timestamp));
        }
        if (!swr_ || frame_->format != swrFormat_ || frame_->sample_rate != swrRate_ ||
            av_channel_layout_compare(&frame_->ch_layout, &swrLayout_) != 0) {
            swr_free(&swr_);
            AVChannelLayout outLayout;
            av_channel_layout_default(&outLayout, chans_);
            if (dec_->ch_layout.nb_channels == chans_) av_channel_layout_copy(&outLayout, &dec_->ch_layout);
            const int ok = swr_alloc_set_opts2(
                &swr_, &outLayout, AV_SAMPLE_FMT_FLT, rate_, &frame_->ch_layout,
                static_cast<AVSampleFormat>(frame_->format), frame_->sample_rate, 0, nullptr);
            av_channel_layout_uninit(&outLayout);
            if (ok < 0 || swr_init(swr_) < 0) {
                swr_free(&swr_);
                return;
            }
            swrFormat_ = frame_->format;
            swrRate_ = frame_->sample_rate;
            av_channel_layout_uninit(&swrLayout_);
            av_channel_layout_copy(&swrLayout_, &frame_->ch_layout);
        }
        const int cap = swr_get_out_samples(swr_, n);
        if (cap <= 0) return;
        pending_.resize(static_cast<size_t>(cap) * chans_);
        uint8_t* out = reinterpret_cast<uint8_t*>(pending_.data());
        const int got = swr_convert(swr_, &out, cap, const_cast<const uint8_t**>(frame_->extended_data), n);
        pending_.resize(got > 0 ? static_cast<size_t>(got) * chans_ : 0);
        if (seekTarget_ >= 0) {
            // After a seek, drop what comes before the target frame.
            // Frames without a time of their own (several in one packet)
            // follow the one before.
            const int64_t pts = frame_->best_effort_timestamp;
            const int64_t start = pts != AV_NOPTS_VALUE ? FrameOf(pts) : nextStart_;
            if (start >= 0) {
                nextStart_ = start + std::max(got, 0);
                const int64_t drop = std::clamp<int64_t>(seekTarget_ - start, 0, got > 0 ? got : 0);
                pendingPos_ = static_cast<size_t>(drop) * chans_;
                if (drop < got) seekTarget_ = -1;
                if (pendingPos_ >= pending_.size()) pending_.clear(), pendingPos_ = 0;
            } else {
                seekTarget_ = -1;
            }
        }
    }

    ByteInput io_;
    AVIOContext* avio_ = nullptr;
    AVFormatContext* fmt_ = nullptr;
    AVCodecContext* dec_ = nullptr;
    AVStream* st_ = nullptr;
    SwrContext* swr_ = nullptr;
    int swrFormat_ = -1, swrRate_ = 0;
    AVChannelLayout swrLayout_{};
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    int index_ = -1;
    int rate_ = 0, chans_ = 0, bits_ = 16;
    DWORD type_ = BASS_CTYPE_STREAM_OTHER;
    int64_t startTime_ = 0;
    int64_t length_ = -1;
    int64_t flacEnd_ = -1;
    bool cut_ = false;
    int64_t seekTarget_ = -1;
    int64_t nextStart_ = -1;   // where the next decoded frame starts, while a seek drops
    int64_t firstStart_ = -1;  // the time of the first decoded frame, in frames
    int64_t preroll_ = 0;      // frames decoded before a seek target
    bool atEnd_ = false;
    DecodeEnd end_;
    std::vector<float> pending_;
    size_t pendingPos_ = 0;
    std::string tags_;
};

}  // namespace

FILE* OpenRegularFile(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, 0) != 0) {
        close(fd);
        return nullptr;
    }
    FILE* f = fdopen(fd, "rb");
    if (!f) close(fd);
    return f;
}

SourcePtr OpenFfmpegSource(const SourceInput& input, bool prescan, int& error)
{
    auto src = std::make_unique<FileSource>();
    error = src->Open(input);
    if (error != BASS_OK) return nullptr;
    if (prescan || !src->LengthKnown()) {
        // Count by decoding a second instance to its end.
        FileSource counter;
        if (counter.Open(input) == BASS_OK) {
            std::vector<float> buf(static_cast<size_t>(8192) * src->Channels());
            int64_t total = 0, n;
            while ((n = counter.Read(buf.data(), 8192)) > 0) total += n;
            src->SetLength(total);
        }
    }
    return src;
}

}  // namespace ruvo::audio
