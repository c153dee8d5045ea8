// Winamp 2 input modules as decoders: the player plays the module's output
// plug-in. The module decodes on a thread of its own into the emulated
// output's buffer, which a user stream of the audio library drains; one
// playback exists at a time.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "ruvo/common/WideString.h"
#include "winamp/ruvo_winamp.h"

namespace ruvo {

class TRuvoPlaylistEntry;
class TRuvoInputPlugin;
class TRuvoWinampWindow;

struct TRuvoWinampModule {
    void* Library = nullptr;  // the registry's dlopen handle
    In_Module* Module = nullptr;
    std::string Masks;  // "*.ext;" each
    std::atomic<bool> Playing{false};
};

// Loads the module of a library the registry opened: the record, the entries
// the host provides, Init. Null (error 9) when the library has no usable
// module. window: the emulation window (the module's main window), or null.
TRuvoWinampModule* LoadInputModule(void* library, TRuvoWinampWindow* window);
// Stops it when it plays (its stream is freed first), Quit, forgets it.
void UnloadInputModule(TRuvoWinampModule* module);
// The masks of a FileExtensions list ("mp3;mp2\0...\0ogg\0...\0\0" gives
// "*.mp3;*.mp2;*.ogg;").
std::string InputModuleMasks(const char* fileExtensions);
// Whether the module takes the file: IsOurFile, then its masks.
bool InputModuleClaims(const TRuvoWinampModule& module, const WideString& path);
// The first loaded module that takes the file, or -1.
int FindInputModule(const WideString& path);
// Title (at most 255 bytes) and length in ms from the module FindInputModule
// names; false when none does.
bool InputModuleFileInfo(const WideString& path, std::string& title, int& lengthMs);
// Plays the file through the module: the channel, or 0 with the library's
// error code set (41 no module, -1 Play failed, 23 the module never opened
// its output, 1 no memory). flags: the audio library's stream flags.
uint32_t PlayInputModuleStream(TRuvoWinampModule* module, const WideString& path, uint32_t flags);

// The emulated output record (filled once).
Out_Module* EmulatedOutput();

// Sets the plug-in hooks of Winamp input modules.
void InstallWinampInputHooks(TRuvoWinampWindow* window);

}  // namespace ruvo
