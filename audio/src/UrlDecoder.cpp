/*
 * Turns the bytes of a read callback into interleaved float PCM through FFmpeg. StreamDecoder
 * passes its calls to an FfmpegStream, which wraps the callbacks in an AVIOContext, opens the
 * container and decodes a first block before Open returns. From then on Decode hands out pending_,
 * refilled by way of Fill and Convert, and SeekFrame empties it and sets a target that Convert
 * trims to. Open has to succeed before anything that touches the stream is called, and nothing
 * here takes a lock, so calls must not overlap.
 */
#include "UrlDecoder.h"

#include "FfmpegDecode.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace ruvo::audio {

// Audio containers a station may send; nothing that opens further files.
static_assert(StreamDecoder::kSeekSize == AVSEEK_SIZE);

// OpenAs gives this to FFmpeg as its whitelist, which refuses other demuxers. A format added to
// kTypes has to be listed here as well.
constexpr const char* kFormats = "mp3,ogg,aac,asf,flac,wav,matroska,mov,mpegts,ac3";

// The container a station's content type names, null when it names none of
// kFormats. A live stream that starts mid-frame would otherwise be probed
// for 64 KiB (seconds of waiting) before MP3 is sure of itself.
static const char* FormatOfContentType(std::string type)
{
    // Drops parameters: "Audio/MPEG ; x=1" becomes "Audio/MPEG ", then lower case, then loses its
    // trailing blank and matches "audio/mpeg". Without a semicolon find gives npos and the whole
    // text stays.
    type = type.substr(0, type.find(';'));
    for (char& c : type) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    while (!type.empty() && type.back() == ' ') type.pop_back();
    static const std::pair<const char*, const char*> kTypes[] = {
        {"audio/mpeg", "mp3"},  {"audio/mp3", "mp3"},       {"audio/aac", "aac"},     {"audio/aacp", "aac"},
        {"audio/x-aac", "aac"}, {"application/ogg", "ogg"}, {"audio/ogg", "ogg"},     {"audio/x-ogg", "ogg"},
        {"audio/flac", "flac"}, {"audio/x-flac", "flac"},   {"audio/x-ms-wma", "asf"}};
    for (const auto& [name, format] : kTypes)
        if (type == name) return format;
    return nullptr;
}

// FFmpeg over a read callback: demuxes the first audio stream and gives
// interleaved float at the stream's own rate and channels.
class FfmpegStream {
public:
    using ReadFn = StreamDecoder::ReadFn;
    using SeekFn = StreamDecoder::SeekFn;

    ~FfmpegStream() { Close(); }

    // Tries the container the content type names, then probing. Returns BASS_OK or the error of
    // the last attempt.
    int Open(ReadFn read, const std::string& nameHint, SeekFn seek, const std::string& contentType)
    {
        PrepareFfmpeg();
        read_ = std::move(read);
        seek_ = std::move(seek);
        const char* named = FormatOfContentType(contentType);
        // Null as well when this FFmpeg has no such demuxer; then probing is the only attempt.
        if (const AVInputFormat* format = named ? av_find_input_format(named) : nullptr) {
            // While this is set ReadPacket keeps a copy of what it reads, because a stream that
            // cannot seek delivers its first bytes only once.
            recording_ = true;
            const int r = OpenAs(nameHint, format);
            recording_ = false;
            // Probing would not cure a lack of memory, and a source with a seek callback gets no
            // second attempt. The copy must be dropped on success, or ReadPacket would feed the
            // first bytes again into the stream that is now open.
            if (r == BASS_OK || r == BASS_ERROR_MEM || seek_) {
                replay_.clear();
                return r;
            }
            // A server that names the wrong container: probed, from the
            // same first bytes again.
            Close();
        }
        return OpenAs(nameHint, nullptr);
    }

private:
    // Frees whatever exists, in any state of opening, and resets what a second OpenAs relies on.
    // The free functions accept null and null the pointers.
    void Close()
    {
        swr_free(&swr_);
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avcodec_free_context(&dec_);
        avformat_close_input(&fmt_);
        // With custom I/O avformat_close_input leaves the AVIOContext alone. Its buffer is freed
        // through the context because FFmpeg may have replaced the one allocated in OpenAs.
        if (avio_) av_freep(&avio_->buffer);
        avio_context_free(&avio_);
        swrFormat_ = -1;
        index_ = -1;
        end_ = {};
        pending_.clear();
    }

