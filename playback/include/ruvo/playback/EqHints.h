// Texts and geometry of the equalizer window that do not depend on its
// drawing: slider hints, the curve display's mouse mapping and the name the
// save dialog proposes.
#pragma once

#include "ruvo/common/WideString.h"

namespace ruvo::playback {

// "990 Hz [3db]", "2.4 KHz [-3db]": the band's centre (whole Hz up to 1000 Hz,
// else kHz with one decimal) and (position - 50) * 0.3 truncated.
WideString BandHint(int band, int position);
// "PreAMP [20%]": position * 2 - 100.
WideString PreampHint(int position);
// "Echo [50%]", or "Echo [OFF]" below level 10.
WideString EffectHint(const WideString& name, int level);

// The band (1..18) under x on a curve display of this width; 0 for none.
int CurveBandAt(int x, int width);
// The band value (0..100) at height y: 100 at the top, 0 at the bottom.
int CurveValueAt(int y, int height);

// "Pls at hh-mm-ss".
WideString ProposedPresetName(int hour, int minute, int second);

}  // namespace ruvo::playback
