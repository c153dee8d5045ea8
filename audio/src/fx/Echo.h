// Echo: a delayed copy per side with feedback; with pan delay the repeats
// alternate between the sides.
#pragma once

#include <vector>

#include "Effect.h"
#include "ruvo/audio/bass_fx.h"

namespace ruvo::audio {

class Echo final : public Effect {
public:
    Echo();
    void Process(float* interleaved, int frames, int channels, int rate) override;
    bool SetParameters(const void* record) override;
    void GetParameters(void* record) const override;
    void Reset() override;

private:
    void Prepare(int channels, int rate);

    BASS_FXECHO params_;
    int rate_ = 0;
    int channels_ = 0;
    std::vector<float> ring_;  // interleaved, length_ frames
    size_t length_ = 0;
    size_t pos_ = 0;
};

}  // namespace ruvo::audio