    // Opens as that container, or probes for one (format null).
    int OpenAs(const std::string& nameHint, const AVInputFormat* format)
    {
        auto* buf = static_cast<uint8_t*>(av_malloc(4096));
        if (!buf) return BASS_ERROR_MEM;
        avio_ = avio_alloc_context(buf, 4096, 0, this, &FfmpegStream::ReadPacket, nullptr,
                                   seek_ ? &FfmpegStream::SeekPacket : nullptr);
        fmt_ = avformat_alloc_context();
        if (!avio_ || !fmt_) return BASS_ERROR_MEM;
        avio_->seekable = seek_ ? AVIO_SEEKABLE_NORMAL : 0;
        fmt_->pb = avio_;
        fmt_->flags |= AVFMT_FLAG_CUSTOM_IO;
        // Refuses nested opens, so a container that refers to other files or addresses cannot make
        // FFmpeg fetch them.
        fmt_->io_open = [](AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
            return AVERROR(EPERM);
        };
        fmt_->format_whitelist = av_strdup(kFormats);
        // At most 64 KiB and half a second of sound are examined, which keeps the start of a live
        // station short.
        fmt_->probesize = 64 * 1024;
        fmt_->max_analyze_duration = AV_TIME_BASE / 2;
        // On failure this frees fmt_ and sets it to null, so Close has nothing left to do for it.
        if (avformat_open_input(&fmt_, nameHint.c_str(), format, nullptr) < 0) return BASS_ERROR_FILEFORM;
        // A probed guess below 25 of 100 is taken as no match; a named format was not probed and
        // has no score to test.
        if (!format && fmt_->probe_score < AVPROBE_SCORE_MAX / 4) return BASS_ERROR_FILEFORM;
        if (avformat_find_stream_info(fmt_, nullptr) < 0) return BASS_ERROR_FILEFORM;
        const AVCodec* codec = nullptr;
        index_ = av_find_best_stream(fmt_, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
        // Tells sound that has no decoder apart from a container without sound.
        if (index_ == AVERROR_DECODER_NOT_FOUND) return BASS_ERROR_CODEC;
        if (index_ < 0 || !codec) return BASS_ERROR_FILEFORM;
        // Packets of other streams, such as cover pictures or video, are dropped in the demuxer.
        for (unsigned i = 0; i < fmt_->nb_streams; ++i)
            if (static_cast<int>(i) != index_) fmt_->streams[i]->discard = AVDISCARD_ALL;
        AVStream* st = fmt_->streams[index_];
        dec_ = avcodec_alloc_context3(codec);
        if (!dec_) return BASS_ERROR_MEM;
        if (avcodec_parameters_to_context(dec_, st->codecpar) < 0) return BASS_ERROR_FILEFORM;
        dec_->pkt_timebase = st->time_base;
        if (avcodec_open2(dec_, codec, nullptr) < 0) return BASS_ERROR_CODEC;
        rate_ = dec_->sample_rate;
        chans_ = dec_->ch_layout.nb_channels;
        // rate_ is a divisor in the time conversions and chans_ sizes the buffers, so odd values
        // end here.
        if (rate_ < 1000 || rate_ > 768000 || chans_ < 1 || chans_ > 8) return BASS_ERROR_FILEFORM;
        codecId_ = codec->id;
        // Timestamps need not begin at 0: SeekFrame adds this offset and DropBeforeTarget takes it
        // off.
        startTime_ = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
        // Only a seekable source gets a length; otherwise it stays -1. The container's duration is
        // in microseconds: 5000000 at 44100 Hz gives 220500 frames.
        if (seek_) {
            if (st->duration > 0)
                length_ = av_rescale_q(st->duration, st->time_base, AVRational{1, rate_});
            else if (fmt_->duration > 0)
                length_ = av_rescale_q(fmt_->duration, AVRational{1, AV_TIME_BASE}, AVRational{1, rate_});
        }
        packet_ = av_packet_alloc();
        frame_ = av_frame_alloc();
        if (!packet_ || !frame_) return BASS_ERROR_MEM;
        if (!Fill()) return BASS_ERROR_FILEFORM;  // nothing decodable: not sound
        TakeComments();
        return BASS_OK;
    }

public:
    int Rate() const { return rate_; }
    int Channels() const { return chans_; }
    // Goes by the codec and not by the container: FLAC inside Ogg reports FLAC. AAC, for one, ends
    // up as OTHER.
    DWORD Type() const
    {
        switch (codecId_) {
            case AV_CODEC_ID_MP3:
                return BASS_CTYPE_STREAM_MP3;
            case AV_CODEC_ID_MP2:
                return BASS_CTYPE_STREAM_MP2;
            case AV_CODEC_ID_VORBIS:
                return BASS_CTYPE_STREAM_OGG;
            case AV_CODEC_ID_FLAC:
                return BASS_CTYPE_STREAM_FLAC;
            case AV_CODEC_ID_OPUS:
                return BASS_CTYPE_STREAM_OPUS;
            case AV_CODEC_ID_WMAV1:
            case AV_CODEC_ID_WMAV2:
            case AV_CODEC_ID_WMAPRO:
                return BASS_CTYPE_STREAM_WMA;
            default:
                return BASS_CTYPE_STREAM_OTHER;
        }
    }

    int64_t LengthFrames() const { return length_; }

    long BitRateKbps() const
    {
        // The stream's own rate is preferred over the container's, which may count other streams
        // too; 0 when neither is known.
        const int64_t bps = fmt_->streams[index_]->codecpar->bit_rate > 0
                                ? fmt_->streams[index_]->codecpar->bit_rate
                                : fmt_->bit_rate;
        return bps > 0 ? static_cast<long>(bps / 1000) : 0;
    }

    bool SeekFrame(int64_t frame)
    {
        if (!seek_ || frame < 0) return false;
        // A lossy decoder needs some frames before the target to give its
        // audio: it starts a tenth of a second early and drops them.
        const int64_t from = std::max<int64_t>(0, frame - rate_ / 10);
        const int64_t ts =
            startTime_ + av_rescale_q(from, AVRational{1, rate_}, fmt_->streams[index_]->time_base);
        // Looks for a key frame at or before the point first, and accepts any frame only when that
        // fails.
        if (av_seek_frame(fmt_, index_, ts, AVSEEK_FLAG_BACKWARD) < 0 &&
            av_seek_frame(fmt_, index_, ts, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) < 0)
            return false;
        // The decoder's state, the pending samples and end_ all belong to the old position and
        // would otherwise leak into the new one.
        avcodec_flush_buffers(dec_);
        pending_.clear();
        end_ = {};
        // Convert drops samples until it reaches this frame, so the next Decode starts there and
        // not at the earlier point.
        target_ = frame;
        return true;
    }

    // The stream's comments (Vorbis comments of an Ogg station) as
    // "KEY=value" texts, each NUL-ended, then an empty one; empty when none.
    const std::string& Comments() const { return comments_; }

    // True once after the demuxer read new comments (a chained Ogg stream).
    bool TakeMetadataChange()
    {
        // The demuxer may flag either the stream or the container. TakeComments clears both flags,
        // which is why a change is reported once.
        AVStream* st = fmt_->streams[index_];
        const bool changed = (st->event_flags & AVSTREAM_EVENT_FLAG_METADATA_UPDATED) ||
                             (fmt_->event_flags & AVFMT_EVENT_FLAG_METADATA_UPDATED);
        if (changed) TakeComments();
        return changed;
    }

    // Decoded samples of the next frames, appended to out; false at the end.
    bool Decode(std::vector<float>& out)
    {
        // The first call after Open returns the block Open already decoded, without reading.
        if (pending_.empty() && !Fill()) return false;
        out.insert(out.end(), pending_.begin(), pending_.end());
        pending_.clear();
        return true;
    }

private:
    // Moves the demuxer's comments into comments_ and empties its
    // dictionaries: the Ogg demuxer adds the next chained stream's comments
    // to what is there (an Opus title would read "Song 1;Song 2").
    void TakeComments()
    {
        AVStream* st = fmt_->streams[index_];
        comments_.clear();
        for (AVDictionary** d : {&st->metadata, &fmt_->metadata}) {
            const AVDictionaryEntry* e = nullptr;
            // An empty key with IGNORE_SUFFIX matches every entry, and passing the last one back
            // moves on to the next.
            while ((e = av_dict_get(*d, "", e, AV_DICT_IGNORE_SUFFIX))) {
                comments_ += e->key;
                comments_ += '=';
                comments_ += e->value;
                comments_ += '\0';
            }
            // Also nulls the dictionary pointer, so the demuxer starts a fresh one.
            av_dict_free(d);
        }
        // Two entries end up as "A=1", NUL, "B=2", NUL, NUL. With no entries the string stays
        // empty, with no lone terminator.
        if (!comments_.empty()) comments_ += '\0';
        // FFmpeg only sets these flags. Clearing them during Open also keeps the first comments
        // from counting as a change.
        st->event_flags &= ~AVSTREAM_EVENT_FLAG_METADATA_UPDATED;
        fmt_->event_flags &= ~AVFMT_EVENT_FLAG_METADATA_UPDATED;
    }

    static int ReadPacket(void* opaque, uint8_t* buf, int size)
    {
        auto* self = static_cast<FfmpegStream*>(opaque);
        // Second attempt: the kept bytes come first, then the callback goes on where the first
        // attempt stopped. 10000 kept bytes go out as 4096, 4096 and 1808 when 4096 are asked for.
        if (!self->recording_ && !self->replay_.empty()) {
            const size_t n = std::min(self->replay_.size() - self->replayAt_, static_cast<size_t>(size));
            std::memcpy(buf, self->replay_.data() + self->replayAt_, n);
            if ((self->replayAt_ += n) == self->replay_.size()) {
                self->replay_.clear();
                self->replayAt_ = 0;
            }
            return static_cast<int>(n);
        }
        const int n = self->read_(buf, size);
        if (n > 0 && self->recording_) {
            // Beyond the bound the second attempt starts where the stream is.
            if (self->replay_.size() + static_cast<size_t>(n) <= kReplayBytes)
                self->replay_.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
            else
                self->replay_.clear(), self->recording_ = false;
        }
        // FFmpeg wants AVERROR_EOF, not 0, for the end; a negative result of the callback becomes
        // an I/O error.
        return n > 0 ? n : n == 0 ? AVERROR_EOF : AVERROR(EIO);
    }

    static int64_t SeekPacket(void* opaque, int64_t offset, int whence)
    {
        // The force flag is masked off so that the callback sees a plain origin, or the size
        // query, whose value the static_assert above ties to kSeekSize.
        return static_cast<FfmpegStream*>(opaque)->seek_(offset, whence & ~AVSEEK_FORCE);
    }

    bool Fill()
    {
        return DecodeUntilPending(fmt_, dec_, packet_, frame_, index_, end_, pending_, [this] { Convert(); });
    }

    void Convert()
    {
        const int n = frame_->nb_samples;
        if (n <= 0) return;
        // The converter is made at the first frame and again when the sample format changes.
        if (!swr_ || frame_->format != swrFormat_ || frame_->sample_rate != rate_ ||
            frame_->ch_layout.nb_channels != chans_) {
            swr_free(&swr_);
            // A frame of another rate or channel count gives no samples: callers took rate_ and
            // chans_ at opening, and the output has to keep to them.
            if (frame_->sample_rate != rate_ || frame_->ch_layout.nb_channels != chans_) return;
            AVChannelLayout layout;
            av_channel_layout_default(&layout, chans_);
            // The rate is the same on both sides; only the sample format and channel order change,
            // for example from planar to interleaved.
            const int ok =
                swr_alloc_set_opts2(&swr_, &layout, AV_SAMPLE_FMT_FLT, rate_, &frame_->ch_layout,
                                    static_cast<AVSampleFormat>(frame_->format), rate_, 0, nullptr);
            av_channel_layout_uninit(&layout);
            if (ok < 0 || swr_init(swr_) < 0) {
                swr_free(&swr_);
                return;
            }
            swrFormat_ = frame_->format;
        }
        // Room for the whole frame, 1152 * 2 = 2304 floats for a stereo MP3 frame, then cut to
        // what the converter gave.
        pending_.resize(static_cast<size_t>(n) * chans_);
        auto* out = reinterpret_cast<uint8_t*>(pending_.data());
        const int got = swr_convert(swr_, &out, n, const_cast<const uint8_t**>(frame_->extended_data), n);
        pending_.resize(got > 0 ? static_cast<size_t>(got) * chans_ : 0);
        if (target_ >= 0) DropBeforeTarget(got);
    }

    // After a seek, the frames decoded before the frame asked for.
    void DropBeforeTarget(int got)
    {
        // Without a timestamp the position is unknown, so trimming is given up and sound starts
        // where the decoder is.
        if (frame_->best_effort_timestamp == AV_NOPTS_VALUE) {
            target_ = -1;
            return;
        }
        const int64_t start = av_rescale_q(frame_->best_effort_timestamp - startTime_,
                                           fmt_->streams[index_]->time_base, AVRational{1, rate_});
        // With target 44100, a block of 1152 frames from 42624 is dropped whole and one from 43776
        // loses 324. A block that starts past the target loses nothing.
        const int64_t drop = std::clamp<int64_t>(target_ - start, 0, std::max(got, 0));
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(drop * chans_));
        // The target is cleared once a block reaches beyond it; until then the following blocks
        // are trimmed as well.
        if (start + got > target_) target_ = -1;
    }

