/*
 * Sweeps a fractional delay with an oscillator, mixes the delayed signal with the input and feeds
 * part of it back into the ring. Process runs Prepare first, then derives the gains, base delay
 * and oscillator step from params_ once per block. pos_ and lfoPhase_ carry over between blocks,
 * so the sweep goes on without a jump; Reset sets both to zero.
 */
#include "ModulatedDelay.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace ruvo::audio {

// Flanger records are copied into and out of params_ as raw bytes, so a size difference would run
// past the caller's record.
static_assert(sizeof(BASS_FXCHORUS) == sizeof(BASS_FXFLANGER));

ModulatedDelay::ModulatedDelay(Kind kind) : kind_(kind)
{
    if (kind == Kind::Chorus)
        params_ = {50.0f, 10.0f, 25.0f, 1.1f, BASS_FX_WAVE_SINE, 16.0f, BASS_FX_PHASE_90};
    else
        params_ = {50.0f, 100.0f, -50.0f, 0.25f, BASS_FX_WAVE_SINE, 2.0f, BASS_FX_PHASE_ZERO};
}

// The same limit bounds fDelay in SetParameters and sizes the ring in Prepare, so the two must
// stay in step.
float ModulatedDelay::MaxDelayMs() const
{
    return kind_ == Kind::Chorus ? 20.0f : 4.0f;
}

bool ModulatedDelay::SetParameters(const void* record)
{
    BASS_FXCHORUS p;
    std::memcpy(&p, record, sizeof p);
    if (!InRange(p.fWetDryMix, 0, 100) || !InRange(p.fDepth, 0, 100) || !InRange(p.fFeedback, -99, 99) ||
        !InRange(p.fFrequency, 0, 10) || p.lWaveform > BASS_FX_WAVE_SINE ||
        !InRange(p.fDelay, 0, MaxDelayMs()) || p.lPhase > BASS_FX_PHASE_180)
        return false;
    params_ = p;
    return true;
}

void ModulatedDelay::GetParameters(void* record) const
{
    std::memcpy(record, &params_, sizeof params_);
}

void ModulatedDelay::Reset()
{
    std::fill(ring_.begin(), ring_.end(), 0.0f);
    pos_ = 0;
    lfoPhase_ = 0.0;
}

void ModulatedDelay::Prepare(int channels, int rate)
{
    if (channels == channels_ && rate == rate_) return;
    channels_ = channels;
    rate_ = rate;
    // The sweep reaches twice the set delay at full depth; two frames more for
    // the interpolation.
    length_ = static_cast<size_t>(std::ceil(2.0 * MaxDelayMs() * rate / 1000.0)) + 3;
    // A flanger at 44100 Hz gets ceil(352.8) + 3 = 356 frames.
    ring_.assign(length_ * channels, 0.0f);
    pos_ = 0;
}

namespace {

// Oscillator value in [-1, 1] at a phase in cycles; both shapes start at 0
// rising, so the phase codes mean the same for both.
double Lfo(uint32_t waveform, double phase)
{
    phase -= std::floor(phase);
    if (waveform == BASS_FX_WAVE_SINE) return std::sin(2.0 * std::numbers::pi * phase);
    // The quarter-cycle shift makes the triangle start at 0: phase 0 gives t = 0.25 and value 0,
    // phase 0.25 gives 1, phase 0.75 gives -1.
    double t = phase + 0.25;
    t -= std::floor(t);
    return 1.0 - 4.0 * std::fabs(t - 0.5);
}

}  // namespace

void ModulatedDelay::Process(float* x, int frames, int channels, int rate)
{
    if (frames <= 0 || channels <= 0 || rate <= 0) return;
    Prepare(channels, rate);
    const float wet = params_.fWetDryMix / 100.0f;
    const float dry = 1.0f - wet;
    const float feedback = params_.fFeedback / 100.0f;
    // The chorus defaults at 44100 Hz give 705.6 frames, which a depth of 10 % sweeps between
    // about 635 and 776.
    const double base = params_.fDelay * rate / 1000.0;  // frames
    const double depth = params_.fDepth / 100.0;
    const double step = params_.fFrequency / rate;
    // Codes 0..4 are -180, -90, 0, 90, 180 degrees for the odd (right) channels.
    const double rightOffset = (static_cast<int>(params_.lPhase) - 2) * 0.25;
    // Interpolation reads one frame further back than the whole delay, and that frame must still
    // lie inside the ring.
    const double maxDelay = static_cast<double>(length_ - 2);
    for (int f = 0; f < frames; ++f) {
        float* frame = x + static_cast<size_t>(f) * channels;
        double d[2];
        for (int side = 0; side < 2; ++side) {
            double lfo = Lfo(params_.lWaveform, lfoPhase_ + (side ? rightOffset : 0.0));
            // At least one frame back, so the feedback path never reads the
            // sample being written.
            d[side] = std::clamp(base * (1.0 + depth * lfo), 1.0, maxDelay);
        }
        for (int c = 0; c < channels; ++c) {
            const double back = d[c & 1];
            const size_t whole = static_cast<size_t>(back);
            // A delay of 10.25 frames takes three quarters of the sample 10 frames back and one
            // quarter of the one 11 back.
            const float frac = static_cast<float>(back - whole);
            const size_t i0 = (pos_ + length_ - whole) % length_;
            const size_t i1 = (i0 + length_ - 1) % length_;
            const float a = ring_[i0 * channels + c];
            const float b = ring_[i1 * channels + c];
            const float delayed = a + (b - a) * frac;
            const float in = frame[c];
            frame[c] = in * dry + delayed * wet;
            ring_[pos_ * channels + c] = FlushDenormal(in + delayed * feedback);
        }
        pos_ = (pos_ + 1) % length_;
        lfoPhase_ += step;
        if (lfoPhase_ >= 1.0) lfoPhase_ -= 1.0;
    }
}

}  // namespace ruvo::audio
