// Reverb: per channel eight damped comb filters in parallel and four
// all-pass diffusers in series. The comb feedback is set from the reverb time
// (a 60 dB fall), the damping from the high-frequency ratio.
#pragma once

#include <array>
#include <vector>

#include "Effect.h"
#include "ruvo/audio/bass_fx.h"

namespace ruvo::audio {

class Reverb final : public Effect {
public:
    Reverb();
    void Process(float* interleaved, int frames, int channels, int rate) override;
    bool SetParameters(const void* record) override;
    void GetParameters(void* record) const override;
    void Reset() override;

    static constexpr int kCombs = 8;
    static constexpr int kAllPasses = 4;

private:
    struct Line {
        std::vector<float> buffer;
        size_t pos = 0;
        float feedback = 0.0f;  // combs: from the reverb time
        float damp = 0.0f;      // combs: one-pole low-pass in the loop
        float store = 0.0f;
    };
    struct ChannelState {
        std::array<Line, kCombs> combs;
        std::array<Line, kAllPasses> allPasses;
    };

    void Prepare(int channels, int rate);
    void UpdateCoefficients();

    BASS_FXREVERB params_;
    int rate_ = 0;
    int channels_ = 0;
    std::vector<ChannelState> state_;
    bool dirty_ = true;  // coefficients follow the parameters at the next block
};

}  // namespace ruvo::audio
