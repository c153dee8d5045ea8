// Extension lists, source kinds, existence checks, CD track paths and the
// error texts of the engine.
#include "ruvo/playback/SourceFunctions.h"

#include <cstdio>
#include <filesystem>
#include <mutex>

#include "ruvo/audio/CdPath.h"
#include "ruvo/audio/Tools.h"
#include "ruvo/audio/bass.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playlist/Address.h"
#include "ruvo/playlist/TrackSource.h"
#include "ruvo/plugins/Extensions.h"

namespace ruvo {

namespace {

// Shortcuts here are freedesktop links; ".lnk" names still count as ones.
constexpr const char16_t* kShortcutList = u"*.lnk;*.desktop;";

// Guards only the assignment and the copying of g_hooks. The hooks are called on a caller's own
// copy, outside the lock, so a slow hook holds up nobody and one that calls SourceHooks again
// cannot deadlock.
std::mutex g_hooksMutex;
TRuvoSourceHooks g_hooks;

std::string PluginExtensions()
{
    // The local copy of the pointer keeps the plug-in object alive during the call, even if
    // SetSourceHooks replaces the hooks meanwhile.
    const auto plugins = SourceHooks().Plugins;
    return plugins ? plugins->Extensions() : std::string();
}

// Adapter that hands the playlist side's calls to the free functions. The ruvo:: qualifiers are
// needed: inside the class the bare names would find the methods themselves and recurse.
class EngineTrackSource : public ITrackSource {
public:
    bool ReadTrackInfo(const WideString& path, const WideString& mask, TRuvoPlaylistEntry& entry,
                       bool quick) override
    {
        return ruvo::ReadTrackInfo(path, mask, entry, quick);
    }
    bool SourceExists(const WideString& path, int flags) override { return ruvo::SourceExists(path, flags); }
    int SourceClass(const WideString& path) override { return ruvo::SourceClass(path); }
};

}  // namespace

// Replaces the whole set at once; a call already under way finishes with the copy it took.
void SetSourceHooks(TRuvoSourceHooks hooks)
{
    std::lock_guard lock(g_hooksMutex);
    g_hooks = std::move(hooks);
}

TRuvoSourceHooks SourceHooks()
{
    std::lock_guard lock(g_hooksMutex);
    return g_hooks;
}

void InstallTrackSource()
{
    SetTrackSource(std::make_shared<EngineTrackSource>());
}

std::string SupportedExtensions(int flags)
{
    // The plug-in host keeps the lists; the engine adds the input plug-ins'
    // extensions as its hook reports them.
    const std::string plugins = (flags & kExtAudio) ? PluginExtensions() : std::string();
    return WideToUtf8(SupportedExtensions(flags, plugins));
}

WideString ExtensionMask(WideStringView path)
{
    // The star, dot and semicolon bound the extension, so a plain substring search finds whole
    // entries only: "*.mp;" is not found in "*.mp3;".
    return u"*" + WideLowerCase(SourceExtension(path)) + u";";
}

// Returns 1 for a folder, 4 for a shortcut, 0 for audio, 2 for a playlist, 3 for "*.rskn" and 5
// for the rest. The first match wins, so a folder named "a.mp3" is still a folder.
int SourceClass(const WideString& path)
{
    if (WideDirectoryExists(path)) return 1;
    const WideString mask = ExtensionMask(path);
    auto in = [&](WideStringView list) { return list.find(mask) != WideStringView::npos; };
    if (in(kShortcutList)) return 4;
    // The search is case-sensitive and the mask is lower case, so the list, which plug-ins add to,
    // is lowered too.
    if (in(WideLowerCase(Utf8ToWide(SupportedExtensions(kExtAudio | kExtCdTracks))))) return 0;
    if (in(kPlaylistMasks)) return 2;
    if (in(u"*.rskn;")) return 3;
    return 5;
}

// Each flag enables one check, and the first that succeeds decides. An address is judged by its
// scheme alone, without connecting.
bool SourceExists(const WideString& path, int flags)
{
    if ((flags & kSourceLocalFile) && WideFileExists(path)) return true;
    if ((flags & kSourceCdTrack) && IsCDTrackPath(path)) {
        int drive = -1, track = -1;
        ParseCDTrackPath(path, drive, track);
        // Both numbers start at -1, so a path that yields no drive or track fails here.
        if (drive >= 0 && track >= 0) {
            const DWORD length = BASS_CD_GetTrackLength(static_cast<DWORD>(drive), static_cast<DWORD>(track));
            if (length != 0 && length != static_cast<DWORD>(-1)) return true;
        }
    }
    if (flags & kSourceAddress) {
        const WideString lower = WideLowerCase(path);
        for (const char16_t* scheme : {u"ftp://", u"http://", u"https://"})
            if (lower.rfind(scheme, 0) == 0) return true;
    }
    return false;
}

WideString CDTrackPath(int drive, int track)
{
    return Utf8ToWide(audio::CdTrackPath(drive, track));
}

bool IsCDTrackPath(WideStringView path)
{
    // Both prefixes are six characters long; a shorter path gives a shorter piece and matches
    // neither.
    const WideString lower = WideLowerCase(path.substr(0, 6));
    return lower == u"cda://" || lower == u"cda:\\\\";
}

void ParseCDTrackPath(WideStringView path, int& drive, int& track)
{
    // The numbers are read whether or not the path has the library's form.
    audio::ParseCdTrackPath(WideToUtf8(path), drive, track);
}

void ListCDTracks(char16_t driveLetter, TRuvoStringListW& list)
{
    int drive = -1;
    for (DWORD n = 0; n < 26; ++n) {
        const DWORD letter = BASS_CD_GetDriveLetter(n);
        // Letters count from 0, so 3 stands for 'D'. The comparison needs a capital driveLetter. A
        // drive without a letter is passed over and the search goes on.
        if (letter != static_cast<DWORD>(-1) && letter + u'A' == driveLetter) {
            drive = static_cast<int>(n);
            break;
        }
    }
    if (drive < 0) return;
    const DWORD tracks = BASS_CD_GetTracks(static_cast<DWORD>(drive));
    if (tracks == static_cast<DWORD>(-1)) return;
    for (DWORD t = 0; t < tracks; ++t) {
        const DWORD length = BASS_CD_GetTrackLength(static_cast<DWORD>(drive), t);
        // Skipped tracks leave gaps in the numbering, so each path keeps the drive's own
        // zero-based track number.
        if (length != static_cast<DWORD>(-1) && length > 0) list.Add(CDTrackPath(drive, static_cast<int>(t)));
    }
}

WideString ErrorText(int code)
{
    if (code == kErrorNotSupported) return u"File format is not supported!";
    if (code == kErrorNoPlugin) return u"No plugin for this format!";
    // The library's own codes 1..44 carry its texts.
    return Utf8ToWide(audio::ErrorText(code));
}

}  // namespace ruvo
