/*
 * Identifies the disc in a drive through the MusicBrainz web service. LookUpMusicBrainz computes
 * the disc id from the drive's track table, waits for its turn, downloads the JSON answer and has
 * ParseMusicBrainzAnswer turn it into an album. The settings and the time of the last request are
 * shared between threads and guarded by one mutex. A missing id, an empty server setting, a failed
 * download or an answer without tracks ends in false.
 */
#include "ruvo/cddb/MusicBrainz.h"

#include <discid/discid.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "MiniJson.h"
#include "ruvo/audio/bass.h"
#include "ruvo/audio/bass_cd.h"
#include "ruvo/cddb/CDDBAnswer.h"
#include "ruvo/cddb/HttpGet.h"
#include "ruvo/common/Unicode.h"

namespace ruvo {

namespace {

constexpr int kCdSectorBytes = 2352;
// An Enhanced CD's data session starts this many sectors after the last
// audio track ends (the lead-out and lead-in between the sessions).
constexpr int kSessionGap = 11400;

std::mutex g_mutex;
std::optional<TMusicBrainzSettings> g_settings;  // made on first use, after the environment is set
std::chrono::steady_clock::time_point g_lastRequest;
bool g_asked = false;

// The service allows one request a second from a client.
void WaitForTurn()
{
    // Held during the sleep too, so threads queue and each measures from the request before it. If
    // 300 ms have passed since that one, the wait is 700 ms.
    std::lock_guard lock(g_mutex);
    const auto now = std::chrono::steady_clock::now();
    if (g_asked && now - g_lastRequest < std::chrono::seconds(1))
        std::this_thread::sleep_for(std::chrono::seconds(1) - (now - g_lastRequest));
    // Read again, because now is stale after a sleep.
    g_lastRequest = std::chrono::steady_clock::now();
    g_asked = true;
}

// A text as the line-based cache can hold it: control characters become
// blanks, and it is cut at the stored length (never inside a surrogate pair).
WideString Clean(const std::string& utf8, size_t max)
{
    WideString text = Utf8ToWide(utf8);
    for (char16_t& c : text)
        if (c < 0x20 || c == 0x7F) c = u' ';
    if (text.size() > max) {
        text.resize(max);
        // With max 100 and a pair at units 99 and 100, counted from 0, the cut leaves the first
        // half at the end; dropping it gives 99 units.
        if (!text.empty() && text.back() >= 0xD800 && text.back() < 0xDC00) text.pop_back();
    }
    return text;
}

// The parts carry their own separators: "A" with the joinphrase " feat. " and then "B" give "A
// feat. B".
WideString Credit(const TJsonValue& credits)
{
    std::string text;
    for (const TJsonValue& c : credits.Elements()) text += c["name"].Text() + c["joinphrase"].Text();
    return Clean(text, TCDDBAlbum::kMaxText);
}

constexpr size_t kMaxTracks = 99;

// A release may hold several discs, and the one with this id has the right tracks. Without a match
// the first medium serves, and null means there is none. The pointer leads into the release's tree
// and lives only as long as that.
const TJsonValue* Medium(const TJsonValue& release, const std::string& discId)
{
    const TJsonValue& media = release["media"];
    for (const TJsonValue& m : media.Elements())
        for (const TJsonValue& d : m["discs"].Elements())
            if (d["id"].Text() == discId) return &m;
    return media.Elements().empty() ? nullptr : &media.Elements()[0];
}

}  // namespace

WideString DefaultMusicBrainzServer()
{
    // RUVO_MUSICBRAINZ_SERVER points every program elsewhere ("" turns it off).
    if (const char* env = std::getenv("RUVO_MUSICBRAINZ_SERVER")) return Utf8ToWide(env);
    return u"https://musicbrainz.org";
}

void TMusicBrainzSettings::Load(TRuvoIniFileW& ini)
{
    // No default replaces an empty value afterwards, since an empty server turns the look-up off.
    Server = ini.ReadString(TCDDBSettings::kSection, kServerKey, TMusicBrainzSettings().Server);
}

TMusicBrainzSettings MusicBrainzSettings()
{
    std::lock_guard lock(g_mutex);
    if (!g_settings) g_settings.emplace();
    return *g_settings;
}

void SetMusicBrainzSettings(const TMusicBrainzSettings& settings)
{
    std::lock_guard lock(g_mutex);
    g_settings = settings;
}

std::string MusicBrainzUserAgent()
{
    return WideToUtf8(WideString(kCDDBClientName) + u"/" + kCDDBClientVersion + u" ( " +
                      CDDBSettings().EMail + u" )");
}

std::string MusicBrainzDiscId(int drive)
{
    if (drive < 0) return {};
    // "id count offset... seconds": the offsets are the tracks' LBA + 150,
    // as libdiscid takes them.
    const char* query = BASS_CD_GetID(static_cast<DWORD>(drive), BASS_CDID_CDDB);
    if (!query) return {};
    std::istringstream in(query);
    std::string id;
    int count = 0;
    in >> id >> count;
    // The count sizes offsets and decides how much of toc is filled, so it must be checked first.
    if (!in || count < 1 || count > 99) return {};
    std::vector<int> offsets(static_cast<size_t>(count));
    for (int& o : offsets) in >> o;
    if (!in) return {};
    // The audio tracks and where the last one ends.
    int last = count;
    // Tracks of length 0 at the end are left out of the id, such as the data track of an Enhanced
    // CD.
    while (last > 0 && BASS_CD_GetTrackLength(static_cast<DWORD>(drive), static_cast<DWORD>(last - 1)) == 0)
        --last;
    if (last == 0) return {};
    int leadOut;
    if (last < count) {
        // With the data track at offset 211400 the audio ends at 200000.
        leadOut = offsets[static_cast<size_t>(last)] - kSessionGap;
    } else {
        const DWORD bytes = BASS_CD_GetTrackLength(static_cast<DWORD>(drive), static_cast<DWORD>(last - 1));
        if (bytes == static_cast<DWORD>(-1)) return {};
        // A last track at offset 200000 with 23520000 bytes has 10000 sectors, so the lead-out is
        // at 210000.
        leadOut = offsets[static_cast<size_t>(last - 1)] + static_cast<int>(bytes / kCdSectorBytes);
    }
    // libdiscid wants the lead-out in element 0 and track n in element n; 99 tracks fill the
    // array.
    int toc[100] = {leadOut};
    for (int t = 0; t < last; ++t) toc[t + 1] = offsets[static_cast<size_t>(t)];
    DiscId* d = discid_new();
    std::string result;
    // Copied into the string before discid_free, because the id's memory belongs to the handle.
    if (d && discid_put(d, 1, last, toc)) result = discid_get_id(d);
    if (d) discid_free(d);
    return result;
}

bool ParseMusicBrainzAnswer(std::string_view json, const std::string& discId, TCDDBAlbum& album)
{
    album.Clear();
    TJsonValue doc;
    if (!ParseJson(json, doc) || doc.kind != TJsonValue::Object) return false;
    const TJsonValue& releases = doc["releases"];
    if (!releases.Elements().empty()) {
        const TJsonValue& release = releases.Elements()[0];
        const TJsonValue* medium = nullptr;
        // The first medium holding the disc wins and brings its release along, so that title and
        // artist fit the tracks. Without one, the first release is used. Both pointers lead into
        // doc.
        const TJsonValue* chosen = &release;
        for (const TJsonValue& r : releases.Elements()) {
            for (const TJsonValue& m : r["media"].Elements())
                for (const TJsonValue& d : m["discs"].Elements())
                    if (!medium && d["id"].Text() == discId) medium = &m, chosen = &r;
        }
        if (!medium) medium = Medium(release, discId);
        if (!medium) return false;
        const WideString artist = Credit((*chosen)["artist-credit"]);
        album.Album = Clean((*chosen)["title"].Text(), TCDDBAlbum::kMaxText);
        // Dates come as "1980-07-25" or shorter, and the cut at kMaxYear keeps their start.
        album.Year = Clean((*chosen)["date"].Text(), TCDDBAlbum::kMaxYear);
        for (const TJsonValue& t : (*medium)["tracks"].Elements()) {
            if (album.Titles.size() == kMaxTracks) break;
            const WideString own = Credit(t["artist-credit"]);
            album.Artists.push_back(own.empty() ? artist : own);
            album.Titles.push_back(Clean(t["title"].Text(), TCDDBAlbum::kMaxText));
        }
    } else if (doc["tracks"].kind == TJsonValue::Array) {
        // A CD stub: a disc someone entered without a release.
        const WideString artist = Clean(doc["artist"].Text(), TCDDBAlbum::kMaxText);
        album.Album = Clean(doc["title"].Text(), TCDDBAlbum::kMaxText);
        for (const TJsonValue& t : doc["tracks"].Elements()) {
            if (album.Titles.size() == kMaxTracks) break;
            const WideString own = Clean(t["artist"].Text(), TCDDBAlbum::kMaxText);
            album.Artists.push_back(own.empty() ? artist : own);
            album.Titles.push_back(Clean(t["title"].Text(), TCDDBAlbum::kMaxText));
        }
    }
    if (album.Titles.empty()) {
        album.Clear();
        return false;
    }
    album.Generated = u"MusicBrainz";
    return true;
}

bool LookUpMusicBrainz(int drive, TCDDBAlbum& album)
{
    const TMusicBrainzSettings s = MusicBrainzSettings();
    if (s.Server.empty()) return false;
    const std::string id = MusicBrainzDiscId(drive);
    // Disc ids are letters, digits, ".", "_" and "-": nothing to escape.
    if (id.empty() ||
        id.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._-") !=
            std::string::npos)
        return false;
    std::string server = WideToUtf8(s.Server);
    while (!server.empty() && server.back() == '/') server.pop_back();
    // Placed after the checks, so a look-up that sends nothing uses up no turn.
    WaitForTurn();
    std::string answer;
    const long timeout = CDDBSettings().TimeoutMs > 0 ? CDDBSettings().TimeoutMs : 15000;
    // A named string, because limits holds only a pointer to its text while HttpGet runs.
    const std::string agent = MusicBrainzUserAgent();
    const THttpGetLimits limits{kCDDBMaxAnswer, std::min(5000L, timeout), timeout, agent.c_str()};
    if (!HttpGet(server + "/ws/2/discid/" + id + "?inc=artist-credits+recordings&fmt=json", limits, answer))
        return false;
    return ParseMusicBrainzAnswer(answer, id, album);
}

}  // namespace ruvo
