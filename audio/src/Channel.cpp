#include "Channel.h"

#include "FfmpegDecode.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "Device.h"

namespace ruvo::audio {

namespace {
constexpr size_t kHistoryFrames = 8192;  // enough for the largest FFT
}

void FloatToFormat(const float* in, size_t samples, int bytesPerSample, void* out)
{
    if (bytesPerSample == 4) {
        std::memcpy(out, in, samples * 4);
    } else if (bytesPerSample == 2) {
        auto* o = static_cast<int16_t*>(out);
        size_t i = 0;
#ifdef __SSE2__
        // Eight at a time (decoding to 16 bits spends most of its own time
        // here): NaN made silence, clamped, then rounded to nearest even by
        // the current rounding mode, as nearbyint does.
        const __m128 scale = _mm_set1_ps(32768.0f), lo = _mm_set1_ps(-32768.0f), hi = _mm_set1_ps(32767.0f);
        const auto convert = [&](const float* p) {
            const __m128 v = _mm_mul_ps(_mm_loadu_ps(p), scale);
            return _mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(_mm_and_ps(v, _mm_cmpord_ps(v, v)), lo), hi));
        };
        for (; i + 8 <= samples; i += 8)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i),
                             _mm_packs_epi32(convert(in + i), convert(in + i + 4)));
#endif
        for (; i < samples; ++i) {
            const float v = in[i] * 32768.0f;
            o[i] = v == v ? static_cast<int16_t>(std::nearbyint(std::clamp(v, -32768.0f, 32767.0f))) : 0;
        }
    } else {
        auto* o = static_cast<uint8_t*>(out);
        for (size_t i = 0; i < samples; ++i)
            o[i] = static_cast<uint8_t>(std::clamp(std::nearbyint(in[i] * 128.0f), -128.0f, 127.0f) + 128);
    }
}

void FormatToFloat(const void* in, size_t samples, int bytesPerSample, float* out)
{
    if (bytesPerSample == 4) {
        std::memcpy(out, in, samples * 4);
    } else if (bytesPerSample == 2) {
        const auto* p = static_cast<const int16_t*>(in);
        for (size_t i = 0; i < samples; ++i) out[i] = p[i] * (1.0f / 32768.0f);
    } else {
        const auto* p = static_cast<const uint8_t*>(in);
        for (size_t i = 0; i < samples; ++i) out[i] = (p[i] - 128) * (1.0f / 128.0f);
    }
}

Channel::Channel(SourcePtr source, DWORD flags, bool music, HPLUGIN plugin)
    : source_(std::move(source)),
      flags_(flags),
      music_(music),
      plugin_(plugin),
      network_(source_->IsNetwork())
{
    rate_ = std::max(1, source_->Rate());
    chans_ = std::max(1, source_->Channels());
    bytesPerSample_ = (flags & BASS_SAMPLE_FLOAT) ? 4 : (flags & BASS_SAMPLE_8BITS) ? 1 : 2;
    freq_ = rate_;
    SizeAhead(0);
    source_->SetEventSink([this](SourceEvent e) {
        QueueSync(e == SourceEvent::Loop        ? BASS_SYNC_END
                  : e == SourceEvent::MetaTitle ? BASS_SYNC_META
                                                : BASS_SYNC_OGG_CHANGE,
                  0);
    });
}

Channel::~Channel()
{
    if (swr_) swr_free(&swr_);
}

DWORD Channel::State() const
{
    // A decode-only channel counts as playing until its end has been read.
    if (IsDecode()) return ended_ || !source_ ? BASS_ACTIVE_STOPPED : BASS_ACTIVE_PLAYING;
    const DWORD s = state_;
    if (s == BASS_ACTIVE_PLAYING && source_ && source_->Stalled()) return BASS_ACTIVE_STALLED;
    return s;
}

