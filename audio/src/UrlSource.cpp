#include "UrlSource.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}
#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "UrlIcy.h"

namespace ruvo::audio {
namespace {

using Clock = std::chrono::steady_clock;

std::mutex g_netMutex;
std::string g_agent = "Ruvo Classic";
std::string g_proxy;

DWORD ConfigOr(DWORD option, DWORD fallback)
{
    const DWORD v = BASS_GetConfig(option);
    return v == static_cast<DWORD>(-1) ? fallback : v;
}

// Audio containers a station may send; nothing that opens further files.
constexpr const char* kFormats = "mp3,ogg,aac,asf,flac,wav,matroska,mov,mpegts,ac3";

// FFmpeg over a read callback that cannot seek: demuxes the first audio
// stream and gives interleaved float at the stream's own rate and channels.
class StreamDecoder {
public:
    using ReadFn = std::function<int(uint8_t*, int)>;  // bytes, 0 at the end, <0 error

    ~StreamDecoder()
    {
        swr_free(&swr_);
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avcodec_free_context(&dec_);
        avformat_close_input(&fmt_);
        if (avio_) av_freep(&avio_->buffer);
        avio_context_free(&avio_);
    }

    int Open(ReadFn read, const std::string& nameHint)
    {
        static std::once_flag quiet;
        std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
        read_ = std::move(read);
        auto* buf = static_cast<uint8_t*>(av_malloc(4096));
        if (!buf) return BASS_ERROR_MEM;
        avio_ = avio_alloc_context(buf, 4096, 0, this, &StreamDecoder::ReadPacket, nullptr, nullptr);
        fmt_ = avformat_alloc_context();
        if (!avio_ || !fmt_) return BASS_ERROR_MEM;
        avio_->seekable = 0;
        fmt_->pb = avio_;
        fmt_->flags |= AVFMT_FLAG_CUSTOM_IO;
        fmt_->io_open = [](AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
            return AVERROR(EPERM);
        };
        fmt_->format_whitelist = av_strdup(kFormats);
        fmt_->probesize = 64 * 1024;
        fmt_->max_analyze_duration = AV_TIME_BASE / 2;
        if (avformat_open_input(&fmt_, nameHint.c_str(), nullptr, nullptr) < 0) return BASS_ERROR_FILEFORM;
        if (fmt_->probe_score < AVPROBE_SCORE_MAX / 4) return BASS_ERROR_FILEFORM;
        if (avformat_find_stream_info(fmt_, nullptr) < 0) return BASS_ERROR_FILEFORM;
        const AVCodec* codec = nullptr;
        index_ = av_find_best_stream(fmt_, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
        if (index_ == AVERROR_DECODER_NOT_FOUND) return BASS_ERROR_CODEC;
        if (index_ < 0 || !codec) return BASS_ERROR_FILEFORM;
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
        if (rate_ < 1000 || rate_ > 768000 || chans_ < 1 || chans_ > 8) return BASS_ERROR_FILEFORM;
        codecId_ = codec->id;
        packet_ = av_packet_alloc();
        frame_ = av_frame_alloc();
        if (!packet_ || !frame_) return BASS_ERROR_MEM;
        if (!Fill()) return BASS_ERROR_FILEFORM;  // nothing decodable: not sound
        return BASS_OK;
    }

    int Rate() const { return rate_; }
    int Channels() const { return chans_; }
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

    // Decoded samples of the next frames, appended to out; false at the end.
    bool Decode(std::vector<float>& out)
    {
        if (pending_.empty() && !Fill()) return false;
        out.insert(out.end(), pending_.begin(), pending_.end());
        pending_.clear();
        return true;
    }

private:
    static int ReadPacket(void* opaque, uint8_t* buf, int size)
    {
        const int n = static_cast<StreamDecoder*>(opaque)->read_(buf, size);
        return n > 0 ? n : n == 0 ? AVERROR_EOF : AVERROR(EIO);
    }

    bool Fill()
    {
        int errors = 0;
        while (pending_.empty()) {
            const int r = avcodec_receive_frame(dec_, frame_);
            if (r == 0) {
                Convert();
                av_frame_unref(frame_);
                continue;
            }
            if (r == AVERROR_EOF) return false;
            if (r != AVERROR(EAGAIN)) {
                if (++errors > 64) return false;
                continue;
            }
            if (eof_) {
                if (flushed_) return false;
                flushed_ = true;
                avcodec_send_packet(dec_, nullptr);
                continue;
            }
            if (av_read_frame(fmt_, packet_) < 0) {
                eof_ = true;
                continue;
            }
            if (packet_->stream_index == index_ && avcodec_send_packet(dec_, packet_) < 0 && ++errors > 64) {
                av_packet_unref(packet_);
                return false;
            }
            av_packet_unref(packet_);
        }
        return true;
    }

    void Convert()
    {
        const int n = frame_->nb_samples;
        if (n <= 0) return;
        if (!swr_ || frame_->format != swrFormat_ || frame_->sample_rate != rate_ ||
            frame_->ch_layout.nb_channels != chans_) {
            swr_free(&swr_);
            if (frame_->sample_rate != rate_ || frame_->ch_layout.nb_channels != chans_) return;
            AVChannelLayout layout;
            av_channel_layout_default(&layout, chans_);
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
        pending_.resize(static_cast<size_t>(n) * chans_);
        auto* out = reinterpret_cast<uint8_t*>(pending_.data());
        const int got = swr_convert(swr_, &out, n, const_cast<const uint8_t**>(frame_->extended_data), n);
        pending_.resize(got > 0 ? static_cast<size_t>(got) * chans_ : 0);
    }

    ReadFn read_;
    AVIOContext* avio_ = nullptr;
    AVFormatContext* fmt_ = nullptr;
    AVCodecContext* dec_ = nullptr;
    SwrContext* swr_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVCodecID codecId_ = AV_CODEC_ID_NONE;
    int swrFormat_ = -1;
    int index_ = -1, rate_ = 0, chans_ = 0;
    bool eof_ = false, flushed_ = false;
    std::vector<float> pending_;
};

// The name FFmpeg may use as a probing hint: the last part of the path.
std::string NameHint(const std::string& url)
{
    std::string path = url.substr(0, url.find_first_of("?#"));
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int ErrorOfCurl(CURLcode code)
{
    switch (code) {
        case CURLE_OK:
            return BASS_OK;
        case CURLE_OPERATION_TIMEDOUT:
            return BASS_ERROR_TIMEOUT;
        case CURLE_OUT_OF_MEMORY:
            return BASS_ERROR_MEM;
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            return BASS_ERROR_FILEOPEN;
        default:
            return BASS_ERROR_NONET;
    }
}

class UrlSource final : public Source {
public:
    UrlSource(const UrlRequest& request, NetOptions options) : req_(request), opt_(std::move(options))
    {
        timeout_ = std::chrono::milliseconds(std::max(opt_.timeoutMs, 100));
    }

    ~UrlSource() override
    {
        {
            std::lock_guard lock(m_);
            stopping_ = true;
        }
        cv_.notify_all();
        if (multi_) curl_multi_wakeup(multi_);
        decodeThread_ = {};  // joins
        transferThread_ = {};
        decoder_.reset();
        if (multi_) curl_multi_cleanup(multi_);
    }

    int Start()
    {
        static std::once_flag init;
        std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        multi_ = curl_multi_init();
        if (!multi_) return BASS_ERROR_MEM;
        transferThread_ = std::jthread([this] { Transfer(); });
        // The headers first: they say how big the buffer is and where the
        // metadata lies.
        {
            std::unique_lock lock(m_);
            if (!cv_.wait_for(lock, timeout_ + std::chrono::milliseconds(500),
                              [&] { return headersDone_ || done_; }))
                return BASS_ERROR_TIMEOUT;
            if (!headersDone_) return error_ ? error_ : BASS_ERROR_NONET;
        }
        auto dec = std::make_unique<StreamDecoder>();
        const int r = dec->Open([this](uint8_t* b, int n) { return ReadBody(b, n); }, NameHint(req_.url));
        if (r != BASS_OK) {
            std::lock_guard lock(m_);
            // A transfer that failed meanwhile is the better reason.
            return error_ ? error_ : r;
        }
        decoder_ = std::move(dec);
        {
            // Titles that came while connecting are in the META tag already.
            std::lock_guard lock(m_);
            pendingMetas_ = 0;
        }
        pcmCap_ = static_cast<size_t>(decoder_->Rate() / 4) * decoder_->Channels();  // a quarter second
        decodeThread_ = std::jthread([this] { DecodeLoop(); });
        return BASS_OK;
    }

    int Rate() const override { return decoder_->Rate(); }
    int Channels() const override { return decoder_->Channels(); }
    uint32_t ChannelType() const override { return decoder_->Type(); }
    int64_t LengthFrames() override { return -1; }
    bool SeekFrame(int64_t) override { return false; }
    bool Stalled() const override { return stalled_; }

    int64_t Read(float* out, int64_t frames) override
    {
        int metas = 0;
        int64_t n = 0;
        {
            std::lock_guard lock(m_);
            metas = std::exchange(pendingMetas_, 0);
            const int ch = decoder_->Channels();
            n = std::min<int64_t>(frames, static_cast<int64_t>(pcm_.size()) / ch);
            const auto count = static_cast<size_t>(n * ch);
            std::copy_n(pcm_.begin(), count, out);
            pcm_.erase(pcm_.begin(), pcm_.begin() + static_cast<long>(count));
            stalled_ = n == 0 && !decodeEnded_;
        }
        if (n > 0) cv_.notify_all();
        for (int i = 0; i < metas; ++i) Emit(SourceEvent::MetaTitle);
        return n;
    }

    const char* Tags(uint32_t type) override
    {
        std::lock_guard lock(m_);
        if (type == BASS_TAG_HTTP)
            tagCopy_ = headers_.HttpTags();
        else if (type == BASS_TAG_ICY)
            tagCopy_ = headers_.IcyTags();
        else if (type == BASS_TAG_META)
            tagCopy_ = meta_;
        else
            return nullptr;
        return tagCopy_.empty() ? nullptr : tagCopy_.c_str();
    }

    bool FilePosition(DWORD mode, uint64_t& value)
    {
        std::lock_guard lock(m_);
        if (mode == BASS_FILEPOS_CURRENT)
            value = req_.offset + decoded_;
        else if (mode == BASS_FILEPOS_DOWNLOAD)
            value = req_.offset + downloaded_;
        else if (mode == BASS_FILEPOS_RUVO_ERROR)
            value = done_ ? static_cast<uint64_t>(error_) : 0;
        else
            return false;
        return true;
    }

private:
    // --- the transfer thread ---
    void Transfer()
    {
        CURL* c = curl_easy_init();
        curl_slist* aliases = curl_slist_append(nullptr, "ICY 200 OK");
        curl_slist* headers = curl_slist_append(nullptr, "Icy-MetaData: 1");
        CURLcode result = CURLE_FAILED_INIT;
        if (c && aliases && headers) {
            curl_easy_setopt(c, CURLOPT_URL, req_.url.c_str());
            curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(c, CURLOPT_MAXREDIRS, 8L);
            curl_easy_setopt(c, CURLOPT_HTTP200ALIASES, aliases);
            curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
            curl_easy_setopt(c, CURLOPT_USERAGENT, opt_.agent.c_str());
            // "" means no proxy, so http_proxy in the environment is not used.
            curl_easy_setopt(c, CURLOPT_PROXY, opt_.proxy.c_str());
            curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout_.count()));
            // No byte for a whole time-out ends the transfer.
            curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, std::max<long>(1, (timeout_.count() + 999) / 1000));
            curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &UrlSource::OnHeader);
            curl_easy_setopt(c, CURLOPT_HEADERDATA, this);
            curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &UrlSource::OnBody);
            curl_easy_setopt(c, CURLOPT_WRITEDATA, this);
            if (req_.offset > 0)
                curl_easy_setopt(c, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(req_.offset));
            curl_multi_add_handle(multi_, c);
            int running = 1;
            while (running && !Stopping()) {
                if (curl_multi_perform(multi_, &running) != CURLM_OK) break;
                if (running) curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
            }
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi_, &left))
                if (msg->msg == CURLMSG_DONE) result = msg->data.result;
            curl_multi_remove_handle(multi_, c);
        }
        long status = 0;
        curl_off_t size = -1;
        if (c) {
            curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
            curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
        }
        if (c) curl_easy_cleanup(c);
        curl_slist_free_all(aliases);
        curl_slist_free_all(headers);
        {
            std::lock_guard lock(m_);
            if (!error_) error_ = ErrorOfCurl(result);
            // A live stream (no size) that ends has lost its server.
            if (!error_ && size < 0 && headersDone_) error_ = BASS_ERROR_NONET;
            done_ = true;
        }
        cv_.notify_all();
        if (req_.proc && !Stopping()) req_.proc(nullptr, 0, req_.user);
    }

    bool Stopping()
    {
        std::lock_guard lock(m_);
        return stopping_;
    }

    // Ends the transfer from one of its callbacks with a reason of our own.
    size_t FailTransfer(int error)
    {
        std::lock_guard lock(m_);
        if (!error_) error_ = error;
        return 0;
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* self)
    {
        auto* s = static_cast<UrlSource*>(self);
        const size_t n = size * count;
        std::string_view line(data, n);
        if (s->req_.proc && (s->req_.flags & BASS_STREAM_STATUS)) {
            std::string text(line.substr(0, line.find_first_of("\r\n")));
            if (!text.empty()) s->req_.proc(text.c_str(), 0, s->req_.user);
        }
        std::unique_lock lock(s->m_);
        const bool blank = line.find_first_not_of("\r\n") == std::string_view::npos;
        if (!blank) {
            if (!s->headers_.Add(line)) {
                lock.unlock();
                return s->FailTransfer(BASS_ERROR_FILEFORM);
            }
            return n;
        }
        const int status = s->headers_.Status();
        if (status < 200 || (status >= 300 && status < 400)) return n;  // an interim answer or a redirect
        if (status >= 400) {
            lock.unlock();
            return s->FailTransfer(BASS_ERROR_FILEOPEN);
        }
        const long metaint = ParseMetaInt(s->headers_.Value("icy-metaint"));
        if (metaint == -2) {
            lock.unlock();
            return s->FailTransfer(BASS_ERROR_FILEFORM);
        }
        s->demux_ = IcyDemuxer(metaint > 0 ? metaint : 0);
        // The buffer holds bufferMs of sound at the station's bit rate.
        long kbps = 128;
        if (const std::string br = s->headers_.Value("icy-br"); !br.empty()) {
            kbps = std::atol(br.c_str());
            if (kbps < 8 || kbps > 1536) kbps = 128;
        }
        const size_t bufBytes = std::max<size_t>(16 * 1024, static_cast<size_t>(s->opt_.bufferMs) * kbps / 8);
        s->prebuf_ = 1 + bufBytes * static_cast<size_t>(std::clamp(s->opt_.prebufPercent, 0, 100)) / 100;
        // Room beyond the buffer for what callers wait for before starting.
        s->capacity_ = bufBytes + 64 * 1024;
        s->headersDone_ = true;
        lock.unlock();
        s->cv_.notify_all();
        return n;
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* self)
    {
        auto* s = static_cast<UrlSource*>(self);
        const size_t n = size * count;
        IcyDemuxer::Output out;
        std::unique_lock lock(s->m_);
        if (!s->headersDone_) return n;  // the body of a redirect
        if (!s->demux_.Feed(reinterpret_cast<const uint8_t*>(data), n, out)) {
            lock.unlock();
            return s->FailTransfer(BASS_ERROR_FILEFORM);
        }
        for (auto& m : out.metas) {
            if (m == s->meta_) continue;
            s->meta_ = std::move(m);
            ++s->pendingMetas_;
        }
        size_t at = 0;
        while (at < out.audio.size()) {
            s->cv_.wait(lock, [&] { return s->stopping_ || s->ring_.size() < s->capacity_; });
            if (s->stopping_) return 0;
            const size_t k = std::min(out.audio.size() - at, s->capacity_ - s->ring_.size());
            s->ring_.insert(s->ring_.end(), out.audio.begin() + static_cast<long>(at),
                            out.audio.begin() + static_cast<long>(at + k));
            s->downloaded_ += k;
            at += k;
            s->cv_.notify_all();
        }
        lock.unlock();
        if (s->req_.proc && !out.audio.empty())
            s->req_.proc(out.audio.data(), static_cast<DWORD>(out.audio.size()), s->req_.user);
        return n;
    }

    // --- the decoder's reader (the decoding thread, or the creating one) ---
    int ReadBody(uint8_t* buf, int size)
    {
        std::unique_lock lock(m_);
        for (;;) {
            if (stopping_) return -1;
            // After running dry, sound waits until the pre-buffer is full again.
            if (buffering_ && (ring_.size() >= prebuf_ || done_)) buffering_ = false;
            if (!buffering_) {
                if (!ring_.empty()) {
                    const size_t n = std::min(ring_.size(), static_cast<size_t>(size));
                    std::copy_n(ring_.begin(), n, buf);
                    ring_.erase(ring_.begin(), ring_.begin() + static_cast<long>(n));
                    decoded_ += n;
                    cv_.notify_all();
                    return static_cast<int>(n);
                }
                if (done_) return 0;
                buffering_ = true;
            }
            // The transfer ends itself after a time-out without data; this
            // bound only guards against one that does not. A slow station
            // may take longer to fill the pre-buffer: any progress waits on.
            const uint64_t before = downloaded_;
            if (!cv_.wait_for(lock, timeout_ * 2 + std::chrono::seconds(1),
                              [&] { return stopping_ || done_ || ring_.size() >= prebuf_; }) &&
                downloaded_ == before)
                return -1;
        }
    }

    // --- the decoding thread ---
    void DecodeLoop()
    {
        std::vector<float> block;
        for (;;) {
            {
                std::unique_lock lock(m_);
                cv_.wait(lock, [&] { return stopping_ || pcm_.size() < pcmCap_; });
                if (stopping_) return;
            }
            block.clear();
            const bool more = decoder_->Decode(block);
            std::lock_guard lock(m_);
            pcm_.insert(pcm_.end(), block.begin(), block.end());
            if (!more) {
                decodeEnded_ = true;
                return;
            }
        }
    }

    const UrlRequest req_;
    const NetOptions opt_;
    std::chrono::milliseconds timeout_;
    CURLM* multi_ = nullptr;

    std::mutex m_;
    std::condition_variable cv_;
    bool stopping_ = false;
    bool headersDone_ = false;
    bool done_ = false;
    int error_ = BASS_OK;
    HttpHeaders headers_;
    IcyDemuxer demux_{0};
    std::string meta_;
    int pendingMetas_ = 0;
    std::deque<uint8_t> ring_;
    size_t capacity_ = 64 * 1024, prebuf_ = 0;
    bool buffering_ = true;
    uint64_t downloaded_ = 0, decoded_ = 0;
    std::deque<float> pcm_;
    size_t pcmCap_ = 0;
    bool decodeEnded_ = false;
    std::atomic<bool> stalled_{false};
    std::string tagCopy_;

    std::unique_ptr<StreamDecoder> decoder_;
    std::jthread transferThread_, decodeThread_;
};

}  // namespace

