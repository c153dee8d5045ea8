// The equalizer DSP: the filter chain over each channel's samples.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "ruvo/playback/Equalizer.h"

namespace ruvo::playback {

namespace {

// The chain's input divisor and output factor differ: a flat curve
// attenuates by 32767/35000, as it always has.
constexpr float kInputDivisor = 35000.0f;
constexpr float kOutputFactor = 32767.0f;
// A band whose input and two previous inputs are this close to zero is
// skipped (its state stays), so silence costs almost nothing.
constexpr float kQuiet = 0.0001f;

inline int16_t ToSample(float x)
{
    const float v = std::clamp(x * kOutputFactor, -32768.0f, 32767.0f);
    return static_cast<int16_t>(v);  // truncates
}

}  // namespace

TRuvoEqualizer::TRuvoEqualizer()
{
    Clear(0, 0);
}

TRuvoEqualizer::~TRuvoEqualizer()
{
    Detach();
}

void TRuvoEqualizer::Clear(int rate, int channels)
{
    // Every band passes its input through until a curve is set.
    CoefficientSet pass{};
    for (Vec& b0 : pass.B0) b0 = Vec{1, 1, 1, 1};
    coefficients_.Reset(pass);
    state_.assign(static_cast<size_t>(std::max(channels, 0)), ChannelState{});
    channels_ = channels;
    rate_ = rate;
}

void TRuvoEqualizer::Prepare(int rate, int channels)
{
    Detach();
    Clear(rate, channels);
}

bool TRuvoEqualizer::Attach(DWORD channel)
{
    Detach();
    BASS_CHANNELINFO info{};
    if (!BASS_ChannelGetInfo(channel, &info)) return false;
    if (info.flags & (BASS_SAMPLE_8BITS | BASS_SAMPLE_FLOAT)) return false;
    if (info.chans == 0 || info.freq == 0) return false;
    // The callback is not running here (no DSP is set), so the bank may be
    // cleared and sized without a lock.
    Clear(static_cast<int>(info.freq), static_cast<int>(info.chans));
    channel_ = channel;
    dsp_ = BASS_ChannelSetDSP(channel, &TRuvoEqualizer::DspProc, this, 2);
    if (!dsp_) channel_ = 0;
    return dsp_ != 0;
}

bool TRuvoEqualizer::TakeOver(TRuvoEqualizer& other, const TEqBands& bands, int preamp)
{
    Detach();
    if (!other.dsp_) return false;
    Clear(other.rate_, other.channels_);
    channel_ = other.channel_;
    SetCurve(bands, preamp);
    standby_.store(true, std::memory_order_relaxed);
    dsp_ = BASS_ChannelSetDSP(channel_, &TRuvoEqualizer::DspProc, this, 2);
    other.Detach();  // once this returns the other's callback is not running
    state_ = other.state_;
    standby_.store(false, std::memory_order_release);
    if (!dsp_) channel_ = 0;
    return dsp_ != 0;
}

void TRuvoEqualizer::Detach()
{
    // Once the removal returns the callback is not running and never runs
    // again; a failure (the channel is gone) means the same.
    if (dsp_) BASS_ChannelRemoveDSP(channel_, dsp_);
    dsp_ = 0;
    channel_ = 0;
}

void TRuvoEqualizer::SetCurve(const TEqBands& bands, int preamp)
{
    if (rate_ <= 0) return;
    CoefficientSet& set = coefficients_.Spare();
    for (int i = 0; i < kEqBandCount; ++i) {
        const TEqCoefficients c =
            BandCoefficients(bands[i], preamp, kEqCentres[i], static_cast<float>(rate_));
        set.B0[i / 4][i % 4] = c.B0;
        set.B1[i / 4][i % 4] = c.B1;
        set.B2[i / 4][i % 4] = c.B2;
        set.A1[i / 4][i % 4] = c.A1;
        set.A2[i / 4][i % 4] = c.A2;
    }
    coefficients_.Publish();
}

void TRuvoEqualizer::DspProc(HDSP, DWORD channel, void* buffer, DWORD length, void* user)
{
    auto* self = static_cast<TRuvoEqualizer*>(user);
    if (channel != self->channel_ || self->standby_.load(std::memory_order_acquire)) return;
    self->Process(static_cast<int16_t*>(buffer), length / sizeof(int16_t));
}

void TRuvoEqualizer::Process(int16_t* samples, size_t count)
{
    if (channels_ <= 0) return;
    const CoefficientSet& k = coefficients_.Latest();
    const size_t chans = static_cast<size_t>(channels_);
    const size_t frames = count / chans;
    // Each channel has its own filter state; the coefficients are shared.
    for (size_t c = 0; c < chans; ++c) ProcessChannel(k, state_[c], samples + c, frames, chans);
}

namespace {

using Vec = float __attribute__((vector_size(16)));
using Mask = int __attribute__((vector_size(16)));

inline Mask Quiet(Vec v)
{
    return (v < kQuiet) & (v > -kQuiet);
}

inline bool AnyLane(Mask m)
{
#if defined(__SSE2__)
    return __builtin_ia32_movmskps(reinterpret_cast<Vec>(m)) != 0;
#else
    return (m[0] | m[1] | m[2] | m[3]) != 0;
#endif
}

// One step of every band: in[v] holds the inputs of bands 4v..4v+3; each
// band's output becomes the next band's input of the next step. Returns band
// 18's output. With Partial, only lanes whose sample index (step - lane) lies
// in [0, frames) change their state: the first and last steps of a block,
// where the wave of samples enters and leaves the chain.
template <bool Partial, typename Set, typename State>
inline float Step(const Set& k, State& z, Vec (&in)[5], long step, long frames)
{
    Vec out[5];
    for (int v = 0; v < 5; ++v) {
        const Vec x = in[v];
        const Vec x1 = z.X1[v], x2 = z.X2[v], y1 = z.Y1[v], y2 = z.Y2[v];
        Mask skip = Quiet(x) & Quiet(x1) & Quiet(x2);
        if constexpr (Partial) {
            const int l = 4 * v;
            const Mask lane = {l, l + 1, l + 2, l + 3};
            const Mask index = static_cast<int>(step) - lane;
            skip |= (index < 0) | (index >= static_cast<int>(frames));
        }
        // Grouped so that a flat band (B0 = 1, B1 = A1, B2 = A2) passes its
        // input through exactly; the feedback of y1 comes last, which keeps
        // the path from one step to the next short.
        const Vec y = (k.B0[v] * x + (k.B2[v] * x2 - k.A2[v] * y2)) + (k.B1[v] * x1 - k.A1[v] * y1);
        if (!AnyLane(skip)) {
            z.X2[v] = x1, z.X1[v] = x, z.Y2[v] = y1, z.Y1[v] = y;
            out[v] = y;
            continue;
        }
        z.X2[v] = skip ? x2 : x1;
        z.X1[v] = skip ? x1 : x;
        z.Y2[v] = skip ? y2 : y1;
        z.Y1[v] = skip ? y1 : y;
        out[v] = skip ? x : y;
    }
    // Every output moves one lane up; lane 0 gets the next sample.
    in[0] = __builtin_shufflevector(out[0], out[0], 0, 0, 1, 2);
    for (int v = 1; v < 5; ++v) in[v] = __builtin_shufflevector(out[v - 1], out[v], 3, 4, 5, 6);
    return out[(kEqBandCount - 1) / 4][(kEqBandCount - 1) % 4];
}

template <typename State>
bool Settled(const State& z)
{
    Mask quiet = ~Mask{};
    for (int v = 0; v < 5; ++v) quiet &= Quiet(z.X1[v]) & Quiet(z.X2[v]);
    return !AnyLane(~quiet);
}

bool QuietBlock(const int16_t* s, size_t frames, size_t stride)
{
    for (size_t f = 0; f < frames; ++f)
        if (!(std::fabs(static_cast<float>(s[f * stride]) / kInputDivisor) < kQuiet)) return false;
    return true;
}

}  // namespace

void TRuvoEqualizer::ProcessChannel(const CoefficientSet& k, ChannelState& z, int16_t* s, size_t frames,
                                    size_t stride)
{
    // Quiet input into a quiet chain skips every band of every sample: the
    // block is only scaled, and the state stays as it is.
    if (Settled(z) && QuietBlock(s, frames, stride)) {
        for (size_t f = 0; f < frames; ++f)
            s[f * stride] = ToSample(static_cast<float>(s[f * stride]) / kInputDivisor);
        return;
    }
    constexpr long kLag = kEqBandCount - 1;  // steps from band 1 to band 18
    const long n = static_cast<long>(frames);
    Vec in[kVecs] = {};
    int16_t* src = s;
    int16_t* dst = s;  // behind src: the output never overtakes the input
    auto run = [&](auto partial, long step) {
        if (step < n) {
            in[0][0] = static_cast<float>(*src) / kInputDivisor;
            src += stride;
        }
        const float y = Step<decltype(partial)::value>(k, z, in, step, n);
        if (step >= kLag) {
            *dst = ToSample(y);
            dst += stride;
        }
    };
    long step = 0;
    for (; step < std::min(kLag, n); ++step) run(std::true_type{}, step);
    for (; step < n; ++step) run(std::false_type{}, step);
    for (; step < n + kLag; ++step) run(std::true_type{}, step);
}

}  // namespace ruvo::playback
