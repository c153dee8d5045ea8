// The engine's free functions, which the playlist, the main window and the
// shell integration use: extension lists, what kind of source a path is,
// whether it exists, CD track paths and the file information of a track.
// All are safe to call from several threads at once (the playlist scanner
// reads information on its own thread).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ruvo/common/StringList.h"
#include "ruvo/common/WideString.h"
#include "ruvo/playlist/Entry.h"
#include "ruvo/playlist/TrackSource.h"
#include "ruvo/plugins/Extensions.h"

namespace ruvo {

class TRuvoPluginManager;

// The input plug-ins as the engine sees them.
class IRuvoInputPlugins {
public:
    virtual ~IRuvoInputPlugins() = default;
    // A playing channel for the path from the first plug-in that takes it, or
    // 0; emulated is set for a stream of an emulated Winamp input module. The
    // entry gets what the plug-in reports.
    virtual uint32_t CreateStream(const WideString& path, TRuvoPlaylistEntry& entry, bool& emulated) = 0;
    // The file's information from the first plug-in that knows it.
    virtual bool ReadInfo(const WideString& path, TRuvoPlaylistEntry& entry) = 0;
    // "*.ext;" for every input plug-in, in registry order.
    virtual std::string Extensions() = 0;
    // The engine plays (false) or pauses / stops (true) a plug-in stream.
    virtual void SetStreamPaused(uint32_t channel, bool paused) = 0;
};

// The plug-in host's registry behind that interface. Its calls are
// serialised, as the registry itself belongs to one thread at a time.
std::shared_ptr<IRuvoInputPlugins> MakeInputPlugins(TRuvoPluginManager& manager);

// The CD database client's look-up (cache, then the server of the CDDB
// settings), or an empty function in a build without the client.
std::function<bool(int drive, int track, TRuvoPlaylistEntry& entry)> MakeCdDatabaseLookUp();

// What the free functions reach above them; each part is optional.
struct TRuvoSourceHooks {
    std::shared_ptr<IRuvoInputPlugins> Plugins;
    // The add-on control interface's file-information hook: true when an
    // add-on filled the entry.
    std::function<bool(const WideString& path, TRuvoPlaylistEntry& entry)> AddonFileInfo;
    // The CD database: fills the titles of the track (drive, index from 0).
    std::function<bool(int drive, int track, TRuvoPlaylistEntry& entry)> CdDatabase;
    bool UseCDDB = true;  // Player/UseCDDB
};

void SetSourceHooks(TRuvoSourceHooks hooks);
TRuvoSourceHooks SourceHooks();

// Sets the playlist's track source (ITrackSource) to these functions.
void InstallTrackSource();

// SupportedExtensions flags: those of the plug-in host's lists.
constexpr int kExtPlaylists = seFlagPlaylists;
constexpr int kExtAudio = seFlagAudio;
constexpr int kExtCdTracks = seFlagCD;
constexpr int kExtAllPlayable = seFlagAll;
constexpr int kExtFilter = seFlagFilter;

// The formats the engine opens as library streams (the rest as modules, WMA,
// CD tracks or through plug-ins).
inline constexpr const char16_t* kStreamMasks = u"*.mp3;*.mp2;*.mp1;*.wav;*.aif;*.aiff;*.ogg;";

// The plug-in host's list (UTF-8) with the input plug-ins of the hooks.
std::string SupportedExtensions(int flags);
// 0 playable, 1 folder, 2 playlist, 3 skin package, 4 shortcut, 5 other.
int SourceClass(const WideString& path);
// Flags kSourceCdTrack (1), kSourceLocalFile (4), kSourceAddress (8) of
// TrackSource.h; true when any of the asked tests holds.
bool SourceExists(const WideString& path, int flags);
// Appends a path per audio track of the drive; drives have no letters here,
// so 'A' is drive 0, 'B' drive 1 and so on.
void ListCDTracks(char16_t driveLetter, TRuvoStringListW& list);
bool ReadTrackInfo(const WideString& path, const WideString& mask, TRuvoPlaylistEntry& entry, bool quick);
// Error codes of the engine's Open beyond the audio library's 1..44.
constexpr int kErrorNotSupported = 51;
constexpr int kErrorNoPlugin = 52;

// The texts of Open's error codes; empty for 0 and unknown codes.
WideString ErrorText(int code);

// CD track paths: "cda://DRIVE/INDEX/AudioTrack NUMBER.cda".
WideString CDTrackPath(int drive, int track);
bool IsCDTrackPath(WideStringView path);
// Drive and track index from a path (its grandparent and parent folder
// names, as audio::ParseCdTrackPath reads them); -1 for a name that is no
// number.
void ParseCDTrackPath(WideStringView path, int& drive, int& track);
// "*" + lower-cased extension (with its dot) + ";".
WideString ExtensionMask(WideStringView path);

}  // namespace ruvo
