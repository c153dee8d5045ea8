#include "Reverb.h"

#include <algorithm>
#include <cmath>

namespace ruvo::audio {

namespace {

// Mutually prime lengths in frames at 44.1 kHz; odd channels get a small
// spread so stereo input keeps a wide image.
constexpr int kCombLengths[Reverb::kCombs] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kAllPassLengths[Reverb::kAllPasses] = {556, 441, 341, 225};
constexpr int kStereoSpread = 23;
constexpr float kAllPassFeedback = 0.5f;
// Scales the input of the combs: at 0 dB mix the tail of noise sits about
// 11 dB under the direct sound for a 1 s reverb, 6 dB for 3 s.
constexpr float kCombInputGain = 0.015f;

float DbToGain(float db)
{
    return std::pow(10.0f, db / 20.0f);
}

}  // namespace

Reverb::Reverb() : params_{0.0f, 0.0f, 1000.0f, 0.001f} {}

bool Reverb::SetParameters(const void* record)
{
    BASS_FXREVERB p = *static_cast<const BASS_FXREVERB*>(record);
    if (!InRange(p.fInGain, -96, 0) || !InRange(p.fReverbMix, -96, 0) ||
        !InRange(p.fReverbTime, 0.001f, 3000) || !InRange(p.fHighFreqRTRatio, 0.001f, 0.999f))
        return false;
    params_ = p;
    dirty_ = true;
    return true;
}

void Reverb::GetParameters(void* record) const
{
    *static_cast<BASS_FXREVERB*>(record) = params_;
}

void Reverb::Reset()
{
    for (auto& ch : state_) {
        for (auto& line : ch.combs) {
            std::fill(line.buffer.begin(), line.buffer.end(), 0.0f);
            line.pos = 0;
            line.store = 0.0f;
        }
        for (auto& line : ch.allPasses) {
            std::fill(line.buffer.begin(), line.buffer.end(), 0.0f);
            line.pos = 0;
        }
    }
}

void Reverb::Prepare(int channels, int rate)
{
    if (channels == channels_ && rate == rate_) return;
    channels_ = channels;
    rate_ = rate;
    const double scale = rate / 44100.0;
    state_.assign(channels, ChannelState{});
    for (int c = 0; c < channels; ++c) {
        const int spread = (c & 1) ? kStereoSpread : 0;
        for (int i = 0; i < kCombs; ++i)
            state_[c].combs[i].buffer.assign(
                std::max<size_t>(1, std::lround((kCombLengths[i] + spread) * scale)), 0.0f);
        for (int i = 0; i < kAllPasses; ++i)
            state_[c].allPasses[i].buffer.assign(
                std::max<size_t>(1, std::lround((kAllPassLengths[i] + spread) * scale)), 0.0f);
    }
    dirty_ = true;
}

void Reverb::UpdateCoefficients()
{
    // A loop of n frames with gain g falls by 60 dB in T frames when
    // g = 10^(-3 n / T); at high frequencies the target time is T * ratio.
    const double timeFrames = params_.fReverbTime * rate_ / 1000.0;
    const double hfTimeFrames = timeFrames * params_.fHighFreqRTRatio;
    for (auto& ch : state_) {
        for (auto& line : ch.combs) {
            const double n = static_cast<double>(line.buffer.size());
            const double g = std::pow(10.0, -3.0 * n / timeFrames);
            const double gHigh = std::pow(10.0, -3.0 * n / hfTimeFrames);
            // The low-pass passes 1 at DC and (1 - d) / (1 + d) at Nyquist.
            const double r = g > 0.0 ? std::min(1.0, gHigh / g) : 1.0;
            line.feedback = static_cast<float>(g);
            line.damp = static_cast<float>((1.0 - r) / (1.0 + r));
        }
    }
    dirty_ = false;
}

void Reverb::Process(float* x, int frames, int channels, int rate)
{
    if (frames <= 0 || channels <= 0 || rate <= 0) return;
    Prepare(channels, rate);
    if (dirty_) UpdateCoefficients();
    const float inGain = DbToGain(params_.fInGain);
    // -96 dB is the bottom of the range and means no reverb at all.
    const float mix = params_.fReverbMix <= -96.0f ? 0.0f : DbToGain(params_.fReverbMix);
    for (int c = 0; c < channels; ++c) {
        ChannelState& st = state_[c];
        for (int f = 0; f < frames; ++f) {
            float& sample = x[static_cast<size_t>(f) * channels + c];
            const float in = sample * inGain;
            const float feed = in * kCombInputGain;
            float sum = 0.0f;
            for (auto& line : st.combs) {
                const float out = line.buffer[line.pos];
                line.store = FlushDenormal(out * (1.0f - line.damp) + line.store * line.damp);
                // The feedback gain applies on the first pass too, so the
                // first reflection has already fallen as the time says and a
                // near-zero time leaves no tail at all.
                line.buffer[line.pos] = (feed + line.store) * line.feedback;
                if (++line.pos == line.buffer.size()) line.pos = 0;
                sum += out;
            }
            for (auto& line : st.allPasses) {
                const float held = line.buffer[line.pos];
                line.buffer[line.pos] = FlushDenormal(sum + held * kAllPassFeedback);
                if (++line.pos == line.buffer.size()) line.pos = 0;
                sum = held - sum;
            }
            sample = in + sum * mix;
        }
    }
}

}  // namespace ruvo::audio
