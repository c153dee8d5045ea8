// TRuvo_FX: the equalizer, the normaliser and the effects follow the channel.
#include "ruvo/playback/Effects.h"

namespace ruvo::playback {

// The mix starts at 10 at the switch-on level and grows by 0.3 per step, so an echo that is just
// on can already be heard.
float EchoWetDry(int level)
{
    return (level - kEffectOnLevel) * 0.3f + 10.0f;
}

float ReverbTimeMs(int level)
{
    // The small addend keeps the time above zero at the switch-on level.
    return (level - kEffectOnLevel) * 10.0f + 0.001f;
}

float ChorusFrequency(int level)
{
    return (level - kEffectOnLevel) / 9.0f;
}

float FlangerDepth(int level)
{
    return (level - kEffectOnLevel) * 0.3f;
}

namespace {

uint8_t Level(int value)
{
    // Clamped before narrowing, since 300 would otherwise wrap to 44.
    return static_cast<uint8_t>(value < 0 ? 0 : value > 100 ? 100 : value);
}

}  // namespace

TRuvo_FX::TRuvo_FX(TRuvoEqualizer& equalizer, TRuvo_AutoNormalize& normalizer)
    : equalizer_(equalizer), normalizer_(normalizer)
{
}

TRuvo_FX::~TRuvo_FX()
{
    // The callbacks of the current and the fading channels must be gone before the objects they
    // work on are destroyed.
    DetachAll();
    PruneFading(true);
}

// Drops the kept processing of channels that have stopped, or of all of them when the object goes.
// Each entry is detached before it is erased.
void TRuvo_FX::PruneFading(bool all)
{
    for (auto it = fading_.begin(); it != fading_.end();) {
        if (all || BASS_ChannelIsActive((*it)->channel) == BASS_ACTIVE_STOPPED) {
            (*it)->equalizer.Detach();
            (*it)->normalizer.Detach();
            it = fading_.erase(it);
        } else {
            ++it;
        }
    }
}

// Brings one effect in line with its level. The parameters are read first and only some are
// changed, so the fields that change leaves alone keep the library's values. On failure handle
// ends as 0 and the next call starts afresh.
template <typename Record, typename Change>
void TRuvo_FX::ApplyEffect(HFX& handle, DWORD type, int level, Change change)
{
    if (level < kEffectOnLevel) {
        // A handle of a freed channel is refused harmlessly.
        if (handle) BASS_ChannelRemoveFX(FxChannel, handle);
        handle = 0;
        return;
    }
    Record r{};
    // A failed read means the handle no longer belongs to a live effect, so a new one is set. With
    // no channel nothing is created; the caller has stored the level, and ApplyEffects uses it
    // once there is a channel.
    if (!handle || !BASS_FXGetParameters(handle, &r)) {
        handle = FxChannel ? BASS_ChannelSetFX(FxChannel, type, 1) : 0;
        if (!handle || !BASS_FXGetParameters(handle, &r)) {
            handle = 0;
            return;
        }
    }
    change(r);
    BASS_FXSetParameters(handle, &r);
}

void TRuvo_FX::SetEcho(int level)
{
    EchoLevel = Level(level);
    ApplyEffect<BASS_FXECHO>(EchoFX, BASS_FX_ECHO, EchoLevel,
                             [&](BASS_FXECHO& r) { r.fWetDryMix = EchoWetDry(EchoLevel); });
}

void TRuvo_FX::SetReverb(int level)
{
    ReverbLevel = Level(level);
    ApplyEffect<BASS_FXREVERB>(ReverbFX, BASS_FX_REVERB, ReverbLevel, [&](BASS_FXREVERB& r) {
        r.fInGain = 0;
        r.fReverbMix = 0;
        r.fReverbTime = ReverbTimeMs(ReverbLevel);
        r.fHighFreqRTRatio = 0.001f;
    });
}

void TRuvo_FX::SetChorus(int level)
{
    ChorusLevel = Level(level);
    ApplyEffect<BASS_FXCHORUS>(ChorusFX, BASS_FX_CHORUS, ChorusLevel,
                               [&](BASS_FXCHORUS& r) { r.fFrequency = ChorusFrequency(ChorusLevel); });
}

void TRuvo_FX::SetFlanger(int level)
{
    FlangerLevel = Level(level);
    ApplyEffect<BASS_FXFLANGER>(FlangerFX, BASS_FX_FLANGER, FlangerLevel,
                                [&](BASS_FXFLANGER& r) { r.fDepth = FlangerDepth(FlangerLevel); });
}

void TRuvo_FX::ApplyEffects()
{
    SetEcho(EchoLevel);
    SetReverb(ReverbLevel);
    SetChorus(ChorusLevel);
    SetFlanger(FlangerLevel);
}

// False means only that the equalizer refused to attach. No channel, a vanished channel or an
// unsupported sample format count as success, with EqAttached left false to tell the difference.
bool TRuvo_FX::AttachEqualizer()
{
    EqAttached = false;
    if (!FxChannel) return true;
    BASS_CHANNELINFO info{};
    if (!BASS_ChannelGetInfo(FxChannel, &info)) return true;  // the channel is gone
    // 8-bit and float channels get no equalizer.
    if (info.flags & (BASS_SAMPLE_8BITS | BASS_SAMPLE_FLOAT)) return true;
    EqAttached = equalizer_.Attach(FxChannel);
    return EqAttached;
}

// Moves the whole processing to another channel. What belongs to a track still playing goes into
// fading_ first, because the steps after it detach and reset the shared equalizer and normaliser.
void TRuvo_FX::AttachTo(DWORD channel)
{
    if (channel == FxChannel) return;
    PruneFading(false);
    const DWORD previous = FxChannel;
    if (previous && BASS_ChannelIsActive(previous) == BASS_ACTIVE_PLAYING) {
        // The old track fades out as it sounded: its own processing stays
        // with it (its effects are its channel's already).
        auto keep = std::make_unique<Fading>();
        keep->channel = previous;
        if (normalizer_.NormChannel() == previous) keep->normalizer.TakeOver(normalizer_);
        if (EqAttached && equalizer_.Channel() == previous)
            keep->equalizer.TakeOver(equalizer_, Bands, Preamp);
        fading_.push_back(std::move(keep));
    }
    // Set before DetachAll so that its removals name the new channel; the old one keeps its
    // effects while it fades.
    FxChannel = channel;
    DetachAll();
    normalizer_.AttachTo(channel);
    if (EqOn)
        AttachEqualizer();
    else
        equalizer_.Detach();
    equalizer_.SetCurve(Bands, Preamp);
    // DetachAll has zeroed the handles, so each effect that is on is created anew from its stored
    // level.
    ApplyEffects();
    if (OnAddonEvent) OnAddonEvent(6);
}

void TRuvo_FX::DetachAll()
{
    EqAttached = false;
    equalizer_.Detach();
    // Handles of the previous channel are refused for this one; the library
    // frees them with their channel.
    for (HFX* fx : {&ReverbFX, &EchoFX, &ChorusFX, &FlangerFX}) {
        if (*fx) BASS_ChannelRemoveFX(FxChannel, *fx);
        *fx = 0;
    }
}

void TRuvo_FX::SetBands(const TEqBands& bands)
{
    Bands = bands;
    for (auto& b : Bands) b = Level(b);
    // While detached the bands are only stored; AttachTo and SetEqOn hand them over later.
    if (EqAttached) equalizer_.SetCurve(Bands, Preamp);
}

void TRuvo_FX::SetPreamp(int value)
{
    Preamp = Level(value);
    equalizer_.SetCurve(Bands, Preamp);
}

bool TRuvo_FX::SetEqOn(bool on)
{
    if (on == EqOn) return true;
    // Stays set even if attaching fails, so the next AttachTo tries again.
    EqOn = on;
    bool ok = true;
    if (on) {
        ok = AttachEqualizer();
    } else {
        EqAttached = false;
        equalizer_.Detach();
    }
    equalizer_.SetCurve(Bands, Preamp);
    return ok;
}

}  // namespace ruvo::playback
