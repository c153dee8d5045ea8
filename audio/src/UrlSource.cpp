#include "UrlSource.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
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

#include "UrlDecoder.h"
#include "UrlIcy.h"

namespace ruvo::audio {
namespace {

std::mutex g_netMutex;
std::string g_agent = "Ruvo Classic";
std::string g_proxy;

DWORD ConfigOr(DWORD option, DWORD fallback)
{
    const DWORD v = BASS_GetConfig(option);
    return v == static_cast<DWORD>(-1) ? fallback : v;
}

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
    UrlSource(const UrlRequest& request, NetOptions options)
        : req_(request), opt_(std::move(options)), ftp_(request.url.rfind("ftp://", 0) == 0)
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
            if (!WaitWhileOpening(lock, timeout_ + std::chrono::milliseconds(500),
                                  [&] { return headersDone_ || done_; }))
                return aborted_ ? BASS_ERROR_UNKNOWN : BASS_ERROR_TIMEOUT;
            if (!headersDone_) return error_ ? error_ : BASS_ERROR_NONET;
        }
        auto dec = std::make_unique<StreamDecoder>();
        StreamDecoder::SeekFn seek;
        if (seekable_) seek = [this](int64_t offset, int whence) { return SeekBody(offset, whence); };
        std::string type;
        {
            std::lock_guard lock(m_);
            type = headers_.Value("content-type");
        }
        const int r = dec->Open([this](uint8_t* b, int n) { return ReadBody(b, n); }, NameHint(req_.url),
                                std::move(seek), type);
        if (r != BASS_OK) {
            std::lock_guard lock(m_);
            if (aborted_) return BASS_ERROR_UNKNOWN;
            // A transfer that failed meanwhile is the better reason.
            return error_ ? error_ : r;
        }
        decoder_ = std::move(dec);
        if (const int e = PreBuffer(); e != BASS_OK) return e;
        {
            // Titles that came while connecting are in the META tag already.
            std::lock_guard lock(m_);
            opening_ = false;  // the owner's abort flag is not read any more
            pendingMetas_ = 0;
            decoder_->TakeMetadataChange();
            oggTags_ = decoder_->Comments();
        }
        pcmCap_ = static_cast<size_t>(decoder_->Rate() / 4) * decoder_->Channels();  // a quarter second
        decodeThread_ = std::jthread([this] { DecodeLoop(); });
        return BASS_OK;
    }

    int Rate() const override { return decoder_->Rate(); }
    int Channels() const override { return decoder_->Channels(); }
    uint32_t ChannelType() const override { return decoder_->Type(); }
    int64_t LengthFrames() override { return seekable_ ? decoder_->LengthFrames() : -1; }

    // The decoding thread seeks (the decoder is its own), which restarts
    // the transfer at the byte FFmpeg asks for.
    bool SeekFrame(int64_t frame) override
    {
        if (!seekable_ || frame < 0) return false;
        std::unique_lock lock(m_);
        seekTo_ = frame;
        DropPcm();
        cv_.notify_all();
        if (!cv_.wait_for(lock, timeout_ * 2 + std::chrono::seconds(1),
                          [&] { return stopping_ || seekTo_ < 0; }))
            return false;
        return seekTo_ < 0 && seekOk_;
    }
    bool Stalled() const override { return stalled_; }
    bool IsNetwork() const override { return true; }

    int64_t Read(float* out, int64_t frames) override
    {
        int metas = 0;
        bool oggChange = false;
        int64_t n = 0;
        {
            std::lock_guard lock(m_);
            metas = std::exchange(pendingMetas_, 0);
            const int ch = decoder_->Channels();
            n = std::min<int64_t>(frames, static_cast<int64_t>(pcm_.size()) / ch);
            const auto count = static_cast<size_t>(n * ch);
            std::copy_n(pcm_.begin(), count, out);
            pcm_.erase(pcm_.begin(), pcm_.begin() + static_cast<long>(count));
            pcmTaken_ += count;
            // A chained stream's comments count from its first sample read.
            while (!oggChanges_.empty() && oggChanges_.front().first < pcmTaken_) {
                oggTags_ = std::move(oggChanges_.front().second);
                oggChanges_.pop_front();
                oggChange = true;
            }
            stalled_ = n == 0 && !decodeEnded_;
        }
        if (n > 0) cv_.notify_all();
        for (int i = 0; i < metas; ++i) Emit(SourceEvent::MetaTitle);
        if (oggChange) Emit(SourceEvent::OggChange);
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
        else if (type == BASS_TAG_OGG)
            tagCopy_ = oggTags_;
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
        else if (mode == BASS_FILEPOS_RUVO_LOST)
            value = done_ && error_ != BASS_OK && !opening_ ? 1 : 0;
        else if (mode == BASS_FILEPOS_RUVO_PREBUF)
            value = prebuf_;
        else
            return false;
        return true;
    }