NetOptions CurrentNetOptions()
{
    NetOptions o;
    o.timeoutMs = static_cast<int>(std::min<DWORD>(ConfigOr(BASS_CONFIG_NET_TIMEOUT, 5000), 600000));
    o.bufferMs = static_cast<int>(std::clamp<DWORD>(ConfigOr(BASS_CONFIG_NET_BUFFER, 5000), 100, 60000));
    o.prebufPercent = static_cast<int>(std::min<DWORD>(ConfigOr(BASS_CONFIG_NET_PREBUF, 75), 100));
    std::lock_guard lock(g_netMutex);
    o.agent = g_agent;
    o.proxy = g_proxy;
    return o;
}

void SetNetText(DWORD option, const char* text)
{
    std::lock_guard lock(g_netMutex);
    if (option == BASS_CONFIG_NET_AGENT) g_agent = text ? text : "";
    if (option == BASS_CONFIG_NET_PROXY) g_proxy = text ? text : "";
}

SourcePtr OpenUrlSource(const UrlRequest& request, NetOptions options, int& error)
{
    auto src = std::make_unique<UrlSource>(request, std::move(options));
    error = src->Start();
    if (error != BASS_OK) return nullptr;
    return src;
}

bool UrlFilePosition(Source* source, DWORD mode, uint64_t& value)
{
    auto* u = dynamic_cast<UrlSource*>(source);
    return u && u->FilePosition(mode, value);
}

}  // namespace ruvo::audio
