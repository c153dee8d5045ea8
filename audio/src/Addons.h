// Decoder add-ons loaded by BASS_PluginLoad.
#pragma once

#include "FileSource.h"
#include "ruvo/audio/bass.h"

namespace ruvo::audio {

// Asks each loaded add-on in load order; null when none opens the input
// (error then holds the most telling code seen, BASS_ERROR_FILEFORM at best).
SourcePtr OpenWithAddons(const SourceInput& input, DWORD flags, HPLUGIN& plugin, int& error);

}  // namespace ruvo::audio
