// A channel: a source with its attributes and slides, its chain of DSPs and
// effects, its syncs, and a resampler to the output rate. Every member below
// is guarded by the channel's mutex (take it with ChannelLock); the mixer
// holds it while it renders a block, so DSPs run under it.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "Library.h"
#include "Source.h"

struct SwrContext;

namespace ruvo::audio {

class Device;
class Effect;

// Effects are reached through these (BassFx.cpp), so the channel does not
// depend on the effect classes' header.
struct EffectDeleter {
    void operator()(Effect* e) const;
};
using EffectPtr = std::unique_ptr<Effect, EffectDeleter>;
void ProcessEffect(Effect& e, float* interleaved, int frames, int channels, int rate);
void ResetEffect(Effect& e);

struct ChainItem {
    uint32_t handle = 0;
    int priority = 0;
    uint64_t order = 0;
    DSPPROC proc = nullptr;
    void* user = nullptr;
    EffectPtr effect;
};

struct SyncItem {
    uint32_t handle = 0;
    DWORD type = 0;
    QWORD param = 0;
    SYNCPROC proc = nullptr;
    void* user = nullptr;
    bool oneTime = false;
    std::shared_ptr<std::atomic<bool>> alive;
};

class Channel {
public:
    Channel(SourcePtr source, DWORD flags, bool music, HPLUGIN plugin);
    ~Channel();
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    std::recursive_mutex& Mutex() { return mutex_; }

    // Set once after creation.
    uint32_t handle = 0;
    std::weak_ptr<Channel> self;

    // Readable without the lock (the mixer asks while it holds the device's).
    bool IsPlaying() const { return state_ == BASS_ACTIVE_PLAYING; }
    bool IsNetwork() const { return network_; }

    // --- everything below needs the lock ---
    DWORD State() const;

    bool IsDecode() const { return (flags_ & BASS_STREAM_DECODE) != 0; }
    bool IsMusic() const { return music_; }
    bool Freed() const { return freed_; }
    Source* GetSource() { return source_.get(); }
    DWORD Flags() const { return flags_; }
    int Rate() const { return rate_; }
    int Chans() const { return chans_; }
    int BytesPerFrame() const { return chans_ * bytesPerSample_; }
    void GetInfo(BASS_CHANNELINFO& info) const;

    std::shared_ptr<Device> GetDevice() const { return device_; }
    void SetDevice(std::shared_ptr<Device> device);

    int Play(bool restart);  // BASS error code
    int Pause();
    void Stop();
    bool Seek(int64_t frame);
    int64_t LengthFrames();
    int64_t HeardFrame();
    // The source ended well before the length it stated (a cut file); the
    // length is then what it held.
    bool EndedEarly() const { return earlyLength_ >= 0; }

    void SetAttributes(int freq, int volume, int pan);
    void GetAttributes(DWORD* freq, DWORD* volume, int* pan) const;
    void Slide(int freq, int volume, int pan, DWORD ms);
    DWORD Sliding() const;

    void AddChainItem(ChainItem item);
    bool RemoveChainItem(uint32_t handle);
    Effect* FindEffect(uint32_t handle);
    void AddSync(SyncItem item);
    bool RemoveSync(uint32_t handle);

    // The mixer: adds frames of stereo output at the device's rate into mix,
    // taken from the decoded-ahead buffer; they are the device's frames from
    // `at` on, and `heard` is the device frame being heard now.
    void Mix(float* mix, int frames, Device& device, int64_t at, int64_t heard);
    // Decodes ahead into the buffer, up to the buffer length (the mixer,
    // after writing a block).
    void TopUp(Device& device);
    // The device dropped what it held from device frame `heard` on: those
    // frames are mixed again.
    void Rewind(int64_t heard);
    // The output failed: the BASS_SYNC_DEV_FAIL syncs of a playing channel fire.
    void DeviceFailed();
    // Decode-only reading in the channel's format; -1 (as DWORD) at the end.
    DWORD GetData(void* buffer, DWORD length);
    DWORD GetLevel();
    // A recording's thread hands over each recorded block (RecordBass.cpp).
    void Captured(const float* interleaved, int frames);

