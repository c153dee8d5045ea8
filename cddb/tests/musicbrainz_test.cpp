// MusicBrainz behind the CD database: the disc id against libdiscid's, the
// answers of the web service (written from its documentation) as tables, and
// a look-up of a CD image the CD database does not know, against scripted
// servers on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>

#include "CddbServer.h"
#include "ruvo/audio/bass.h"
#include "ruvo/audio/bass_cd.h"
#include "ruvo/cd_discid.h"
#include "ruvo/cd_image.h"
#include "ruvo/cddb/MusicBrainz.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/scripted_server.h"
#include "ruvo/testsupport.h"

namespace ruvo {
namespace {

namespace fs = std::filesystem;

// Checks the second source of titles, asked when the CD database has no match: the disc id, the
// parser for its JSON answers, and a full look-up with two scripted servers. Release builds the
// answer that the parser test and the look-up share. Only the second medium of its second release
// carries the given disc id, so a parser that takes the first release or medium gets wrong titles.
// In the look-up, the query fails first, then the web service is asked, and the result goes into
// the same cache.
std::string Release(const std::string& discId)
{
    return R"({"releases":[{"id":"r1","title":"Other Disc","date":"1999","artist-credit":[{"name":"Nobody"}],
      "media":[{"position":1,"discs":[{"id":"some-other-disc"}],"tracks":[{"title":"Wrong"}]}]},
     {"id":"r2","title":"Test Album \u00e9","date":"2001-05-21",
      "artist-credit":[{"name":"AC/DC","joinphrase":" & ","artist":{"name":"AC/DC"}},{"name":"Friend"}],
      "media":[{"position":1,"discs":[],"tracks":[{"title":"Not this medium"}]},
               {"position":2,"discs":[{"id":")" +
           discId + R"(","sectors":825}],
                "tracks":[{"position":1,"number":"1","title":"First Song","length":5000},
                          {"position":2,"number":"2","title":"Second \ud83c\udfb5","length":4000,
                           "artist-credit":[{"name":"Guest","joinphrase":" feat. "},{"name":"Other"}]}]}]}]})";
}

TEST(MusicBrainzAnswer, TheReleaseOfTheDiscAndCdStubs)
{
    const std::string id = "I.LAfsGCHWPQ.Oig1fqETpnWaQ4-";
    TCDDBAlbum album;
    ASSERT_TRUE(ParseMusicBrainzAnswer(Release(id), id, album));
    EXPECT_EQ(album.Album, u"Test Album \u00e9");
    // Only the year of "2001-05-21" is kept.
    EXPECT_EQ(album.Year, u"2001");
    EXPECT_EQ(album.Titles, (std::vector<WideString>{u"First Song", u"Second \U0001F3B5"}));
    // The first track has no credit of its own and takes the release's; the second has one, which
    // replaces it. The names are joined by the "joinphrase" that follows each.
    EXPECT_EQ(album.Artists, (std::vector<WideString>{u"AC/DC & Friend", u"Guest feat. Other"}));
    EXPECT_EQ(album.Generated, u"MusicBrainz");

    // A CD stub has its title, artist and tracks at the top level and no disc id to compare. Track
    // one takes the stub's artist, "Band". The album still holds the release from above, so the
    // parser must replace its lists, not add to them.
    ASSERT_TRUE(ParseMusicBrainzAnswer(
        R"({"id":"stub","title":"Demo","artist":"Band","tracks":[{"title":"One"},{"title":"Two","artist":"Guest"}]})",
        id, album));
    EXPECT_EQ(album.Album, u"Demo");
    EXPECT_EQ(album.Artists, (std::vector<WideString>{u"Band", u"Guest"}));

    const char* refused[] = {
        R"({"error":"Not Found","help":"For usage, please see: https://musicbrainz.org/development/mmd"})",
        R"({"releases":[]})",
        R"({"releases":[{"title":"No media"}]})",
        R"({"releases":[{"media":[{"tracks":[]}]}]})",
        R"({"releases":[{"media":[{"tracks":[{"title":"x"}]}]})",  // cut off
        R"({"title":"bad escape \q","tracks":[{"title":"x"}]})",
        R"([{"tracks":[{"title":"x"}]}])",
        "",
        "<html>Service unavailable</html>",
    };
    // The same album object is used throughout, so the empty titles show that a refused answer
    // also clears what an earlier one filled in.
    for (const char* answer : refused) {
        EXPECT_FALSE(ParseMusicBrainzAnswer(answer, id, album)) << answer;
        EXPECT_TRUE(album.Titles.empty());
    }
    // Nesting is bounded.
    EXPECT_FALSE(ParseMusicBrainzAnswer(std::string(100000, '[') + std::string(100000, ']'), id, album));
}

