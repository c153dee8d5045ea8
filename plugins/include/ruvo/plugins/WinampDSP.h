// Winamp 2 DSP plug-ins on a channel of the audio library: the module's
// ModifySamples runs in the channel's DSP chain on a buffer twice the block,
// and what it returns (half to twice the frames) goes through a queue so the
// stream stays continuous.
#pragma once

#include <cstdint>
#include <string>

#include "ruvo/common/WideString.h"
#include "winamp/ruvo_winamp.h"

namespace ruvo {

class TRuvoWinampWindow;

// Module 0 of the library's winampDSPGetHeader2, its parent the emulation
// window; 0 when it has none. name: the header's and the module's
// descriptions.
uintptr_t LoadWinampDSP(const WideString& path, TRuvoWinampWindow* window, std::string& name);
// Stops it and calls Quit when it was started.
void FreeWinampDSP(uintptr_t dsp);
// Puts the module on the channel (Init on its first start; a channel it was
// on before is left); false when it cannot be set.
bool StartWinampDSP(uintptr_t dsp, uint32_t channel);
void StopWinampDSP(uintptr_t dsp);
void ConfigureWinampDSP(uintptr_t dsp);

// Sets the plug-in hooks of Winamp DSP plug-ins (load and free).
void InstallWinampDSPHooks(TRuvoWinampWindow* window);

}  // namespace ruvo
