/*
 * Finds the texts of one CD track and puts them into a playlist or converter entry. LookUp tries
 * the cache first, then the CDDB server, and MusicBrainz only when the server answered without a
 * match; a whole album found online is cached, so the disc's other tracks need no request. The
 * settings are shared between threads and copied in and out under a mutex, while OnlineAllowed
 * decides whether the network is used after a cache miss.
 */
#include <mutex>

#include "CDDBCache.h"
#include "ruvo/audio/bass.h"
#include "ruvo/audio/bass_cd.h"
#include "ruvo/cddb/CDDB.h"
#include "ruvo/cddb/MusicBrainz.h"

namespace ruvo {

namespace {

std::mutex settingsMutex;
TCDDBSettings settings;

// True when the album names the track.
bool Fill(const TCDDBAlbum& album, int track, TRuvoPlaylistEntry& entry)
{
    const size_t i = static_cast<size_t>(track);
    if (i >= album.Artists.size() || i >= album.Titles.size()) return false;
    entry.SetTexts({{slTitle, album.Titles[i]},
                    {slArtist, album.Artists[i]},
                    {slAlbum, album.Album},
                    {slYear, album.Year},
                    {slGenre, album.Genre}});
    // The argument counts from 0, the stored number from 1.
    entry.Numbers.Track = track + 1;
    return true;
}

// Asked means the network was tried but gave no texts for this track; LookUpTrack still returns
// true for it, with the entry's texts left as they were.
enum class LookUpResult { Failed, Asked, Filled };

LookUpResult LookUp(int drive, int track, TRuvoPlaylistEntry& entry)
{
    if (drive < 0 || track < 0) return LookUpResult::Failed;
    const DWORD d = static_cast<DWORD>(drive), t = static_cast<DWORD>(track);
    if (BASS_CD_GetTrackLength(d, t) == DWORD(-1)) return LookUpResult::Failed;
    const char* id = BASS_CD_GetID(d, BASS_CDID_CDDB);
    if (!id || !*id) return LookUpResult::Failed;
    // Copied because it is still the cache key after LookUpMusicBrainz has called BASS_CD_GetID
    // again.
    const std::string queryText = id;

    TCDDBAlbum album;
    // A cached album is final: if it lacks this track, no request follows.
    if (ReadCachedAlbum(queryText, album))
        return Fill(album, track, entry) ? LookUpResult::Filled : LookUpResult::Failed;
    if (!OnlineAllowed) return LookUpResult::Failed;

    const TCDDBSettings s = CDDBSettings();
    TCDDBInfo info;
    info.TimeoutMs = s.TimeoutMs;
    // One failed query blocks the network for later tracks too, until OnlineAllowed is set again.
    OnlineAllowed = info.Query(s.Server, queryText, kCDDBClientVersion, kCDDBClientName, s.EMail);
    const int matches = info.MatchCount();
    if (matches <= 0) {
        // A disc the database answered for but does not know: MusicBrainz.
        if (matches == 0 && OnlineAllowed && LookUpMusicBrainz(drive, album)) {
            // Stored before Fill, so the album is kept even if it lacks this track.
            WriteCachedAlbum(queryText, album);
            if (Fill(album, track, entry)) return LookUpResult::Filled;
        }
        return LookUpResult::Asked;
    }
    if (!info.ReadMatch(0)) {
        // A read whose download failed (no lines) counts as a failed query:
        // a server that stalls would otherwise hold up every track.
        if (info.Lines.empty()) OnlineAllowed = false;
        return LookUpResult::Asked;
    }
    // Only a real disc entry is kept: a failed read must not hide the disc for good.
    if (info.GetAlbum(album)) {
        WriteCachedAlbum(queryText, album);
        if (Fill(album, track, entry)) return LookUpResult::Filled;
    }
    return LookUpResult::Asked;
}

}  // namespace

void TCDDBSettings::Load(TRuvoIniFileW& ini)
{
    const TCDDBSettings defaults;
    Server = ini.ReadString(kSection, kServerKey, defaults.Server);
    EMail = ini.ReadString(kSection, kEMailKey, defaults.EMail);
    // An empty value in the file counts as missing.
    if (Server.empty()) Server = defaults.Server;
    if (EMail.empty()) EMail = defaults.EMail;
}

void TCDDBSettings::Save(TRuvoIniFileW& ini) const
{
    ini.WriteString(kSection, kServerKey, Server);
    ini.WriteString(kSection, kEMailKey, EMail);
}

void ReadCDDBSettings(TRuvoIniFileW& config)
{
    // Loaded into a local first, so other threads never see half-read settings.
    TCDDBSettings s;
    s.Load(config);
    SetCDDBSettings(s);
}

TCDDBSettings CDDBSettings()
{
    std::lock_guard lock(settingsMutex);
    return settings;
}

void SetCDDBSettings(const TCDDBSettings& value)
{
    std::lock_guard lock(settingsMutex);
    settings = value;
}

bool LookUpTrack(int drive, int track, TRuvoPlaylistEntry& entry)
{
    return LookUp(drive, track, entry) != LookUpResult::Failed;
}

bool LookUpTrack(int drive, int track, TConverterEntry& entry, TRuvoPlaylistEntry& texts)
{
    texts.Clear();
    texts.SetText(slFileName, entry.FileName ? WideStringView(entry.FileName) : WideStringView());
    const LookUpResult result = LookUp(drive, track, texts);
    // An answer without the disc leaves the tags the entry had.
    if (result != LookUpResult::Filled) return result == LookUpResult::Asked;
    // A CD has at most 99 tracks, so the number fits eight bits.
    entry.Track = static_cast<uint8_t>(texts.Numbers.Track);
    entry.Artist = texts.TextBuffer(slArtist);
    entry.Album = texts.TextBuffer(slAlbum);
    entry.Genre = texts.TextBuffer(slGenre);
    entry.Year = texts.TextBuffer(slYear);
    entry.Title = texts.TextBuffer(slTitle);
    return true;
}

}  // namespace ruvo
