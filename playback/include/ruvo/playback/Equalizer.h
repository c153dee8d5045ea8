// The 18-band equalizer: a chain of one-octave peaking filters run as a DSP
// on the playing channel's 16-bit samples.
//
// Threads: Attach, Detach and SetCurve run on the owner's thread; the DSP
// callback runs on the audio library's mixing thread. A new curve is computed
// into a spare coefficient set and handed over by one atomic exchange, so a
// block is always filtered with one whole set. The filter state belongs to the
// callback; it is cleared only while no callback runs (before the DSP is set,
// after it is removed). Each channel of the stream has its own state.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ruvo/audio/bass.h"

namespace ruvo::playback {

constexpr int kEqBandCount = 18;
// Band values 0..100, 50 = flat.
using TEqBands = std::array<uint8_t, kEqBandCount>;

// Centre frequencies in Hz, band 1 to 18.
constexpr std::array<float, kEqBandCount> kEqCentres = {
    20, 40, 80, 160, 300, 440, 660, 990, 1200, 2400, 3000, 4000, 6000, 8000, 10000, 12000, 14000, 16000};

constexpr TEqBands FlatBands()
{
    TEqBands b{};
    for (auto& v : b) v = 50;
    return b;
}

// Coefficients already divided by a0.
struct TEqCoefficients {
    float B0 = 0, B1 = 0, B2 = 0, A1 = 0, A2 = 0;
};

// The peaking filter of one band: value 0..100 (v - 50 tenths of a decibel of
// peak gain), pre-amplifier 0..100 (scales A by 0.75..1.25).
TEqCoefficients BandCoefficients(int value, int preamp, float centre, float rate);

// The chain's output over its input for a steady tone, with the input
// divisor and output factor of the DSP; computed from the coefficients.
double ChainGain(const TEqBands& bands, int preamp, float rate, double frequency);

// Hands whole values from one writer thread to one reader thread without a
// lock: the writer fills a spare slot and swaps it in with one atomic
// exchange; the reader takes the newest slot at the start of its work. A
// value is never read while it is being written.
template <typename T>
class TRuvoLatestValue {
public:
    // Writer: the slot to fill, then Publish.
    T& Spare() { return slots_[back_]; }
    void Publish()
    {
        back_ = ready_.exchange(static_cast<uint8_t>(back_ | kFresh), std::memory_order_acq_rel) & 3;
    }
    // Reader: the newest published value (or the one it had).
    const T& Latest()
    {
        if (ready_.load(std::memory_order_relaxed) & kFresh)
            front_ = ready_.exchange(front_, std::memory_order_acq_rel) & 3;
        return slots_[front_];
    }
    // Only while neither side is working: every slot set to the value.
    void Reset(const T& value)
    {
        for (auto& s : slots_) s = value;
        ready_.store(1, std::memory_order_release);
        back_ = 2;
        front_ = 0;
    }

private:
    static constexpr uint8_t kFresh = 4;
    std::array<T, 3> slots_{};
    std::atomic<uint8_t> ready_{1};  // the third slot's index, plus kFresh when newer than the reader's
    uint8_t back_ = 2;               // the writer's
    uint8_t front_ = 0;              // the reader's
};

class TRuvoEqualizer {
public:
    TRuvoEqualizer();
    ~TRuvoEqualizer();
    TRuvoEqualizer(const TRuvoEqualizer&) = delete;
    TRuvoEqualizer& operator=(const TRuvoEqualizer&) = delete;

    // Removes the DSP from the channel it served, clears the bank, reads the
    // new channel's rate and channel count and sets the DSP (priority 2).
    // False, with nothing attached, for 8-bit or float channels and when the
    // library refuses.
    bool Attach(DWORD channel);
    // Removes the DSP; a handle that no longer belongs to the channel is
    // harmless.
    void Detach();
    // Takes the other's channel with its filter state and this curve: this
    // one's DSP takes over once the other's is removed (a channel fading out
    // keeps its equalizer while the other moves on).
    bool TakeOver(TRuvoEqualizer& other, const TEqBands& bands, int preamp);
    bool Attached() const { return dsp_ != 0; }
    DWORD Channel() const { return channel_; }
    int SampleRate() const { return rate_; }

    // Recomputes all 18 filters for the attached channel's rate and hands them
    // to the mixing thread. Nothing is computed before a rate is known.
    void SetCurve(const TEqBands& bands, int preamp);

    // Without a channel (tests and the benchmark): clears the bank for this
    // rate and channel count; then SetCurve and Process as the DSP would.
    void Prepare(int rate, int channels);
    // Filters interleaved 16-bit samples in place; count is in samples.
    void Process(int16_t* samples, size_t count);

private:
    // The 18 bands run as lanes of 4-float vectors, padded to 20 with
    // pass-through bands, so that a step filters every band at once: band i
    // works on the sample that band i - 1 finished one step before.
    using Vec = float __attribute__((vector_size(16)));
    static constexpr int kVecs = 5;
    static constexpr int kLanes = kVecs * 4;
    struct CoefficientSet {
        Vec B0[kVecs], B1[kVecs], B2[kVecs], A1[kVecs], A2[kVecs];
    };
    struct ChannelState {
        Vec X1[kVecs], X2[kVecs], Y1[kVecs], Y2[kVecs];
    };

    static void DspProc(HDSP handle, DWORD channel, void* buffer, DWORD length, void* user);
    void Clear(int rate, int channels);
    void ProcessChannel(const CoefficientSet& k, ChannelState& z, int16_t* s, size_t frames, size_t stride);

    // Written on the owner's thread, read by the callback once per block.
    TRuvoLatestValue<CoefficientSet> coefficients_;
    std::vector<ChannelState> state_;  // one per channel of the stream
    int channels_ = 0;
    int rate_ = 0;
    DWORD channel_ = 0;
    HDSP dsp_ = 0;
    std::atomic<bool> standby_{false};  // set, but not yet the channel's (TakeOver)
};

}  // namespace ruvo::playback