void Channel::GetInfo(BASS_CHANNELINFO& info) const
{
    info.freq = static_cast<DWORD>(rate_);
    info.chans = static_cast<DWORD>(chans_);
    info.flags = flags_;
    info.ctype = source_ ? source_->ChannelType() : 0;
    info.origres = source_ ? static_cast<DWORD>(source_->OriginalBits()) : 0;
    info.plugin = plugin_;
}

void Channel::SetDevice(std::shared_ptr<Device> device)
{
    device_ = std::move(device);
    ResetResampler();
    SizeAhead(device_ ? device_->BufferFrames() : 0);
}

void Channel::SizeAhead(int64_t bufferFrames)
{
    // The buffer, the heard frames kept for analysis, and room for what the
    // output holds (mixed, not yet heard).
    const int64_t rate = device_ ? device_->Rate() : rate_;
    aheadCap_ = bufferFrames + static_cast<int64_t>(kHistoryFrames) + (bufferFrames > 0 ? rate : 0);
    ahead_.assign(static_cast<size_t>(aheadCap_) * 2, 0.0f);
    aheadSrc_.assign(static_cast<size_t>(aheadCap_), 0);
    aheadDev_.assign(static_cast<size_t>(aheadCap_), 0);
    tail_ = mixed_ = head_ = 0;
    endAt_ = -1;
}

void Channel::DropAhead()
{
    tail_ = mixed_ = head_;
    endAt_ = -1;
}

