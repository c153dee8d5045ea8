// The automatic level normaliser.
#include <algorithm>
#include <cstdlib>

#include "ruvo/playback/Normalizer.h"

namespace ruvo::playback {

TRuvo_AutoNormalize::~TRuvo_AutoNormalize()
{
    // The callback holds a pointer to this object, so it must be gone first.
    Detach();
}

// Touches plain fields that the callback also uses, so it may run only inside Process or while no
// callback is attached.
void TRuvo_AutoNormalize::Reset()
{
    Reference_ = kResetReference;
    DecayCount_ = 0;
    PeakMax_ = 0;
    WaitingForSignal_ = true;
}

void TRuvo_AutoNormalize::SetEnabled(bool enabled)
{
    if (Enabled_.load(std::memory_order_relaxed) == enabled) return;
    // The reset is only requested here, as Process may be running on the library's thread. It is
    // stored before Enabled_, so a Process call that sees the new Enabled_ also sees the request.
    resetPending_.store(true, std::memory_order_release);
    Enabled_.store(enabled, std::memory_order_release);
}

void TRuvo_AutoNormalize::Detach()
{
    // Once the removal returns the callback is not running any more.
    if (NormDSP_) BASS_ChannelRemoveDSP(NormChannel_, NormDSP_);
    NormDSP_ = 0;
}

// Continues another normaliser's work on its channel with the same gain, so the level does not
// jump. Afterwards the other is detached and can be attached elsewhere.
void TRuvo_AutoNormalize::TakeOver(TRuvo_AutoNormalize& other)
{
    Detach();
    if (!other.NormDSP_) return;
    NormChannel_ = other.NormChannel_;
    SampleBits_ = other.SampleBits_;
    // The new callback is installed before the state is copied; until standby_ is cleared below it
    // leaves blocks alone and does not touch the fields.
    standby_.store(true, std::memory_order_relaxed);
    NormDSP_ = BASS_ChannelSetDSP(NormChannel_, &TRuvo_AutoNormalize::DspProc, this, 2);
    other.Detach();  // once this returns the other's callback is not running
    DecayCount_ = other.DecayCount_;
    Reference_ = other.Reference_;
    PeakMax_ = other.PeakMax_;
    WaitingForSignal_ = other.WaitingForSignal_;
    resetPending_.store(other.resetPending_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    Enabled_.store(other.Enabled(), std::memory_order_relaxed);
    standby_.store(false, std::memory_order_release);
}

void TRuvo_AutoNormalize::AttachTo(DWORD channel)
{
    Detach();
    const bool enabled = Enabled();
    // Kept off while the callback is being set up. SetEnabled at the end then sees a change if it
    // was on before, and asks for a fresh reset.
    Enabled_.store(false, std::memory_order_relaxed);
    BASS_CHANNELINFO info{};
    BASS_ChannelGetInfo(channel, &info);
    // info starts zeroed, so a failed query is treated as 16-bit.
    SampleBits_ = (info.flags & BASS_SAMPLE_8BITS) ? 8 : (info.flags & BASS_SAMPLE_FLOAT) ? 32 : 16;
    NormChannel_ = channel;
    // No callback runs for this object now: the state may be reset directly.
    Reset();
    resetPending_.store(false, std::memory_order_relaxed);
    NormDSP_ = BASS_ChannelSetDSP(channel, &TRuvo_AutoNormalize::DspProc, this, 2);
    SetEnabled(enabled);
}

// Sets the object up with no channel and no callback, for blocks of the given sample size.
void TRuvo_AutoNormalize::Prepare(int sampleBits)
{
    Detach();
    NormChannel_ = 0;
    SampleBits_ = static_cast<uint8_t>(sampleBits);
    Reset();
    resetPending_.store(false, std::memory_order_relaxed);
}

void TRuvo_AutoNormalize::DspProc(HDSP, DWORD channel, void* buffer, DWORD length, void* user)
{
    auto* self = static_cast<TRuvo_AutoNormalize*>(user);
    if (channel != self->NormChannel_ || self->standby_.load(std::memory_order_acquire)) return;
    self->Process(buffer, length);
}

void TRuvo_AutoNormalize::Process(void* buffer, size_t length)
{
    if (!Enabled_.load(std::memory_order_acquire)) return;
    // The exchange clears the request as it reads it, so each request resets once, on the thread
    // that owns the state.
    if (resetPending_.exchange(false, std::memory_order_acq_rel)) Reset();
    if (length == 0) return;
    if (SampleBits_ == 16)
        Process16(static_cast<int16_t*>(buffer), length / 2, length);
    else if (SampleBits_ == 8)
        Process8(static_cast<uint8_t*>(buffer), length);
    // Float samples are never changed.
}

// Scales a block so that Reference_, a slowly falling peak, reaches full scale. The reference is
// never below the block's own peak, so amplified samples stay in range.
void TRuvo_AutoNormalize::Process16(int16_t* s, size_t count, size_t length)
{
    int32_t peak = 0;
    int64_t sum = 0;
    for (size_t i = 0; i < count; ++i) {
        // Widened first, because the absolute value of -32768 does not fit in 16 bits.
        const int32_t a = std::abs(static_cast<int32_t>(s[i]));
        peak = std::max(peak, a);
        sum += a;
    }
    PeakMax_ = std::max(PeakMax_, peak);
    if (WaitingForSignal_) {
        // The average absolute level per byte of the block must pass 5.
        if (sum <= 5 * static_cast<int64_t>(length)) return;
        WaitingForSignal_ = false;
    }
    int32_t reference;
    if (peak < Reference_) {
        ++DecayCount_;  // wraps to 0 after 255
        // The fall speeds up with each quieter block: from 20000 towards a peak of 4000 the first
        // step is 15, the 64th step over the same distance 1000. Half the loudest peak so far is
        // the floor, which limits how far quiet passages are raised.
        reference = std::max(Reference_ - DecayCount_ * (Reference_ - peak) / 1024, PeakMax_ / 2);
    } else {
        DecayCount_ = 0;
        // A louder block takes effect at once, before its samples are scaled, and restarts the
        // slow fall.
        reference = peak;
    }
    Reference_ = reference;
    if (Reference_ <= 0) return;
    const float gain = 32767.0f / static_cast<float>(Reference_);
    // At or near full scale the block stays untouched; this code never lowers the level.
    if (gain <= 1.001f) return;
    for (size_t i = 0; i < count; ++i)
        s[i] = static_cast<int16_t>(std::clamp(static_cast<float>(s[i]) * gain, -32768.0f, 32767.0f));
}

// 8-bit samples are unsigned with 128 as zero; they are measured and scaled
// around that centre.
void TRuvo_AutoNormalize::Process8(uint8_t* s, size_t count)
{
    int32_t peak = 0;
    int64_t sum = 0;
    for (size_t i = 0; i < count; ++i) {
        const int32_t a = std::abs(static_cast<int32_t>(s[i]) - 128);
        peak = std::max(peak, a);
        sum += a;
    }
    PeakMax_ = std::max(PeakMax_, peak);
    if (WaitingForSignal_) {
        // The factor 256 brings the sum to the 16-bit scale: 1000 samples need a sum of at least
        // 20.
        if (sum * 256 <= 5 * static_cast<int64_t>(count)) return;
        WaitingForSignal_ = false;
    }
    // A silent block leaves the reference, and so the gain, where it was.
    if (peak == 0) return;
    // Falls by a fixed eighth of the distance: from 100 towards 20 it goes to 90. The division
    // drops fractions, so a distance below 8 no longer moves it.
    Reference_ = peak < Reference_ ? std::max(Reference_ - (Reference_ - peak) / 8, PeakMax_ / 2) : peak;
    if (Reference_ <= 0) return;
    const float gain = 127.0f / static_cast<float>(Reference_);
    if (gain <= 1.001f) return;
    for (size_t i = 0; i < count; ++i) {
        // Limited to -128..127, so adding 128 gives 0..255.
        const float v = std::clamp((static_cast<int32_t>(s[i]) - 128) * gain, -128.0f, 127.0f);
        s[i] = static_cast<uint8_t>(static_cast<int32_t>(v) + 128);
    }
}

}  // namespace ruvo::playback
