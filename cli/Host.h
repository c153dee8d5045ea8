// What the tool's commands reach beyond the built-in readers, as the player
// will: the audio library's own formats, the plug-ins of the program's
// Plugins folder (loaded the first time a file needs them, so a command that
// the built-in readers answer stays fast) and the CD database look-up with
// the settings of RUVO.INI. Read only: nothing is written.
#pragma once

#include <string>

#include "ruvo/plugins/PluginManager.h"

namespace ruvo::cli {

// The engine's source hooks for play and info: input plug-ins of the player
// variant (player records, decoder add-ons) and the CD database.
void InstallPlayerHost();

// The registry of the utilities variant (codec records and decoder add-ons)
// that decode uses, loaded on the first call.
TRuvoPluginManager& CodecRegistry();

// The extensions ("*.ext;" each) the tool reads: the engine's own, the audio
// library's and those of the input plug-ins (which this loads).
WideString ReadableMasks();

}  // namespace ruvo::cli
