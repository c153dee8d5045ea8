// Chorus and flanger: one delay line per channel whose delay an oscillator
// sweeps around the set delay; they differ in ranges and defaults only.
#pragma once

#include <vector>

#include "Effect.h"
#include "ruvo/audio/bass_fx.h"

namespace ruvo::audio {

class ModulatedDelay final : public Effect {
public:
    enum class Kind { Chorus, Flanger };

    explicit ModulatedDelay(Kind kind);
    void Process(float* interleaved, int frames, int channels, int rate) override;
    bool SetParameters(const void* record) override;
    void GetParameters(void* record) const override;
    void Reset() override;

private:
    void Prepare(int channels, int rate);
    float MaxDelayMs() const;

    Kind kind_;
    BASS_FXCHORUS params_;  // the flanger record has the same layout
    int rate_ = 0;
    int channels_ = 0;
    std::vector<float> ring_;  // interleaved, length_ frames
    size_t length_ = 0;
    size_t pos_ = 0;
    double lfoPhase_ = 0.0;  // of the left side, in cycles
};

}  // namespace ruvo::audio