    ReadFn read_;
    SeekFn seek_;
    AVIOContext* avio_ = nullptr;
    AVFormatContext* fmt_ = nullptr;
    AVCodecContext* dec_ = nullptr;
    SwrContext* swr_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVCodecID codecId_ = AV_CODEC_ID_NONE;
    int swrFormat_ = -1;
    int index_ = -1, rate_ = 0, chans_ = 0;
    // -1 stands for an unknown length in length_ and for no trimming under way in target_.
    int64_t startTime_ = 0, length_ = -1, target_ = -1;
    DecodeEnd end_;
    std::vector<float> pending_;
    std::string comments_;
    // The bytes the first attempt read, for a second one with probing.
    static constexpr size_t kReplayBytes = 256 * 1024;
    std::string replay_;
    // How much of replay_ the second attempt has already been given.
    size_t replayAt_ = 0;
    bool recording_ = false;
};

StreamDecoder::StreamDecoder() : impl_(std::make_unique<FfmpegStream>()) {}
// Defined here, where FfmpegStream is complete, as deleting it through impl_ requires.
StreamDecoder::~StreamDecoder() = default;
int StreamDecoder::Open(ReadFn read, const std::string& nameHint, SeekFn seek, const std::string& contentType)
{
    return impl_->Open(std::move(read), nameHint, std::move(seek), contentType);
}
int64_t StreamDecoder::LengthFrames() const
{
    return impl_->LengthFrames();
}
long StreamDecoder::BitRateKbps() const
{
    return impl_->BitRateKbps();
}
bool StreamDecoder::SeekFrame(int64_t frame)
{
    return impl_->SeekFrame(frame);
}
int StreamDecoder::Rate() const
{
    return impl_->Rate();
}
int StreamDecoder::Channels() const
{
    return impl_->Channels();
}
DWORD StreamDecoder::Type() const
{
    return impl_->Type();
}
bool StreamDecoder::Decode(std::vector<float>& out)
{
    return impl_->Decode(out);
}
// Gives a copy, with the NULs inside it kept; it must be read by its size or up to the empty text,
// not as one C string.
std::string StreamDecoder::Comments() const
{
    return impl_->Comments();
}
bool StreamDecoder::TakeMetadataChange()
{
    return impl_->TakeMetadataChange();
}

}  // namespace ruvo::audio
