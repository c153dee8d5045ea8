// The logic of the preset dialog.
#include "ruvo/common/Unicode.h"
#include "ruvo/playback/EqPresets.h"

namespace ruvo::playback {

// The curve and preset name are copied now, before Choose can change them, for Close to put back.
TRuvoPresetDialog::TRuvoPresetDialog(TRuvoEqControl& control)
    : control_(control),
      names_(PresetNames(control.Library())),
      startBands_(control.Fx().Bands),
      startName_(control.PresetName)
{
}

int TRuvoPresetDialog::Selected() const
{
    // A curve set by hand has no preset name, so normally nothing matches and the result is -1.
    for (size_t i = 0; i < names_.size(); ++i)
        if (WideSameText(names_[i], control_.PresetName))
            return static_cast<int>(i);  // as the store finds keys
    return -1;
}

void TRuvoPresetDialog::Choose(const WideString& name)
{
    control_.LoadPreset(name);
    // The chosen curve becomes the one LoadPreset falls back to when a later preset is missing.
    control_.UserCurve = control_.Fx().Bands;
}

void TRuvoPresetDialog::Close()
{
    control_.ApplyCurve(startBands_);
    control_.PresetName = startName_;
}

bool TRuvoPresetDialog::Delete(const WideString& name)
{
    const bool saved = DeletePreset(control_.Library(), name);
    names_ = PresetNames(control_.Library());
    return saved;
}

}  // namespace ruvo::playback
