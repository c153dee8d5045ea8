// The channel effects of the audio library (BASS_ChannelSetFX): our own DSP
// behind the parameter records of ruvo/audio/bass_fx.h.
#pragma once

#include <cstdint>
#include <memory>

namespace ruvo::audio {

// One effect instance on one channel. Not thread-safe by itself: the channel
// serialises Process against SetParameters, GetParameters and Reset.
// Process does not allocate once it has run at a given rate and channel count,
// so it is safe on the mixer thread.
class Effect {
public:
    virtual ~Effect();

    // Changes the block in place: interleaved float samples at the channel's
    // own rate.
    virtual void Process(float* interleaved, int frames, int channels, int rate) = 0;

    // Takes the parameter record of the effect's type; false (and nothing
    // changes) when a value is outside its range.
    virtual bool SetParameters(const void* record) = 0;
    virtual void GetParameters(void* record) const = 0;

    // Forgets the sound held in delay lines (after a seek).
    virtual void Reset() = 0;
};

// A new effect of a BASS_FX_... type with its default parameters; null for a
// type we do not build.
std::unique_ptr<Effect> CreateEffect(uint32_t fxType);

// True when v lies in [lo, hi]; NaN is outside every range.
inline bool InRange(float v, float lo, float hi)
{
    return v >= lo && v <= hi;
}

// Values fed back into delay lines die away into denormals, which are slow on
// most processors; they are cut to zero.
inline float FlushDenormal(float v)
{
    return (v > -1e-25f && v < 1e-25f) ? 0.0f : v;
}

}  // namespace ruvo::audio