private:
    // --- the transfer thread ---
    // One transfer after another: the first from the request's offset, then
    // one from each place a seek asks for, until the stream is freed.
    void Transfer()
    {
        uint64_t from = req_.offset;
        for (int n = 0;; ++n) {
            // A seek to the very end asks for no bytes (a server answers 416).
            const bool restarted = n == 0 || from < size_ ? RunTransfer(from, n) : false;
            std::unique_lock lock(m_);
            if (n > 0 && from >= size_ && restartAt_ < 0) {
                done_ = true;
                cv_.notify_all();
            }
            if (stopping_) return;
            if (!restarted) {
                if (!seekable_) return;
                cv_.wait(lock, [&] { return stopping_ || restartAt_ >= 0; });
                if (stopping_) return;
            }
            from = static_cast<uint64_t>(std::exchange(restartAt_, -1));
            rangeAnswer_.Clear();
            answered_ = false;
            skip_ = 0;
            transfer_ = n + 1;
        }
    }

    // True when it ended for a seek's restart.
    bool RunTransfer(uint64_t from, int n)
    {
        CURL* c = curl_easy_init();
        curl_slist* aliases = curl_slist_append(nullptr, "ICY 200 OK");
        curl_slist* headers = curl_slist_append(nullptr, "Icy-MetaData: 1");
        CURLcode result = CURLE_FAILED_INIT;
        if (c && aliases && headers) {
            curl_easy_setopt(c, CURLOPT_URL, req_.url.c_str());
            // The addresses a station list may name; never file: or others.
            curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
            curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https,ftp");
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
            // A range of our own, not CURLOPT_RESUME_FROM: a server that
            // ignores it (200, the whole file) has what comes before skipped.
            const std::string range = std::to_string(from) + "-";
            if (n > 0) rangeFrom_ = from;
            if (n > 0)
                curl_easy_setopt(c, CURLOPT_RANGE, range.c_str());
            else if (req_.offset > 0)
                curl_easy_setopt(c, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(req_.offset));
            curl_multi_add_handle(multi_, c);
            int running = 1;
            while (running && !Stopping() && !Restarting()) {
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
            if (restartAt_ >= 0) return true;
            if (!error_) error_ = ErrorOfCurl(result);
            // A live stream (no size) that ends has lost its server.
            if (!error_ && size < 0 && headersDone_) error_ = BASS_ERROR_NONET;
            done_ = true;
        }
        cv_.notify_all();
        if (req_.proc && !Stopping()) req_.proc(nullptr, 0, req_.user);
        return false;
    }

    // cv_.wait_for, which while the stream is being made also ends (false,
    // aborted_ set) once the owner's abort flag is up: it is polled, since
    // the owner may raise it from a signal handler that cannot notify.
    template <typename Pred>
    bool WaitWhileOpening(std::unique_lock<std::mutex>& lock, std::chrono::milliseconds limit, Pred done)
    {
        if (!opening_ || !req_.abort) return cv_.wait_for(lock, limit, done);
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (__atomic_load_n(req_.abort, __ATOMIC_ACQUIRE) != 0) {
                aborted_ = true;
                return false;
            }
            const auto next =
                std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(20));
            if (cv_.wait_until(lock, next, done)) return true;
            if (std::chrono::steady_clock::now() >= deadline) return false;
        }
        return true;
    }

    bool Stopping()
    {
        std::lock_guard lock(m_);
        return stopping_;
    }

    bool Restarting()
    {
        std::lock_guard lock(m_);
        return restartAt_ >= 0;
    }

    // FFmpeg's seek over the body (the decoding or the creating thread):
    // within what is buffered it skips, elsewhere the transfer restarts
    // there.
    int64_t SeekBody(int64_t offset, int whence)
    {
        std::unique_lock lock(m_);
        const auto size = static_cast<int64_t>(size_);
        const auto at = static_cast<int64_t>(decoded_);
        if (whence == StreamDecoder::kSeekSize) return size;
        const int64_t to = whence == SEEK_SET   ? offset
                           : whence == SEEK_CUR ? at + offset
                           : whence == SEEK_END ? size + offset
                                                : -1;
        if (to < 0 || to > size) return -1;
        if (to >= at && to - at <= static_cast<int64_t>(ring_.size())) {
            ring_.erase(ring_.begin(), ring_.begin() + static_cast<long>(to - at));
            decoded_ = static_cast<uint64_t>(to);
            cv_.notify_all();
            return to;
        }
        restartAt_ = to;
        ring_.clear();
        decoded_ = downloaded_ = static_cast<uint64_t>(to);
        done_ = false;
        error_ = BASS_OK;
        buffering_ = true;
        lock.unlock();
        cv_.notify_all();
        curl_multi_wakeup(multi_);
        return to;
    }

    // Ends the transfer from one of its callbacks with a reason of our own.
    size_t FailTransfer(int error)
    {
        std::lock_guard lock(m_);
        if (!error_) error_ = error;
        return 0;
    }

    // Once the answer is known (under m_): the metadata interval, and a
    // buffer of bufferMs of sound at the station's bit rate.
    void Prepare(long metaint, long kbps)
    {
        demux_ = IcyDemuxer(metaint);
        SizeBuffer(kbps);
        headersDone_ = true;
    }

    // The buffer holds bufferMs of sound at the bit rate (under m_); it
    // grows, never shrinks, so the pre-buffer always fits.
    void SizeBuffer(long kbps)
    {
        const size_t bufBytes = std::max<size_t>(4 * 1024, static_cast<size_t>(opt_.bufferMs) * kbps / 8);
        prebuf_ = 1 + bufBytes * static_cast<size_t>(std::clamp(opt_.prebufPercent, 0, 100)) / 100;
        // Room beyond the buffer for what callers wait for before starting.
        capacity_ = std::max(capacity_, bufBytes + 64 * 1024);
    }

    // Once the decoder is open: the buffer follows the stream's own bit
    // rate (a header's, or 128 kbit/s, was a guess), and the pre-buffer
    // (counted from the first byte, what probing took included) fills
    // before the stream is made. Waits on while bytes arrive.
    int PreBuffer()
    {
        std::unique_lock lock(m_);
        probing_ = false;
        if (const long kbps = decoder_->BitRateKbps(); kbps >= 8 && kbps <= 1536) SizeBuffer(kbps);
        cv_.notify_all();  // the transfer may wait for the room there is now
        for (;;) {
            const uint64_t before = downloaded_;
            // As while reading: the transfer ends itself after a time-out
            // without data, this bound only guards against one that does not.
            if (WaitWhileOpening(lock, timeout_ * 2 + std::chrono::seconds(1),
                                 [&] { return stopping_ || done_ || downloaded_ >= prebuf_; }))
                break;
            if (aborted_) return BASS_ERROR_UNKNOWN;
            if (downloaded_ == before) return BASS_ERROR_TIMEOUT;
        }
        buffering_ = false;
        return BASS_OK;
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
        if (s->ftp_) return n;  // the server's replies, no headers: the body starts the stream
        std::unique_lock lock(s->m_);
        if (s->transfer_ > 0) {
            lock.unlock();
            return s->OnRangeHeader(line);
        }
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
        long kbps = 128;
        if (const std::string br = s->headers_.Value("icy-br"); !br.empty()) {
            kbps = std::atol(br.c_str());
            if (kbps < 8 || kbps > 1536) kbps = 128;
        }
        s->Prepare(metaint > 0 ? metaint : 0, kbps);
        // A file of known size on a server that takes ranges, not a
        // station: it has a length and seeks.
        const std::string length = s->headers_.Value("content-length");
        const long long bytes = length.empty() ? -1 : std::atoll(length.c_str());
        s->seekable_ = status == 200 && s->req_.offset == 0 && metaint <= 0 &&
                       s->headers_.IcyTags().empty() && bytes > 0 &&
                       s->headers_.Value("accept-ranges").find("bytes") != std::string::npos;
        if (s->seekable_) s->size_ = static_cast<uint64_t>(bytes);
        lock.unlock();
        s->cv_.notify_all();
        return n;
    }

    // The answer to a seek's range request (not under m_).
    size_t OnRangeHeader(std::string_view line)
    {
        std::unique_lock lock(m_);
        if (line.find_first_not_of("\r\n") != std::string_view::npos) {
            if (!rangeAnswer_.Add(line)) {
                lock.unlock();
                return FailTransfer(BASS_ERROR_FILEFORM);
            }
            return line.size();
        }
        const int status = rangeAnswer_.Status();
        if (status < 200 || (status >= 300 && status < 400)) return line.size();
        if (status != 200 && status != 206) {
            lock.unlock();
            return FailTransfer(BASS_ERROR_FILEOPEN);
        }
        answered_ = true;
        skip_ = status == 200 ? rangeFrom_ : 0;  // the range was ignored
        return line.size();
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* self)
    {
        auto* s = static_cast<UrlSource*>(self);
        size_t n = size * count;
        const size_t whole = n;
        IcyDemuxer::Output out;
        std::unique_lock lock(s->m_);
        if (s->restartAt_ >= 0) return 0;  // a seek ends this transfer
        if (!s->headersDone_ && s->ftp_) s->Prepare(0, 128);
        if (!s->headersDone_) return n;  // the body of a redirect
        if (s->transfer_ > 0 && !s->ftp_) {
            if (!s->answered_) return n;
            const size_t k = static_cast<size_t>(std::min<uint64_t>(s->skip_, n));
            s->skip_ -= k;
            data += k;
            n -= k;
        }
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
            s->cv_.wait(lock,
                        [&] { return s->stopping_ || s->restartAt_ >= 0 || s->ring_.size() < s->capacity_; });
            if (s->stopping_ || s->restartAt_ >= 0) return 0;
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
        return whole;
    }

    // --- the decoder's reader (the decoding thread, or the creating one) ---
    int ReadBody(uint8_t* buf, int size)
    {
        std::unique_lock lock(m_);
        for (;;) {
            if (stopping_) return -1;
            // After running dry, sound waits until the pre-buffer is full
            // again; probing takes what there is (the pre-buffer follows).
            if (buffering_ && (ring_.size() >= prebuf_ || done_ || probing_)) buffering_ = false;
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
            if (!WaitWhileOpening(
                    lock, timeout_ * 2 + std::chrono::seconds(1),
                    [&] { return stopping_ || done_ || ring_.size() >= (probing_ ? 1 : prebuf_); }) &&
                (downloaded_ == before || aborted_))
                return -1;
        }
    }

    // Decoded sound that will not be read (under m_); comments that came
    // with it are the stream's at the next read.
    void DropPcm()
    {
        pcm_.clear();
        pcmTaken_ = pcmPushed_;
    }

    // --- the decoding thread ---
    void DecodeLoop()
    {
        std::vector<float> block;
        for (;;) {
            int64_t seek = -1;
            {
                std::unique_lock lock(m_);
                // At the end it waits on, for a seek back.
                cv_.wait(lock, [&] {
                    return stopping_ || seekTo_ >= 0 || (!decodeEnded_ && pcm_.size() < pcmCap_);
                });
                if (stopping_) return;
                seek = seekTo_;
            }
            if (seek >= 0) {
                const bool ok = decoder_->SeekFrame(seek);
                std::lock_guard lock(m_);
                DropPcm();
                if (ok) decodeEnded_ = false;
                seekOk_ = ok;
                if (seekTo_ == seek) seekTo_ = -1;
                cv_.notify_all();
                continue;
            }
            block.clear();
            const bool more = decoder_->Decode(block);
            std::string comments;
            const bool newComments = decoder_->TakeMetadataChange();
            if (newComments) comments = decoder_->Comments();
            std::lock_guard lock(m_);
            if (newComments) oggChanges_.emplace_back(pcmPushed_, std::move(comments));
            if (seekTo_ >= 0) continue;  // decoded from the old place
            pcm_.insert(pcm_.end(), block.begin(), block.end());
            pcmPushed_ += block.size();
            if (!more) decodeEnded_ = true;
        }
    }

    const UrlRequest req_;
    const NetOptions opt_;
    const bool ftp_;
    std::chrono::milliseconds timeout_;
    CURLM* multi_ = nullptr;

    std::mutex m_;
    std::condition_variable cv_;
    bool stopping_ = false;
    bool opening_ = true;  // Start has not returned yet
    bool aborted_ = false;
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
    bool probing_ = true;  // the decoder is being opened
    uint64_t downloaded_ = 0, decoded_ = 0;
    std::deque<float> pcm_;
    size_t pcmCap_ = 0;
    uint64_t pcmPushed_ = 0, pcmTaken_ = 0;  // samples put into and taken from pcm_
    // Comments of chained streams, each from the sample it starts at.
    std::deque<std::pair<uint64_t, std::string>> oggChanges_;
    bool decodeEnded_ = false;
    std::atomic<bool> stalled_{false};
    std::string oggTags_;
    std::string tagCopy_;
    // Seeking (a file of known size on a server that takes ranges).
    bool seekable_ = false;
    uint64_t size_ = 0;
    int64_t restartAt_ = -1;  // the byte the transfer restarts from
    int transfer_ = 0;        // how many transfers came before this one
    HttpHeaders rangeAnswer_;
    bool answered_ = false;
    uint64_t rangeFrom_ = 0, skip_ = 0;
    int64_t seekTo_ = -1;  // the frame the decoding thread is asked to seek to
    bool seekOk_ = false;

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
