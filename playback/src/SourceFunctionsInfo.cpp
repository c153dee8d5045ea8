// ReadTrackInfo: the information of a playlist entry from an add-on, the file
// information reader, the audio library or the input plug-ins; CD tracks from
// the drive and the CD database.
#include "ruvo/audio/bass.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playback/SourceFunctions.h"
#include "ruvo/plugins/PluginManager.h"
#include "ruvo/tags/FileInfo.h"

namespace ruvo {

namespace {

bool ReadCDTrackInfo(const WideString& path, TRuvoPlaylistEntry& entry, const TRuvoSourceHooks& hooks)
{
    int drive = -1, track = -1;
    if (!IsCDTrackPath(path)) {
        const HSTREAM s =
            BASS_CD_StreamCreateFile(path.c_str(), BASS_UNICODE | BASS_STREAM_DECODE | BASS_STREAM_AUTOFREE);
        if (s) {
            const DWORD where = BASS_CD_StreamGetTrack(s);
            drive = static_cast<int>(where >> 16);
            track = static_cast<int>(where & 0xffff);
            BASS_StreamFree(s);
        }
    } else {
        ParseCDTrackPath(path, drive, track);
    }
    if (drive < 0 || track < 0) return false;
    const DWORD length = BASS_CD_GetTrackLength(static_cast<DWORD>(drive), static_cast<DWORD>(track));
    if (length == 0 || length == static_cast<DWORD>(-1)) return false;
    if (hooks.UseCDDB && hooks.CdDatabase) hooks.CdDatabase(drive, track, entry);  // failure ignored
    entry.Numbers.Channels = 2;
    entry.Numbers.SampleRate = 44100;
    entry.Numbers.FileSize = length;
    entry.Numbers.Duration = static_cast<uint32_t>(length / 176.4);
    entry.Numbers.Bitrate = 1411;
    return true;
}

// A decode-only channel that fills the entry; false when none opens or it has
// no length.
bool ReadFromChannel(const WideString& path, const WideString& mask, TRuvoPlaylistEntry& entry)
{
    DWORD channel =
        BASS_MusicLoad(FALSE, path.c_str(), 0, 0, BASS_UNICODE | BASS_MUSIC_DECODE | BASS_MUSIC_PRESCAN, 0);
    // The file information reader has no reader for some stream formats
    // (AIFF), so the stream itself tells.
    if (!channel && WideStringView(kStreamMasks).find(mask) != WideStringView::npos)
        channel = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_UNICODE | BASS_STREAM_DECODE);
    if (!channel) return false;
    const bool filled = FillEntryFromChannel(channel, path, entry);
    BASS_StreamFree(channel);
    BASS_MusicFree(channel);
    return filled;
}

}  // namespace

bool ReadTrackInfo(const WideString& path, const WideString& mask, TRuvoPlaylistEntry& entry, bool quick)
{
    entry.Clear();
    entry.SetText(slFileName, path);
    const TRuvoSourceHooks hooks = SourceHooks();
    bool result = false;
    if (hooks.AddonFileInfo && hooks.AddonFileInfo(path, entry)) {
        result = true;
        if (quick) return true;
    }
    if (WideStringView(u"*.cda;").find(mask) != WideStringView::npos)
        return ReadCDTrackInfo(path, entry, hooks) || result;

    tags::RegisterStandardInfoReaders();
    TFullInfo info;
    if (tags::ReadFileInfo(path, info)) {
        entry.FillFromInfo(info);
        const int64_t size = WideFileSize(path);
        entry.Numbers.FileSize = size > 0 ? size : 0;
        return true;
    }
    if (ReadFromChannel(path, mask, entry)) return true;
    if (hooks.Plugins && hooks.Plugins->ReadInfo(path, entry)) return true;
    return result;
}

}  // namespace ruvo
