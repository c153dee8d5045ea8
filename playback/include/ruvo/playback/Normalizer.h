// The automatic level normaliser: a DSP that raises quiet passages towards
// full scale, following the block peaks with a slow decay.
//
// Threads: AttachTo and SetEnabled run on the owner's thread, the callback on
// the audio library's mixing thread. The level state belongs to the callback:
// a reset asked for while the DSP runs is carried out by the callback before
// its next block.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "ruvo/audio/bass.h"

namespace ruvo::playback {

class TRuvo_AutoNormalize {
public:
    static constexpr int32_t kResetReference = 16384;

    TRuvo_AutoNormalize() = default;
    ~TRuvo_AutoNormalize();
    TRuvo_AutoNormalize(const TRuvo_AutoNormalize&) = delete;
    TRuvo_AutoNormalize& operator=(const TRuvo_AutoNormalize&) = delete;

    // When it changes, the level state is reset.
    void SetEnabled(bool enabled);
    bool Enabled() const { return Enabled_.load(std::memory_order_relaxed); }
    // Moves the DSP (priority 2) to the channel and resets the state.
    void AttachTo(DWORD channel);
    // Removes the DSP; errors are ignored.
    void Detach();
    // Takes the other's channel with its level state: this one's DSP takes
    // over once the other's is removed, so the sound goes on at the same gain
    // (a channel fading out keeps its normaliser while the other moves on).
    void TakeOver(TRuvo_AutoNormalize& other);

    // Without a channel (tests, the benchmark): treat blocks as this many
    // bits per sample (8, 16 or 32).
    void Prepare(int sampleBits);
    // One block as the callback sees it: length in bytes.
    void Process(void* buffer, size_t length);

    // The state, for tests (read it only while no callback runs).
    uint8_t DecayCount() const { return DecayCount_; }
    uint8_t SampleBits() const { return SampleBits_; }
    DWORD NormChannel() const { return NormChannel_; }
    HDSP NormDSP() const { return NormDSP_; }
    int32_t Reference() const { return Reference_; }
    int32_t PeakMax() const { return PeakMax_; }
    bool WaitingForSignal() const { return WaitingForSignal_; }

private:
    static void DspProc(HDSP handle, DWORD channel, void* buffer, DWORD length, void* user);
    void Reset();
    void Process16(int16_t* s, size_t count, size_t length);
    void Process8(uint8_t* s, size_t count);

    std::atomic<bool> Enabled_{false};
    std::atomic<bool> resetPending_{false};
    std::atomic<bool> standby_{false};  // set, but not yet the channel's (TakeOver)
    uint8_t DecayCount_ = 0;
    uint8_t SampleBits_ = 16;
    DWORD NormChannel_ = 0;
    HDSP NormDSP_ = 0;
    int32_t Reference_ = kResetReference;
    int32_t PeakMax_ = 0;
    bool WaitingForSignal_ = true;
};

}  // namespace ruvo::playback