class MusicBrainzLookUp : public testing::Test {
protected:
    void SetUp() override
    {
        test::MakeCdImage(dir_.path(), "disc", {{375, "sine 440"}, {300, "sine 660"}});
        setenv("RUVO_CD_IMAGES", (dir_ / "disc.cue").c_str(), 1);
        OnlineAllowed = true;
    }
    void TearDown() override
    {
        // The variable and both settings belong to the whole process and would carry over into the
        // next test.
        unsetenv("RUVO_CD_IMAGES");
        SetCDDBSettings(TCDDBSettings());
        SetMusicBrainzSettings(TMusicBrainzSettings());
    }
    test::TempDir dir_;
};

TEST_F(MusicBrainzLookUp, DiscIdIsLibdiscids)
{
    // With true as second argument the helper gives the MusicBrainz id instead of the CDDB query
    // text.
    const std::string want = test::LibdiscidQuery(dir_ / "disc.cue", true);
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(MusicBrainzDiscId(0), want);
    // A drive that does not exist gives an empty id.
    EXPECT_EQ(MusicBrainzDiscId(5), "");
}

TEST_F(MusicBrainzLookUp, DiscTheDatabaseDoesNotKnowGetsItsTitlesOnce)
{
    // Taken beforehand, so that the server below can tell this disc's request from others.
    const std::string id = MusicBrainzDiscId(0);
    ASSERT_FALSE(id.empty());
    test::CddbServer cddb([](const std::string&) -> test::CddbServer::Answer {
        return {200, "202 No match for disc ID 09000902.\r\n"};
    });
    // The server's handler fills times while the test runs. Both are declared ahead of mb, so they
    // are destroyed after it and the handler never outlives them.
    std::mutex m;
    std::vector<std::chrono::steady_clock::time_point> times;
    test::ScriptedServer mb([&](int fd, const std::string& request, const std::atomic<bool>&) {
        {
            std::lock_guard lock(m);
            times.push_back(std::chrono::steady_clock::now());
        }
        // The "?" after the id makes the comparison cover the whole id, not just the start of a
        // longer one.
        const bool known = request.rfind("GET /ws/2/discid/" + id + "?", 0) == 0;
        const std::string body = known ? Release(id) : R"({"error":"Not Found"})";
        test::ScriptedServer::Send(
            fd, std::string(known ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found") +
                    "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                    "\r\nConnection: close\r\n\r\n" + body);
    });
    TCDDBSettings cddbSettings;
    cddbSettings.Server = Utf8ToWide(cddb.Url());
    cddbSettings.EMail = u"tester@example.org";
    SetCDDBSettings(cddbSettings);
    TMusicBrainzSettings mbSettings;
    mbSettings.Server = Utf8ToWide(mb.Url(""));
    SetMusicBrainzSettings(mbSettings);

    TRuvoPlaylistEntry entry;
    // The CD database answers 202, so this title can only come from the web service.
    ASSERT_TRUE(LookUpTrack(0, 1, entry));
    EXPECT_EQ(entry.GetText(slTitle), u"Second \U0001F3B5");
    EXPECT_EQ(entry.GetText(slArtist), u"Guest feat. Other");
    EXPECT_EQ(entry.GetText(slAlbum), u"Test Album \u00e9");
    const std::vector<std::string> requests = mb.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // The contact address in the User-Agent is the e-mail address of the CDDB settings.
    EXPECT_NE(requests[0].find("\r\nUser-Agent: RuvoClassic/1778 ( tester@example.org )\r\n"),
              std::string::npos)
        << requests[0];
    EXPECT_NE(requests[0].find("inc=artist-credits+recordings&fmt=json"), std::string::npos);

    // From the cache now, on both sides.
    const size_t asked = cddb.Count();
    // Track 0 was not asked for before, yet neither count may rise: the first look-up stored the
    // whole disc, not just its one track.
    TRuvoPlaylistEntry first;
    ASSERT_TRUE(LookUpTrack(0, 0, first));
    EXPECT_EQ(first.GetText(slTitle), u"First Song");
    EXPECT_EQ(cddb.Count(), asked);
    EXPECT_EQ(mb.Requests().size(), 1u);

    // Another disc neither knows: asked too, but not within a second of the
    // last request (as the server sees them: each arrives after a delay of
    // its own on a loaded machine, so the gap here can be a little shorter).
    test::TempDir other;
    // One track of 100 sectors gives another disc id, so the cache does not know it and the web
    // service answers 404.
    test::MakeCdImage(other.path(), "other", {{100, "sine 300"}});
    setenv("RUVO_CD_IMAGES", (other / "other.cue").c_str(), 1);
    TRuvoPlaylistEntry unknown;
    EXPECT_TRUE(LookUpTrack(0, 0, unknown));  // asked, nothing found
    EXPECT_TRUE(unknown.GetText(slTitle).empty());
    // The lock is declared last and so is released first, before the server is destroyed.
    std::lock_guard lock(m);
    ASSERT_EQ(times.size(), 2u);
    EXPECT_GE(times[1] - times[0], std::chrono::milliseconds(900));
}

}  // namespace
}  // namespace ruvo
