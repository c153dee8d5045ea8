/*
 * Turns a BASS_FX_... code into a freshly built effect owned by the caller. Chorus and flanger
 * codes give the same class, told apart by the Kind passed in.
 */
#include "Effect.h"

#include "Echo.h"
#include "ModulatedDelay.h"
#include "Reverb.h"
#include "ruvo/audio/bass_fx.h"

namespace ruvo::audio {

Effect::~Effect() = default;

std::unique_ptr<Effect> CreateEffect(uint32_t fxType)
{
    switch (fxType) {
        case BASS_FX_CHORUS:
            return std::make_unique<ModulatedDelay>(ModulatedDelay::Kind::Chorus);
        case BASS_FX_FLANGER:
            return std::make_unique<ModulatedDelay>(ModulatedDelay::Kind::Flanger);
        case BASS_FX_ECHO:
            return std::make_unique<Echo>();
        case BASS_FX_REVERB:
            return std::make_unique<Reverb>();
        default:
            return nullptr;
    }
}

}  // namespace ruvo::audio
