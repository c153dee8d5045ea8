// MusicBrainz as the second source of disc names: when the CD database has
// no entry for a disc, its disc id (libdiscid's, from the table of contents)
// is looked up in the MusicBrainz web service, and the answer is kept in the
// cache "cddb.db" like a CD database answer. At most one request a second
// leaves the process, as the service asks.
#pragma once

#include <string>
#include <string_view>

#include "ruvo/cddb/CDDB.h"

namespace ruvo {

// "https://musicbrainz.org", or the environment's RUVO_MUSICBRAINZ_SERVER.
WideString DefaultMusicBrainzServer();

// Section "CDDB" of the program's configuration.
struct TMusicBrainzSettings {
    static constexpr const char16_t* kServerKey = u"MusicBrainz";  // scheme and host; empty: not asked

    WideString Server = DefaultMusicBrainzServer();

    // A missing key keeps the default; an empty value turns the service off.
    void Load(TRuvoIniFileW& ini);
    bool operator==(const TMusicBrainzSettings&) const = default;
};

TMusicBrainzSettings MusicBrainzSettings();
void SetMusicBrainzSettings(const TMusicBrainzSettings& settings);

// The User-Agent the service asks every client to send: name, version and a
// contact.
std::string MusicBrainzUserAgent();

// The MusicBrainz disc id of the disc in a drive; empty without a disc.
std::string MusicBrainzDiscId(int drive);

// The disc of an answer of /ws/2/discid/ID (JSON): the release whose medium
// holds the disc id (else the first), or a CD stub. False when it names no
// tracks.
bool ParseMusicBrainzAnswer(std::string_view json, const std::string& discId, TCDDBAlbum& album);

// Asks the service for the disc in the drive; true with the album filled.
bool LookUpMusicBrainz(int drive, TCDDBAlbum& album);

}  // namespace ruvo
