// The SoundFont step of the plug-in start: a SoundFont shipped in the
// plug-ins folder becomes the default of every MIDI stream, unless the user
// chose one. The order is the user's setting, then the folder's fonts, then
// the system's GM SoundFont (the audio library's fallback).
#pragma once

#include "ruvo/common/WideString.h"

namespace ruvo {

// Tries "Chorium.SF2", then "ChoriumRevA.SF2", then the first "*.SF2" (in
// name order) of the folder, names matched ignoring case, and makes the first
// that loads the default SoundFont of MIDI streams. Returns its path, or
// empty when none loaded: MIDI streams then keep the audio library's
// SoundFont setting.
WideString ApplyFolderSoundFont(const WideString& folder);

// True once a SoundFont has been set for the process, by the step above or by
// the owner of the user's SoundFont setting through NoteSoundFontSet.
bool SoundFontSet();
void NoteSoundFontSet(bool set = true);
// True when the user's SoundFont setting names a font (RUVO_SOUNDFONT, which
// the audio library reads for every MIDI stream).
bool UserSoundFontSet();

}  // namespace ruvo
