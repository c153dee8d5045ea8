// The equalizer's program-wide state: curves set by hand, presets, the
// automatic preset and the stored state.
#include "ruvo/playback/EqHints.h"
#include "ruvo/playback/EqPresets.h"

namespace ruvo::playback {

// Leaves PresetName and UserCurve alone; callers keep those in step with the curve.
void TRuvoEqControl::ApplyCurve(const TEqBands& bands)
{
    fx_.SetBands(bands);
    fx_.SetPreamp(fx_.Preamp);
}

// A missing or too short preset brings back the user's curve without a name. A found one leaves
// UserCurve untouched, so it can still be returned to.
bool TRuvoEqControl::LoadPreset(const WideString& name)
{
    const std::optional<TEqBands> bands = ReadPreset(lib_, name);
    if (!bands) {
        PresetName.clear();
        ApplyCurve(UserCurve);
        return false;
    }
    PresetName = name;
    ApplyCurve(*bands);
    return true;
}

bool TRuvoEqControl::SavePreset(const WideString& name)
{
    return WritePreset(lib_, name, fx_.Bands);
}

bool TRuvoEqControl::DeletePreset(const WideString& name)
{
    // Unqualified, the name would find this member, not the library function.
    return playback::DeletePreset(lib_, name);
}

void TRuvoEqControl::SetDefault()
{
    UserCurve = FlatBands();
    PresetName.clear();
    ApplyCurve(UserCurve);
}

void TRuvoEqControl::SetBand(int band, int value)
{
    // Bands count from 1 here but from 0 in the array.
    if (band < 1 || band > kEqBandCount) return;
    TEqBands bands = fx_.Bands;
    const auto v = static_cast<uint8_t>(value < 0 ? 0 : value > 100 ? 100 : value);
    // An unchanged value returns early, so the preset keeps its name; a real change turns the
    // curve into the user's own.
    if (bands[band - 1] == v) return;
    bands[band - 1] = v;
    PresetName.clear();
    UserCurve = bands;
    ApplyCurve(bands);
}

void TRuvoEqControl::DrawAt(int x, int y, int width, int height)
{
    const int band = CurveBandAt(x, width);
    if (band > 0) SetBand(band, CurveValueAt(y, height));
}

void TRuvoEqControl::ApplyGenre(const WideString& genre, bool autoEQ)
{
    // With the equalizer off, the curve and preset name stay as they are.
    if (!autoEQ || !fx_.EqOn) return;
    LoadPreset(GenrePreset(lib_, genre));
}

void TRuvoEqControl::LoadState(const TRuvoSystemSettings& system)
{
    // The switch goes off first and takes its stored state only after preamp and bands are set.
    // The curve comes from the stored record, not from the preset named in EQSName.
    fx_.SetEqOn(false);
    UserCurve = BandsOf(system.UserEQ).value_or(FlatBands());
    PresetName = system.EQSName;
    const TRuvoEqRecord state = DecodeEqRecord(system.EQS);
    fx_.SetPreamp(state.Preamp);
    fx_.SetBands(state.Bands);
    // If the stored state cannot be set, the equalizer is left switched off.
    if (!fx_.SetEqOn(state.On)) fx_.SetEqOn(false);
    fx_.SetEcho(system.Echo);
    fx_.SetChorus(system.Chorus);
    fx_.SetFlanger(system.Flanger);
    fx_.SetReverb(system.Reverb);
}

// LoadState reads only the bands of UserEQ, so the fixed switch and preamp in that record have no
// effect.
void TRuvoEqControl::SaveState(TRuvoSystemSettings& system) const
{
    system.EQSName = PresetName;
    system.EQS = EncodeEqRecord({fx_.Bands, fx_.EqOn, fx_.Preamp});
    // The user curve's record always has the switch on and code -100.
    system.UserEQ = EncodeEqRecord({UserCurve, true, 0});
    system.Echo = fx_.EchoLevel;
    system.Chorus = fx_.ChorusLevel;
    system.Flanger = fx_.FlangerLevel;
    system.Reverb = fx_.ReverbLevel;
}

}  // namespace ruvo::playback