int64_t Channel::HeardIndex(int64_t heardDevice) const
{
    // The first mixed frame not heard yet; device frames rise with k.
    int64_t lo = tail_, hi = mixed_;
    while (lo < hi) {
        const int64_t mid = lo + (hi - lo) / 2;
        if (aheadDev_[Slot(mid)] < heardDevice)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

int64_t Channel::DecodedPosition() const
{
    int64_t behind = 0;
    if (swr_) behind = swr_get_delay(swr_, swrInRate_);
    return std::max<int64_t>(basePosition_, position_ - behind);
}

int Channel::Play(bool restart)
{
    if (IsDecode()) return BASS_ERROR_DECODE;
    if (source_ && source_->ChannelType() == BASS_CTYPE_RECORD) {
        state_ = BASS_ACTIVE_PLAYING;  // a recording plays without an output: its thread reads
        return BASS_OK;
    }
    if (!device_) return BASS_ERROR_INIT;
    if (!device_->Running()) return BASS_ERROR_START;
    if (restart || (drained_ && mixed_ == head_)) {
        if (position_ != 0 && !Seek(0)) return BASS_ERROR_POSITION;
        ended_ = drained_ = endSent_ = false;
        DropAhead();
    }
    if (state_ == BASS_ACTIVE_STOPPED) basePosition_ = position_;
    state_ = BASS_ACTIVE_PLAYING;
    device_->Wake();
    return BASS_OK;
}

int Channel::Pause()
{
    if (state_ == BASS_ACTIVE_PAUSED) return BASS_ERROR_ALREADY;
    if (state_ != BASS_ACTIVE_PLAYING) return BASS_ERROR_NOPLAY;
    // The sound stops at once: the output drops what it holds, and the
    // buffer keeps it for the resume.
    state_ = BASS_ACTIVE_PAUSED;
    if (device_) device_->RequestFlush();
    return BASS_OK;
}

void Channel::Stop()
{
    const bool wasPlaying = state_ == BASS_ACTIVE_PLAYING;
    state_ = BASS_ACTIVE_STOPPED;
    ++epoch_;  // syncs queued before the stop are dropped
    if (wasPlaying && device_) device_->RequestFlush();
}

bool Channel::Seek(int64_t frame)
{
    if (!source_ || frame < 0) return false;
    // A held channel moved to where it stands (the resume of a pause) keeps
    // its buffer, so it goes on with the very next frame.
    if (state_ != BASS_ACTIVE_PLAYING && device_ && !IsDecode() && mixed_ < head_ && frame == HeardFrame())
        return true;
    const int64_t len = source_->LengthFrames();
    if (len >= 0 && frame > len) return false;
    if (!source_->SeekFrame(frame)) return false;
    position_ = basePosition_ = source_->LandedFrame(frame);
    ended_ = drained_ = endSent_ = false;
    ResetResampler();  // drops the sound buffered in it
    DropAhead();       // and what was decoded ahead
    // What the output holds of the old place is not heard either.
    if (device_ && state_ == BASS_ACTIVE_PLAYING) device_->RequestFlush();
    for (auto& c : chain_)
        if (c.effect) ResetEffect(*c.effect);
    return true;
}

int64_t Channel::LengthFrames()
{
    if (!source_) return -1;
    return earlyLength_ >= 0 ? earlyLength_ : source_->LengthFrames();
}

int64_t Channel::HeardFrame()
{
    if (IsDecode() || !device_) return position_;
    // Held, it stands at the frame it goes on with.
    const int64_t k = state_ == BASS_ACTIVE_PLAYING ? HeardIndex(device_->HeardFrame()) : mixed_;
    if (k < head_) return std::max<int64_t>(0, aheadSrc_[Slot(k)]);
    return DecodedPosition();
}

void Channel::SetAttributes(int freq, int volume, int pan)
{
    if (freq == 0)
        freq_ = rate_;
    else if (freq > 0)
        freq_ = std::clamp(freq, 100, 200000);
    if (volume >= 0) volume_ = std::min(volume, 100);
    if (pan >= -100 && pan <= 100) pan_ = pan;
    if (freq >= 0) freqSlide_.active = false;
    if (volume >= 0) volSlide_.active = false;
    if (pan >= -100 && pan <= 100) panSlide_.active = false;
}

void Channel::GetAttributes(DWORD* freq, DWORD* volume, int* pan) const
{
    if (freq) *freq = static_cast<DWORD>(std::lround(freq_));
    if (volume) *volume = static_cast<DWORD>(std::lround(volume_));
    if (pan) *pan = static_cast<int>(std::lround(pan_));
}

void Channel::Slide(int freq, int volume, int pan, DWORD ms)
{
    // Slides run on the output clock; decode-only channels have none, so
    // theirs apply at once.
    const int outRate = device_ ? device_->Rate() : rate_;
    const int64_t frames = static_cast<int64_t>(ms) * outRate / 1000;
    auto start = [&](SlideState& s, double from, double to, DWORD flag) {
        if (frames <= 0 || IsDecode()) {
            s.active = false;
            QueueSync(BASS_SYNC_SLIDE, flag);
            return to;
        }
        s = SlideState{true, to, (to - from) / static_cast<double>(frames), frames};
        return from;
    };
    if (freq >= 0)
        freq_ = start(freqSlide_, freq_, freq == 0 ? rate_ : std::clamp(freq, 100, 200000), BASS_SLIDE_FREQ);
    if (volume >= 0) volume_ = start(volSlide_, volume_, std::min(volume, 100), BASS_SLIDE_VOL);
    if (pan >= -100 && pan <= 100) pan_ = start(panSlide_, pan_, pan, BASS_SLIDE_PAN);
}

DWORD Channel::Sliding() const
{
    return (freqSlide_.active ? BASS_SLIDE_FREQ : 0) | (volSlide_.active ? BASS_SLIDE_VOL : 0) |
           (panSlide_.active ? BASS_SLIDE_PAN : 0);
}

void Channel::StepSlide(SlideState& s, double& value, int64_t frames, DWORD flag)
{
    if (!s.active) return;
    if (frames >= s.remaining) {
        value = s.target;
        s.active = false;
        QueueSync(BASS_SYNC_SLIDE, flag);
        return;
    }
    s.remaining -= frames;
    value += s.step * static_cast<double>(frames);
}

void Channel::AddChainItem(ChainItem item)
{
    item.order = chainOrder_++;
    chain_.push_back(std::move(item));
    std::stable_sort(chain_.begin(), chain_.end(), [](const ChainItem& a, const ChainItem& b) {
        return a.priority != b.priority ? a.priority > b.priority : a.order < b.order;
    });
}

bool Channel::RemoveChainItem(uint32_t handle)
{
    auto it = std::find_if(chain_.begin(), chain_.end(), [&](auto& c) { return c.handle == handle; });
    if (it == chain_.end()) return false;
    EffectPtr gone = std::move(it->effect);
    chain_.erase(it);
    return true;
}

Effect* Channel::FindEffect(uint32_t handle)
{
    for (auto& c : chain_)
        if (c.handle == handle) return c.effect.get();
    return nullptr;
}

void Channel::AddSync(SyncItem item)
{
    item.alive = std::make_shared<std::atomic<bool>>(true);
    syncs_.push_back(std::move(item));
}

bool Channel::RemoveSync(uint32_t handle)
{
    auto it = std::find_if(syncs_.begin(), syncs_.end(), [&](auto& s) { return s.handle == handle; });
    if (it == syncs_.end()) return false;
    *it->alive = false;
    syncs_.erase(it);
    return true;
}

void Channel::QueueSync(DWORD type, DWORD data)
{
    for (size_t i = 0; i < syncs_.size();) {
        SyncItem& s = syncs_[i];
        if (s.type != type) {
            ++i;
            continue;
        }
        auto alive = s.alive;
        const uint64_t epoch = epoch_;
        std::weak_ptr<Channel> weak = self;
        LibraryThread().Post(
            [alive, epoch, weak, h = s.handle, ch = handle, proc = s.proc, user = s.user, data] {
                if (!*alive) return;
                auto c = weak.lock();
                if (!c || c->epoch_ != epoch) return;
                proc(h, ch, data, user);
            });
        if (s.oneTime) {
            *s.alive = false;
            // The handle entry goes with the channel; a stale handle only fails removal.
            syncs_.erase(syncs_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}

void Channel::CheckPositionSyncs(int64_t from, int64_t to)
{
    const int64_t bpf = BytesPerFrame();
    for (size_t i = 0; i < syncs_.size(); ++i) {
        SyncItem& s = syncs_[i];
        if (s.type != BASS_SYNC_POS) continue;
        const int64_t f = static_cast<int64_t>(s.param) / bpf;
        if (f >= from && f < to) {
            // Queue this one alone: QueueSync fires every sync of a type.
            SyncItem copy = s;
            const uint64_t epoch = epoch_;
            std::weak_ptr<Channel> weak = self;
            LibraryThread().Post([copy, epoch, weak, ch = handle] {
                if (!*copy.alive) return;
                auto c = weak.lock();
                if (!c || c->epoch_ != epoch) return;
                copy.proc(copy.handle, ch, static_cast<DWORD>(copy.param), copy.user);
            });
        }
    }
}

void Channel::RunChain(float* buf, int64_t frames)
{
    if (chain_.empty()) return;
    // A snapshot of the chain: a callback may remove itself or others.
    chainSnapshot_.clear();
    for (auto& c : chain_) chainSnapshot_.push_back(c.handle);
    const size_t samples = static_cast<size_t>(frames) * chans_;
    for (uint32_t h : chainSnapshot_) {
        auto it = std::find_if(chain_.begin(), chain_.end(), [&](auto& c) { return c.handle == h; });
        if (it == chain_.end()) continue;  // removed by an earlier callback
        if (it->effect) {
            ProcessEffect(*it->effect, buf, static_cast<int>(frames), chans_, rate_);
        } else if (it->proc) {
            // DSPs see the channel's own sample format.
            dspBytes_.resize(samples * bytesPerSample_);
            FloatToFormat(buf, samples, bytesPerSample_, dspBytes_.data());
            DSPPROC proc = it->proc;
            void* user = it->user;
            proc(h, handle, dspBytes_.data(), static_cast<DWORD>(dspBytes_.size()), user);
            if (freed_) return;
            FormatToFloat(dspBytes_.data(), samples, bytesPerSample_, buf);
        }
    }
}

int64_t Channel::ReadProcessed(float* out, int64_t frames)
{
    int64_t done = 0;  // frames given back in earlier passes (before a loop)
    int64_t got = 0;   // frames of the current pass, from out + done
    auto finishPass = [&] {
        if (got == 0) return;
        float* pass = out + done * chans_;
        RunChain(pass, got);
        CheckPositionSyncs(position_, position_ + got);
        position_ += got;
        done += got;
        got = 0;
    };
    while (done + got < frames && !ended_ && source_) {
        const int64_t want = frames - done - got;
        int64_t n = source_->Read(out + (done + got) * chans_, want);
        if (n > 0) {
            got += std::min(n, want);
            continue;
        }
        if (n == 0 && source_->Stalled()) break;  // nothing yet: not the end
        // The end (or an error, which ends the stream too). A looping stream
        // starts again and reports the end each time.
        if (n == 0 && !music_ && (flags_ & BASS_SAMPLE_LOOP) && position_ + got > 0 &&
            source_->SeekFrame(0)) {
            finishPass();
            if (freed_) return 0;
            QueueSync(BASS_SYNC_END, 0);
            position_ = basePosition_ = 0;
            continue;
        }
        ended_ = true;
        // Headers that promise more than the file holds: the end comes at
        // the last frame there is, and the owner can tell.
        const int64_t stated = source_->LengthFrames();
        const int64_t at = position_ + got;
        if (earlyLength_ < 0 && stated > 0 &&
            (source_->Cut() || at < stated - std::max<int64_t>(rate_ / 4, stated / 200)))
            earlyLength_ = at;
    }
    finishPass();
    return freed_ ? 0 : done;
}

void Channel::ResetResampler()
{
    if (swr_) swr_free(&swr_);
    swrInRate_ = swrOutRate_ = 0;
}

int Channel::Produce(float* stereo, int frames, int outRate)
{
    const int inRate = static_cast<int>(std::lround(freq_));
    if (inRate == outRate && chans_ <= 2) {
        if (swr_) ResetResampler();  // back at the output rate: no resampler
        in_.resize(static_cast<size_t>(frames) * chans_);
        const int64_t n = ReadProcessed(in_.data(), frames);
        for (int64_t i = 0; i < n; ++i) {
            stereo[2 * i] = in_[i * chans_];
            stereo[2 * i + 1] = in_[i * chans_ + (chans_ > 1 ? 1 : 0)];
        }
        if (n == 0 && ended_) drained_ = true;
        return static_cast<int>(n);
    }
    if (!swr_ || swrInRate_ != inRate || swrOutRate_ != outRate) {
        if (swr_) swr_free(&swr_);
        AVChannelLayout inLayout, outLayout;
        av_channel_layout_default(&inLayout, chans_);
        av_channel_layout_default(&outLayout, 2);
        if (chans_ == 1) {
            // Mono is heard on both sides at full level, as without resampling.
            av_channel_layout_uninit(&inLayout);
            av_channel_layout_from_mask(&inLayout, AV_CH_FRONT_LEFT);
        }
        const int made = swr_alloc_set_opts2(&swr_, &outLayout, AV_SAMPLE_FMT_FLT, outRate, &inLayout,
                                             AV_SAMPLE_FMT_FLT, inRate, 0, nullptr);
        // A float mix is not normalised by default, and the sum of many
        // channels clips at the 16-bit output: normalise as for integer output.
        if (made >= 0 && chans_ > 2) av_opt_set_double(swr_, "rematrix_maxval", 1.0, 0);
        if (made < 0 || swr_init(swr_) < 0) {
            if (swr_) swr_free(&swr_);
            drained_ = ended_ = true;
            return 0;
        }
        av_channel_layout_uninit(&inLayout);
        av_channel_layout_uninit(&outLayout);
        swrInRate_ = inRate;
        swrOutRate_ = outRate;
    }
    int64_t need = static_cast<int64_t>(frames) * inRate / outRate + 1;
    in_.resize(static_cast<size_t>(need) * chans_);
    const int64_t n = ended_ ? 0 : ReadProcessed(in_.data(), need);
    if (freed_ || !swr_) return 0;
    uint8_t* outp = reinterpret_cast<uint8_t*>(stereo);
    const uint8_t* inp = reinterpret_cast<const uint8_t*>(in_.data());
    int got = swr_convert(swr_, &outp, frames, n > 0 ? &inp : nullptr, static_cast<int>(n));
    if (got < 0) got = 0;
    if (chans_ == 1)
        for (int i = 0; i < got; ++i) stereo[2 * i + 1] = stereo[2 * i];
    if (got == 0 && ended_) drained_ = true;
    return got;
}

void Channel::Remember(const float* stereo, int frames)
{
    // A recording's frames count as heard when they arrive.
    for (int i = 0; i < frames; ++i) {
        const size_t k = Slot(head_++);
        ahead_[2 * k] = stereo[2 * i];
        ahead_[2 * k + 1] = stereo[2 * i + 1];
    }
    mixed_ = head_;
    tail_ = std::max(tail_, head_ - static_cast<int64_t>(kHistoryFrames));
}

void Channel::FinishAtEnd()
{
    state_ = BASS_ACTIVE_STOPPED;
    if (!endSent_) {
        endSent_ = true;
        QueueSync(BASS_SYNC_END, 0);
    }
    if (flags_ & BASS_STREAM_AUTOFREE) {
        const uint32_t h = handle;
        LibraryThread().Post([h] { FreeChannel(h); });
    }
}

int64_t Channel::Fill(int64_t frames, int outRate)
{
    // Room: heard frames beyond the analysis history go first, then the
    // oldest heard ones; frames not yet heard are never overwritten.
    if (head_ + frames - tail_ > aheadCap_) tail_ = std::min(mixed_, head_ + frames - aheadCap_);
    frames = std::min(frames, aheadCap_ - (head_ - tail_));
    if (frames <= 0) return 0;
    out_.resize(static_cast<size_t>(frames) * 2);
    int64_t produced = 0;
    while (produced < frames) {
        const int n = Produce(out_.data() + static_cast<size_t>(produced) * 2,
                              static_cast<int>(frames - produced), outRate);
        if (freed_) return 0;
        if (n <= 0) break;
        // The source frame each output frame came from (through the resampler's delay).
        const double ratio = freq_ / outRate;
        const double end = static_cast<double>(DecodedPosition());
        for (int i = 0; i < n; ++i) {
            const size_t k = Slot(head_ + produced + i);
            ahead_[2 * k] = out_[static_cast<size_t>(produced + i) * 2];
            ahead_[2 * k + 1] = out_[static_cast<size_t>(produced + i) * 2 + 1];
            aheadSrc_[k] = std::max<int64_t>(0, std::llround(end - (n - i) * ratio));
        }
        produced += n;
    }
    head_ += produced;
    return produced;
}

void Channel::TopUp(Device& device)
{
    ChannelLock lock(*this);
    if (state_ != BASS_ACTIVE_PLAYING || freed_ || !source_ || drained_) return;
    const int64_t waiting = head_ - mixed_;
    if (waiting >= device.BufferFrames()) return;
    // In steps of the update period, so one refill never holds the mixer long.
    Fill(std::min<int64_t>(device.BufferFrames() - waiting,
                           std::max(device.PeriodFrames(), 2 * device.BlockFrames())),
         device.Rate());
}

void Channel::Rewind(int64_t heard)
{
    ChannelLock lock(*this);
    if (freed_) return;
    const int64_t k = HeardIndex(heard);
    if (k == mixed_) return;
    mixed_ = k;
    endAt_ = -1;
}

void Channel::DeviceFailed()
{
    ChannelLock lock(*this);
    if (freed_ || state_ != BASS_ACTIVE_PLAYING) return;
    QueueSync(BASS_SYNC_DEV_FAIL, BASS_ERROR_BUFLOST);
}

void Channel::Mix(float* mix, int frames, Device& device, int64_t at, int64_t heard)
{
    ChannelLock lock(*this);
    if (state_ != BASS_ACTIVE_PLAYING || freed_ || !source_) return;
    if (drained_ && mixed_ == head_) {
        // The end comes when the last frame has been heard.
        if (endAt_ < 0) endAt_ = at;
        if (heard >= endAt_) FinishAtEnd();
        return;
    }
    if (head_ - mixed_ < frames && !drained_) {
        Fill(frames - (head_ - mixed_), device.Rate());
        if (freed_ || state_ != BASS_ACTIVE_PLAYING) return;  // a DSP stopped or freed it
    }
    const int n = static_cast<int>(std::min<int64_t>(frames, head_ - mixed_));
    for (int i = 0; i < n; ++i) {
        StepSlide(volSlide_, volume_, 1, BASS_SLIDE_VOL);
        StepSlide(panSlide_, pan_, 1, BASS_SLIDE_PAN);
        const double v = volume_ / 100.0;
        const double gl = v * (pan_ > 0 ? (100.0 - pan_) / 100.0 : 1.0);
        const double gr = v * (pan_ < 0 ? (100.0 + pan_) / 100.0 : 1.0);
        const size_t k = Slot(mixed_ + i);
        mix[2 * i] += static_cast<float>(ahead_[2 * k] * gl);
        mix[2 * i + 1] += static_cast<float>(ahead_[2 * k + 1] * gr);
        aheadDev_[k] = at + i;
    }
    mixed_ += n;
    StepSlide(freqSlide_, freq_, n, BASS_SLIDE_FREQ);
    if (drained_ && mixed_ == head_) endAt_ = at + n;
    // Heard frames beyond what analysis needs make room.
    tail_ = std::max(tail_, HeardIndex(heard) - static_cast<int64_t>(kHistoryFrames));
}

int64_t Channel::ReadForAnalysis(float* stereo, int64_t frames)
{
    // Decode-only: the data is taken from the stream; playing: the latest
    // frames that were mixed.
    if (IsDecode()) {
        std::vector<float> buf(static_cast<size_t>(frames) * chans_);
        const int64_t n = ReadProcessed(buf.data(), frames);
        for (int64_t i = 0; i < n; ++i) {
            stereo[2 * i] = buf[i * chans_];
            stereo[2 * i + 1] = buf[i * chans_ + (chans_ > 1 ? 1 : 0)];
        }
        std::fill(stereo + 2 * n, stereo + 2 * frames, 0.0f);
        return n;
    }
    // The frames just before the one being heard.
    const int64_t end = device_ ? HeardIndex(device_->HeardFrame()) : head_;
    for (int64_t i = 0; i < frames; ++i) {
        const int64_t k = end - frames + i;
        const bool have = k >= tail_;
        stereo[2 * i] = have ? ahead_[2 * Slot(k)] : 0.0f;
        stereo[2 * i + 1] = have ? ahead_[2 * Slot(k) + 1] : 0.0f;
    }
    return frames;
}

SourcePtr Channel::Release(std::vector<uint32_t>& subHandles)
{
    freed_ = true;
    state_ = BASS_ACTIVE_STOPPED;
    ++epoch_;
    for (auto& s : syncs_) {
        *s.alive = false;
        subHandles.push_back(s.handle);
    }
    for (auto& c : chain_) subHandles.push_back(c.handle);
    syncs_.clear();
    chain_.clear();
    device_.reset();
    return std::move(source_);
}

}  // namespace ruvo::audio