    // Marks the channel freed and hands back what the caller releases
    // outside the lock: the source, and the handles of its DSPs, effects and
    // syncs.
    SourcePtr Release(std::vector<uint32_t>& subHandles);

private:
    struct SlideState {
        bool active = false;
        double target = 0;
        double step = 0;
        int64_t remaining = 0;
    };

    int64_t ReadProcessed(float* out, int64_t frames);
    void RunChain(float* buf, int64_t frames);
    int Produce(float* stereo, int frames, int outRate);
    void QueueSync(DWORD type, DWORD data);
    void CheckPositionSyncs(int64_t from, int64_t to);
    void FinishAtEnd();
    void ResetResampler();
    void Remember(const float* stereo, int frames);
    void StepSlide(SlideState& s, double& value, int64_t frames, DWORD flag);
    int64_t ReadForAnalysis(float* stereo, int64_t frames);
    // The decoded-ahead buffer: frames k in [tail_, head_), absolute
    // numbers; [tail_, mixed_) were mixed (device frame in aheadDev_), the
    // rest wait. Heard frames stay a while for levels and spectra.
    size_t Slot(int64_t k) const { return static_cast<size_t>(k % aheadCap_); }
    void SizeAhead(int64_t bufferFrames);
    void DropAhead();
    int64_t Fill(int64_t frames, int outRate);
    int64_t HeardIndex(int64_t heardDevice) const;
    int64_t DecodedPosition() const;

    std::recursive_mutex mutex_;
    SourcePtr source_;
    const DWORD flags_;
    const bool music_;
    const HPLUGIN plugin_;
    int rate_ = 44100;
    int chans_ = 2;
    int bytesPerSample_ = 2;
    std::atomic<DWORD> state_{BASS_ACTIVE_STOPPED};
    std::atomic<uint64_t> epoch_{0};
    bool freed_ = false;
    bool ended_ = false;    // the source gave its last frame
    bool drained_ = false;  // and the resampler gave its last frame
    bool endSent_ = false;
    int64_t earlyLength_ = -1;  // where a source that ended early ended
    int64_t position_ = 0;      // frames taken from the source and through the chain
    int64_t basePosition_ = 0;  // where playing last started or moved to
    int64_t endAt_ = -1;        // the device frame after the last one of a drained channel
    const bool network_;
    std::shared_ptr<Device> device_;

    double freq_ = 44100, volume_ = 100, pan_ = 0;
    SlideState freqSlide_, volSlide_, panSlide_;

    std::vector<ChainItem> chain_;
    uint64_t chainOrder_ = 0;
    std::vector<SyncItem> syncs_;

    SwrContext* swr_ = nullptr;
    int swrInRate_ = 0, swrOutRate_ = 0;

    std::vector<float> in_, out_;
    std::vector<float> ahead_;  // stereo, at the device rate, before volume and pan
    std::vector<int64_t> aheadSrc_, aheadDev_;
    int64_t aheadCap_ = 1;
    int64_t tail_ = 0, mixed_ = 0, head_ = 0;
    std::vector<uint8_t> dspBytes_;
    std::vector<uint32_t> chainSnapshot_;  // reused so the mixer thread does not allocate per block
};

// Takes the channel's mutex and counts it for ChannelLockDepth().
class ChannelLock {
public:
    explicit ChannelLock(Channel& ch) : lock_(ch.Mutex()) { ++ChannelLockDepth(); }
    ~ChannelLock() { --ChannelLockDepth(); }

private:
    std::unique_lock<std::recursive_mutex> lock_;
};

// Frees a channel made by any of the creation calls (the facade's common
// path of BASS_StreamFree, BASS_MusicFree, auto-free and BASS_Free).
bool FreeChannel(uint32_t handle);

// Registers a new channel: handle, device, source events. Fails with
// BASS_ERROR_INIT when it is not decode-only and no device is open.
HSTREAM RegisterChannel(SourcePtr source, DWORD flags, bool music, HPLUGIN plugin);

// Sample format conversions between the chain's float and the channel's
// 8-bit, 16-bit or float data.
void FloatToFormat(const float* in, size_t samples, int bytesPerSample, void* out);
void FormatToFloat(const void* in, size_t samples, int bytesPerSample, float* out);

}  // namespace ruvo::audio
