// The CD database client: names the tracks of an audio CD from a CDDB server
// (protocol level 5 over HTTP) and keeps every disc it fetched in the cache
// "cddb.db" in the configuration folder, so a disc goes to the network once.
// Both programs use it; look-ups block the calling thread.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "ruvo/common/IniFile.h"
#include "ruvo/common/WideString.h"
#include "ruvo/playlist/Entry.h"
#include "ruvo_codec.h"

namespace ruvo {

// One disc. Texts are cut to the lengths below when they are stored.
struct TCDDBAlbum {
    static constexpr size_t kMaxText = 100;  // each artist and title, the album
    static constexpr size_t kMaxYear = 4;
    static constexpr size_t kMaxGenre = 20;
    static constexpr size_t kMaxGenerated = 50;
    static constexpr size_t kMaxDiscLength = 10;

    std::vector<WideString> Artists;  // per track, in track order
    std::vector<WideString> Titles;
    WideString Album;
    WideString Year;
    WideString Genre;
    WideString Generated;   // the database's generation note
    WideString DiscLength;  // seconds

    void Clear() { *this = TCDDBAlbum(); }
    bool operator==(const TCDDBAlbum&) const = default;
};

// Where look-ups go: section "CDDB" of the program's configuration.
struct TCDDBSettings {
    static constexpr const char16_t* kSection = u"CDDB";
    static constexpr const char16_t* kServerKey = u"Server";  // scheme and host, no path
    static constexpr const char16_t* kEMailKey = u"EMail";    // the greeting's user and host

    WideString Server = u"https://gnudb.gnudb.org";
    WideString EMail = u"ruvo@example.com";
    // How long one request may take in all (not stored; tests shorten it).
    long TimeoutMs = 15000;

    // A missing or empty key keeps the default.
    void Load(TRuvoIniFileW& ini);
    void Save(TRuvoIniFileW& ini) const;
    bool operator==(const TCDDBSettings&) const = default;
};

// The settings LookUpTrack uses, program-wide (safe from any thread).
TCDDBSettings CDDBSettings();
void SetCDDBSettings(const TCDDBSettings& settings);
// Loads them from the program's configuration (RUVO.INI of the player and the
// ruvo tool, RUVO_U.INI of the utilities program) and makes them the ones
// look-ups use; each program calls it when it reads its configuration.
void ReadCDDBSettings(TRuvoIniFileW& config);

// True at start; each download of a look-up (the query, and the read of its
// match) sets it to its success, so a server that stalls or fails costs one
// time-out, not one per track. While false, look-ups use the cache only. The
// converter sets it before each look-up.
inline std::atomic<bool> OnlineAllowed{true};

inline constexpr const char16_t* kCDDBClientName = u"RuvoClassic";
inline constexpr const char16_t* kCDDBClientVersion = u"1778";

// The state of one look-up.
class TCDDBInfo {
public:
    // Sends "cddb query"; true when the download succeeded (whatever it said).
    bool Query(const WideString& server, const std::string& queryText, const WideString& clientVersion,
               const WideString& clientName, const WideString& eMail);
    // -1 when the last answer has no lines, else the number of matches.
    int MatchCount() const;
    // Sends "cddb read" for a match of the last query; its answer replaces
    // the lines. False when there is no such match or the download failed.
    bool ReadMatch(int index);
    // Parses the disc entry read last into Album and copies it out; true only
    // for a read answer (210) with at least one track title that is not empty.
    bool GetAlbum(TCDDBAlbum& album);

    std::vector<WideString> Lines;    // of the last answer
    std::vector<WideString> Matches;  // of the last query: "category discid title"
    TCDDBAlbum Album;
    WideString Server, EMail, ClientName, ClientVersion;
    long TimeoutMs = 15000;  // for each request
    std::string QueryText;
    WideString Category, DiscId;  // of the match read last

private:
    bool Request(const std::vector<WideString>& words);
};

// Names a CD track: the entry gets title, artist, album, year and genre, and
// track number index + 1. False when the drive has no such track, or when the
// disc is neither cached nor may be asked for online; true once a query was
// sent, whatever it found (a "no match" answer leaves the entry as it was).
bool LookUpTrack(int drive, int track, TRuvoPlaylistEntry& entry);
// The converter's form: the entry's texts point into `texts`, which holds
// them for as long as the caller uses the entry; its file name is looked up.
bool LookUpTrack(int drive, int track, TConverterEntry& entry, TRuvoPlaylistEntry& texts);

}  // namespace ruvo
