// The extension lists of the player and the utilities program, and the
// copies the shell integration reads from "RUVO_SHELL.INI". They live here,
// beside the registry whose input plug-ins extend them, so that both the
// player engine and the registry reach them.
#pragma once

#include <string>

#include "ruvo/common/WideString.h"
#include "ruvo/playlist/PlsManager.h"

namespace ruvo {

// Flags of SupportedExtensions.
constexpr int seFlagPlaylists = 1;  // the playlist list
constexpr int seFlagAudio = 2;      // the audio list
constexpr int seFlagCD = 4;         // "*.cda;" in the audio list
constexpr int seFlagAll = 8;        // filter: an "All playable" pair first
constexpr int seFlagFilter = 16;    // an open-dialog filter of "description|masks|" pairs

inline constexpr const char16_t* kAudioMasks =
    u"*.wav;*.mp3;*.mp2;*.mp1;*.ogg;*.umx;*.mod;*.mo3;*.it;*.s3m;*.mtm;*.xm;*.aiff;*.aif;*.wma;";
inline constexpr const char16_t* kPlaylistMasks = kPlaylistFileMasks;
inline constexpr const char16_t* kTagMasks = u"*.mp3;*.mp2;*.mp1;*.ogg;*.wma;*.aac;*.flac;";

// The player's list: the audio masks, "*.cda;" with seFlagCD, then the input
// plug-ins' extensions (8-bit mask text, in registry order); the playlist
// masks with seFlagPlaylists; with seFlagFilter the dialog filter.
WideString SupportedExtensions(int flags, const std::string& pluginExtensions);

// Writes the keys into section `System` of `shellIni` (normally
// GetPath(0) + "RUVO_SHELL.INI"), keeping everything else of the file.
// False when the file could not be written.
bool WriteShellPlayerLists(const WideString& shellIni, const std::string& pluginExtensions);
// `Sup2Enc` = "*.cda;" + the decoder masks + the playlist masks; `Sup2Tag`
// the fixed list of taggable types.
bool WriteShellUtilsLists(const WideString& shellIni, const WideString& decoderMasks);

inline constexpr const char16_t* kShellIniName = u"RUVO_SHELL.INI";

}  // namespace ruvo
