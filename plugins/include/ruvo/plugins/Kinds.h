// Plug-in kinds and how a library is recognised by the names it exports.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "ruvo/common/WideString.h"

namespace ruvo {

// Kind bits.
constexpr uint32_t pkInput = 0x01;
constexpr uint32_t pkVisual = 0x02;
constexpr uint32_t pkGeneral = 0x04;  // Winamp general purpose
constexpr uint32_t pkCodec = 0x08;
constexpr uint32_t pkAddon = 0x10;
constexpr uint32_t pkDSP = 0x20;  // Winamp DSP

// The entry points of each kind.
inline constexpr const char* kEntryWinampInput = "winampGetInModule2";
inline constexpr const char* kEntryWinampDSP = "winampDSPGetHeader2";
inline constexpr const char* kEntryWinampGeneral = "winampGetGeneralPurposePlugin";
inline constexpr const char* kEntryUltraVis = "QueryModule";
inline constexpr const char* kEntryUltraVisMangled = "?QueryModule@@YAPAUUltraVisInfo@@XZ";

// The kind bits of a library whose exports `has` answers (the recognition
// table; a kind is present when any of its names is exported). An add-on
// that also exports the general-purpose entry keeps only pkAddon: that rule
// is applied when the item is made, so this reports both bits.
uint32_t RecognizeKinds(const std::function<bool(const char*)>& has);

// The kind bits of a file read from its ELF dynamic symbol table: the
// library is not loaded and none of its code runs. 0 for a file that is not a
// readable shared object.
uint32_t ProbeKinds(const WideString& path);

// True for a bare file name of the plug-in folder: a name from a saved list
// may not reach outside it.
bool IsPluginFileName(const WideString& name);

}  // namespace ruvo
