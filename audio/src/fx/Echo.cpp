/*
 * Mixes each sample with a repeat read from a ring of past frames, then stores the input plus the
 * scaled repeat in the ring. Process calls Prepare before touching the ring and works out gains
 * and delays once per block, so new parameters act from the next block without clearing the sound
 * already held.
 */
#include "Echo.h"

#include <algorithm>
#include <cmath>

namespace ruvo::audio {

namespace {
constexpr float kMaxDelayMs = 2000.0f;
}

Echo::Echo() : params_{50.0f, 50.0f, 500.0f, 500.0f, 0} {}

bool Echo::SetParameters(const void* record)
{
    BASS_FXECHO p = *static_cast<const BASS_FXECHO*>(record);
    if (!InRange(p.fWetDryMix, 0, 100) || !InRange(p.fFeedback, 0, 100) ||
        !InRange(p.fLeftDelay, 1, kMaxDelayMs) || !InRange(p.fRightDelay, 1, kMaxDelayMs) ||
        (p.lPanDelay != 0 && p.lPanDelay != 1))
        return false;
    params_ = p;
    return true;
}

void Echo::GetParameters(void* record) const
{
    *static_cast<BASS_FXECHO*>(record) = params_;
}

void Echo::Reset()
{
    std::fill(ring_.begin(), ring_.end(), 0.0f);
    pos_ = 0;
}

void Echo::Prepare(int channels, int rate)
{
    if (channels == channels_ && rate == rate_) return;
    channels_ = channels;
    rate_ = rate;
    // At 44100 Hz this is 88200 + 1 frames. The extra one keeps a 2000 ms delay from wrapping
    // round onto the frame being written.
    length_ = static_cast<size_t>(std::ceil(kMaxDelayMs * rate / 1000.0)) + 1;
    ring_.assign(length_ * channels, 0.0f);
    pos_ = 0;
}

void Echo::Process(float* x, int frames, int channels, int rate)
{
    if (frames <= 0 || channels <= 0 || rate <= 0) return;
    Prepare(channels, rate);
    const float wet = params_.fWetDryMix / 100.0f;
    const float dry = 1.0f - wet;
    const float feedback = params_.fFeedback / 100.0f;
    const bool pan = params_.lPanDelay != 0 && channels >= 2;
    // Even channels take the left delay, odd ones the right.
    const size_t delay[2] = {
        std::clamp<size_t>(std::lround(params_.fLeftDelay * rate / 1000.0), 1, length_ - 1),
        std::clamp<size_t>(std::lround(params_.fRightDelay * rate / 1000.0), 1, length_ - 1)};
    auto delayed = [&](int c) {
        // Adding length_ first keeps the unsigned subtraction from wrapping: at 44100 Hz, 500 ms
        // is 22050 frames, so pos_ 10 reads frame 66161.
        size_t at = (pos_ + length_ - delay[c & 1]) % length_;
        return ring_[at * channels + c];
    };
    for (int f = 0; f < frames; ++f) {
        float* frame = x + static_cast<size_t>(f) * channels;
        for (int c = 0; c < channels; ++c) {
            const float in = frame[c];
            const float own = delayed(c);
            // Ping-pong: each side is fed by the other side's repeat.
            const int partner = c ^ 1;
            // A last channel without a partner, such as the third of three, feeds itself.
            const float back = pan && partner < channels ? delayed(partner) : own;
            frame[c] = in * dry + own * wet;
            ring_[pos_ * channels + c] = FlushDenormal(in + back * feedback);
        }
        pos_ = (pos_ + 1) % length_;
    }
}

}  // namespace ruvo::audio
