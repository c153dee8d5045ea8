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

// What a codec plug-in made of a file.
struct TCodecStream {
    uint32_t Channel = 0;     // a user stream of the audio library, 0 when no codec took the file
    uint32_t DurationMs = 0;  // as the decoder reported it
    std::string Decoder;      // "file.so (name)"
};

// Opens the file through the first codec plug-in of the Plugins folder whose
// decoder masks take it and that opens it (the utilities variant's registry,
// loaded on the first call), as a stream of the audio library with the
// flags given. The tool's own choice, as the utilities program's converter
// does: play and decode both use it, so video files play through ruvo_dsa.
TCodecStream OpenCodecStream(const std::string& path, uint32_t flags);

// The extensions ("*.ext;" each) the tool reads: the engine's own, the audio
// library's and those of the input plug-ins (which this loads).
WideString ReadableMasks();

}  // namespace ruvo::cli
