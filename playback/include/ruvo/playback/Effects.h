// Everything that changes the sound of the playing channel: the equalizer,
// the normaliser and the four effects of the audio library (echo, reverb,
// chorus, flanger). The owner calls AttachTo with each new channel (on the
// engine's OnStart, and again on OnInfo, where it does nothing for the same
// channel). Everything here runs on the owner's thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ruvo/audio/bass.h"
#include "ruvo/playback/Equalizer.h"
#include "ruvo/playback/Normalizer.h"

namespace ruvo::playback {

// An effect level below this means the effect is off.
constexpr int kEffectOnLevel = 10;

// The parameter an effect level sets (L = level - 10; the other parameters
// keep what the effect reports).
float EchoWetDry(int level);       // L * 0.3 + 10 %
float ReverbTimeMs(int level);     // L * 10 + 0.001 ms
float ChorusFrequency(int level);  // L / 9 Hz
float FlangerDepth(int level);     // L * 0.3 %

class TRuvo_FX {
public:
    // The equalizer's filter bank and the normaliser live longer than this
    // object (as long as the program); they are not owned.
    TRuvo_FX(TRuvoEqualizer& equalizer, TRuvo_AutoNormalize& normalizer);
    ~TRuvo_FX();
    TRuvo_FX(const TRuvo_FX&) = delete;
    TRuvo_FX& operator=(const TRuvo_FX&) = delete;

    // Nothing when the channel is FxChannel; otherwise moves everything to it.
    // A previous channel that still plays (fading out) keeps an equalizer,
    // a normaliser (with their state) and effects of its own until it stops;
    // the new one gets the program's with the same settings. Add-on control
    // event 6 follows, also when a step failed.
    void AttachTo(DWORD channel);
    // Removes the equalizer DSP and the four effects from the channel.
    void DetachAll();

    void SetEcho(int level);
    void SetReverb(int level);
    void SetChorus(int level);
    void SetFlanger(int level);
    void SetBands(const TEqBands& bands);
    void SetPreamp(int value);
    // False when the equalizer was asked on but could not be attached to the
    // current channel (it stays on, and follows the next channel).
    bool SetEqOn(bool on);

    // Called with add-on control event numbers (6 after AttachTo). Nothing
    // until the add-on layer sets it.
    std::function<void(int event)> OnAddonEvent;

    // The fields, in their documented order.
    HFX ChorusFX = 0;
    uint8_t EchoLevel = 0;
    HFX EchoFX = 0;
    TEqBands Bands = FlatBands();
    bool EqOn = false;
    bool EqAttached = false;
    uint8_t FlangerLevel = 0;
    HFX FlangerFX = 0;
    DWORD FxChannel = 0;
    uint8_t Preamp = 50;
    uint8_t ReverbLevel = 0;
    HFX ReverbFX = 0;
    uint8_t ChorusLevel = 0;

    TRuvoEqualizer& Equalizer() { return equalizer_; }
    TRuvo_AutoNormalize& Normalizer() { return normalizer_; }

private:
    // Adds, updates or removes one effect. change sets the one parameter of
    // the record the effect reports.
    template <typename Record, typename Change>
    void ApplyEffect(HFX& handle, DWORD type, int level, Change change);
    bool AttachEqualizer();
    void ApplyEffects();

    // Drops the processing of fading channels that have stopped.
    void PruneFading(bool all);

    TRuvoEqualizer& equalizer_;
    TRuvo_AutoNormalize& normalizer_;
    struct Fading {
        DWORD channel = 0;
        TRuvoEqualizer equalizer;
        TRuvo_AutoNormalize normalizer;
    };
    std::vector<std::unique_ptr<Fading>> fading_;
};

}  // namespace ruvo::playback
