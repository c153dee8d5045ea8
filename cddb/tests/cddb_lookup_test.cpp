// Look-ups of a CD image against a CDDB server on 127.0.0.1, with the cache
// "cddb.db" in the test's configuration folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "CddbServer.h"
#include "ruvo/audio/bass.h"
#include "ruvo/audio/bass_cd.h"
#include "ruvo/cddb/CDDB.h"
#include "ruvo/common/Config.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/cd_discid.h"
#include "ruvo/cd_image.h"
#include "ruvo/testsupport.h"

namespace ruvo {
namespace {

using test::CddbServer;
using test::ShellQuote;
using test::TempDir;
namespace fs = std::filesystem;

// Runs LookUpTrack from end to end against an image with two short tracks, a scripted server and
// the INI cache. A look-up takes the disc from the cache if it is there; otherwise it sends a
// query, reads the first match and stores the entry if it has titles. A true result can mean just
// that a query was sent, so the tests also check texts, request counts and the cache file. The
// cache file, OnlineAllowed and the settings are shared by the whole process, so the fixture sets
// them back around each test.
constexpr int kTrackSectors[] = {150, 100};

// Two audio tracks from sox in a BIN/CUE image, which the audio library
// opens as a drive.
class CdImage {
public:
    CdImage()
    {
        // A CD holds 75 sectors a second, so 150 and 100 sectors give tracks of 2 s and about 1.3
        // s.
        test::MakeCdImage(dir_.path(), "disc",
                          {{kTrackSectors[0], "sine 440"}, {kTrackSectors[1], "sine 440"}});
        // Set before the loop below, which expects to find the image among the drives.
        setenv("RUVO_CD_IMAGES", (dir_ / "disc.cue").c_str(), 1);
        // The drives are numbered without gaps: the loop ends at the first n whose letter is not n
        // itself. The image is recognised by its file name as the drive's description; if none
        // matches, drive_ stays -1 and SetUp stops the test.
        for (DWORD n = 0; BASS_CD_GetDriveLetter(n) == n; ++n) {
            const char* d = BASS_CD_GetDriveDescription(n);
            if (d && std::string(d) == "disc.cue") drive_ = static_cast<int>(n);
        }
    }
    // The variable goes before dir_ is destroyed, because a destructor's body runs ahead of those
    // of the members.
    ~CdImage() { unsetenv("RUVO_CD_IMAGES"); }
    int drive() const { return drive_; }
    fs::path cue() const { return dir_ / "disc.cue"; }
    std::string QueryText() const
    {
        // The whole query text, whose first word is the disc id. A null answer becomes an empty
        // string, since building a std::string from null is undefined.
        const char* id = BASS_CD_GetID(static_cast<DWORD>(drive_), BASS_CDID_CDDB);
        return id ? id : "";
    }

private:
    TempDir dir_;
    int drive_ = -1;
};

// A server's answer to a read command. DTITLE has a slash inside the artist, so only " / " with
// its blanks may split it: "AC/DC / Test Album" gives "AC/DC" and "Test Album". TTITLE1 comes
// twice, and the two parts must be joined with the first one's trailing blank kept.
std::string Entry(const std::string& id)
{
    return "210 rock " + id +
           " CD database entry follows (until terminating `.')\r\n"
           "# xmcd\r\n# Generated: by the test server\r\n# Disc length: 5 seconds\r\n"
           "DISCID=" +
           id +
           "\r\nDTITLE=AC/DC / Test Album\r\nDYEAR=2001\r\nDGENRE=Rock\r\n"
           "TTITLE0=First Song\r\nTTITLE1=Second Song, so long that it went on \r\n"
           "TTITLE1=to a second line\r\n.\r\n";
}

class CDDBLookUp : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A proxy named in the environment could draw the requests away from the server on
        // 127.0.0.1.
        for (const char* v :
             {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(v);
        // Checked before QueryText, which casts the drive to an unsigned number and would turn -1
        // into a huge one.
        ASSERT_GE(cd_.drive(), 0);
        query_ = cd_.QueryText();
        ASSERT_FALSE(query_.empty());
        // A disc left in the cache by an earlier test would be answered from there, and the
        // request counts would be wrong.
        fs::remove(CacheFile());
        // A failed download in an earlier test leaves this false, and then no query is sent.
        OnlineAllowed = true;
    }
    // The defaults come back because the server's address is of no use once the test has ended.
    void TearDown() override { SetCDDBSettings(TCDDBSettings()); }
    // The settings the test's server gives; the time-out is short for the
    // server that stalls.
    void UseServer(const CddbServer& server)
    {
        TCDDBSettings s;
        s.TimeoutMs = 300;  // for the server that stalls
        s.Server = Utf8ToWide(server.Url());
        // The address is split at the "@" for the request, where it appears as
        // "hello=tester+example.org".
        s.EMail = u"tester@example.org";
        SetCDDBSettings(s);
    }
    static fs::path CacheFile() { return WideToUtf8(GetPath(0)) + "cddb.db"; }
    // The query text as it travels: its blanks are the "+" separators.
    std::string QueryCmd() const
    {
        // A query text of "x 2 y" becomes "cddb+query+x+2+y", the form in which the server's
        // handler gets it.
        std::string cmd = "cddb+query+" + query_;
        for (char& c : cmd)
            if (c == ' ') c = '+';
        return cmd;
    }

    CdImage cd_;
    std::string query_;
};

TEST_F(CDDBLookUp, DiscIdAgreesWithLibdiscid)
{
    // Compares the whole query text, not just the id, with what libdiscid makes of the same cue
    // sheet.
    const std::string want = test::LibdiscidQuery(cd_.cue());
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(query_, want);
}

TEST_F(CDDBLookUp, FillsTheEntryOnceOnlineThenFromTheCache)
{
    const std::string id = query_.substr(0, query_.find(' '));
    CddbServer server([&](const std::string& cmd) -> CddbServer::Answer {
        // Two matches are offered, but only the first can be read here: a read of "misc" would get
        // the 500 answer below and leave the entry without titles.
        if (cmd == QueryCmd())
            return {200, "210 Found exact matches, list follows (until terminating `.')\r\nrock " + id +
                             " AC/DC / Test Album\r\nmisc " + id + " Someone Else\r\n.\r\n"};
        if (cmd == "cddb+read+rock+" + id) return {200, Entry(id)};
        return {200, "500 Unrecognized command\r\n"};
    });
    UseServer(server);

    TRuvoPlaylistEntry entry;
    // Tracks count from 0 here, while Numbers.Track counts from 1: index 1 is track 2.
    ASSERT_TRUE(LookUpTrack(cd_.drive(), 1, entry));
    EXPECT_EQ(entry.GetText(slTitle), u"Second Song, so long that it went on to a second line");
    EXPECT_EQ(entry.GetText(slArtist), u"AC/DC");
    EXPECT_EQ(entry.GetText(slAlbum), u"Test Album");
    EXPECT_EQ(entry.GetText(slYear), u"2001");
    EXPECT_EQ(entry.GetText(slGenre), u"Rock");
    EXPECT_EQ(entry.Numbers.Track, 2);
    const auto requests = server.Requests();
    // One query and one read. An ASSERT, because requests[0] below needs an element to exist.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], "GET /~cddb/cddb.cgi?cmd=" + QueryCmd() +
                               "&hello=tester+example.org+%22RuvoClassic%22+1778&proto=5 HTTP/1.1");
    ASSERT_TRUE(fs::exists(CacheFile()));
    EXPECT_TRUE(OnlineAllowed);

    // Both programs find it in the cache from now on, in either form.
    TRuvoPlaylistEntry first;
    // On-line look-ups are still allowed at this point, so only the request count further down
    // proves that the cache answered.
    ASSERT_TRUE(LookUpTrack(cd_.drive(), 0, first));
    EXPECT_EQ(first.GetText(slTitle), u"First Song");
    EXPECT_EQ(first.Numbers.Track, 1);
    const std::u16string fileName = u"cda://0/0/AudioTrack 1.cda";
    TConverterEntry converted{};
    // The converter's entry holds bare pointers, so fileName has to outlive it.
    converted.FileName = fileName.c_str();
    TRuvoPlaylistEntry texts;
    ASSERT_TRUE(LookUpTrack(cd_.drive(), 1, converted, texts));
    EXPECT_EQ(converted.Track, 2);
    EXPECT_EQ(WideString(converted.Artist), u"AC/DC");
    EXPECT_EQ(WideString(converted.Album), u"Test Album");
    EXPECT_EQ(WideString(converted.Genre), u"Rock");
    EXPECT_EQ(WideString(converted.Year), u"2001");
    EXPECT_EQ(WideString(converted.Title), u"Second Song, so long that it went on to a second line");
    // Compares addresses, not text: the look-up must leave the caller's file name pointer alone,
    // while texts takes a copy of the name.
    EXPECT_EQ(converted.FileName, fileName.c_str());
    EXPECT_EQ(texts.GetText(slFileName), fileName);
    // Still 2 after three look-ups, so the second and third sent nothing.
    EXPECT_EQ(server.Count(), 2u);

    // The cache is a UTF-16 INI file with a section per disc.
    TRuvoIniFileW cache(Utf8ToWide(CacheFile().string()));
    // The section is named by the whole query text. The keys count from 0, so "Artist#1" is the
    // artist of the second track, while "TitleCount" is the number of titles, 2.
    const WideString section = Utf8ToWide(query_);
    EXPECT_EQ(cache.ReadString(section, u"TitleCount", u""), u"2");
    EXPECT_EQ(cache.ReadString(section, u"Artist#1", u""), u"AC/DC");
    EXPECT_EQ(cache.ReadString(section, u"DiscLength", u""), u"5");
    const auto bytes = test::ReadBytes(CacheFile());
    ASSERT_GE(bytes.size(), 2u);
    // FF FE is the byte order mark of little-endian UTF-16.
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFE);
}

// The three answers differ in code, line ends and final line feed, yet each must lead to one read
// of the "rock" entry.
TEST_F(CDDBLookUp, EveryKindOfMatchReadsTheFirst)
{
    const std::string id = query_.substr(0, query_.find(' '));
    struct Case {
        const char* name;
        std::string query;
    } cases[] = {
        {"one exact match, no line feed at the end", "200 rock " + id + " AC/DC / Test Album"},
        {"several exact", "210 Found exact matches\r\nrock " + id + " A\r\njazz 1 B\r\n.\r\n"},
        {"inexact", "211 Found inexact matches\nrock " + id + " A\njazz 1 B\n.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the entry stored by the case before would answer, and the server would
        // count 0 requests instead of 2.
        fs::remove(CacheFile());
        CddbServer server([&](const std::string& cmd) -> CddbServer::Answer {
            if (cmd == QueryCmd()) return {200, c.query};
            if (cmd == "cddb+read+rock+" + id) return {200, Entry(id)};
            return {200, "401 not found\r\n"};
        });
        UseServer(server);
        TRuvoPlaylistEntry entry;
        ASSERT_TRUE(LookUpTrack(cd_.drive(), 0, entry));
        EXPECT_EQ(entry.GetText(slTitle), u"First Song");
        EXPECT_EQ(server.Count(), 2u);
        EXPECT_TRUE(fs::exists(CacheFile()));
    }
}

TEST_F(CDDBLookUp, TheCacheWaitsWhileTheOtherProgramHoldsIt)
{
    {
        // Puts the disc in the cache beforehand, since this test sets up no server. The counts
        // alone make the disc known; no title is needed, as only the result of the look-up is
        // checked.
        TRuvoIniFileW cache(Utf8ToWide(CacheFile().string()));
        cache.WriteString(Utf8ToWide(query_), u"TitleCount", u"1");
        cache.WriteString(Utf8ToWide(query_), u"ArtistCount", u"1");
        ASSERT_TRUE(cache.UpdateFile());
    }
    // The other program's lock, taken as it takes it.
    const std::string lockFile = CacheFile().string() + ".lock";
    // flock locks belong to the open file description, so this one also holds off a second open of
    // the file by another thread of the same process.
    const int fd = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    struct stat st {};
    // The inode number identifies the lock file in /proc/locks, which lists no paths.
    ASSERT_EQ(fstat(fd, &st), 0);

    // done is read while the thread runs, so it is atomic; found is read only after join, which
    // makes a plain bool enough.
    std::atomic<bool> done{false};
    bool found = false;
    std::thread lookUp([&] {
        TRuvoPlaylistEntry entry;
        found = LookUpTrack(cd_.drive(), 0, entry);
        done = true;
    });
    // The kernel lists a waiter ("->") on the lock file once the look-up blocks.
    const std::string inode = ":" + std::to_string(st.st_ino) + " ";
    bool waiting = false;
    // Up to 2000 tries with 5 ms between them, so a look-up that never blocks ends the wait after
    // 10 s or a little more.
    for (int i = 0; i < 2000 && !waiting; ++i) {
        std::istringstream locks(test::ReadText("/proc/locks"));
        // The colon and the blank around the inode number keep 123 from matching 5123 or 1234.
        for (std::string line; std::getline(locks, line);)
            waiting =
                waiting || (line.find("->") != std::string::npos && line.find(inode) != std::string::npos);
        if (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // EXPECT and not ASSERT: leaving the test here would destroy a thread that can still be
    // joined, which ends the program.
    EXPECT_TRUE(waiting);
    EXPECT_FALSE(done);
    // Closing the only descriptor drops the lock. It has to come before join, or the look-up would
    // wait for the lock and this thread for the look-up.
    close(fd);
    lookUp.join();
    EXPECT_TRUE(found);
}

// Two kinds of failure are told apart. A server that answers in its protocol, even with an error
// code, leaves OnlineAllowed true; a failed download (HTTP error, too much data, time-out) sets it
// to false. In both kinds the entry keeps its texts and nothing reaches the cache.
TEST_F(CDDBLookUp, AnswersWithoutAnEntryStoreNothing)
{
    const std::string id = query_.substr(0, query_.find(' '));
    struct Case {
        const char* name;
        CddbServer::Answer query, read;
        // How many requests one look-up makes: 1 when the query already ends it, 2 when a match is
        // read. Where it is 1 the read answer stays empty, as nobody asks for it.
        size_t requests;
        bool online;
    } cases[] = {
        {"no match", {200, "202 No match for disc ID " + id + ".\r\n"}, {}, 1, true},
        {"an error code", {200, "403 Database entry is corrupt\r\n"}, {}, 1, true},
        {"a server error", {500, "oops"}, {}, 1, false},
        {"an answer over 1 MiB", {200, "210 list\r\n" + std::string(1 << 20, 'x')}, {}, 1, false},
        {"a match whose read fails",
         {200, "200 rock " + id + " A / B"},
         {200, "401 rock " + id + " not found\r\n"},
         2,
         true},
        {"a read without titles",
         {200, "200 rock " + id + " A / B\r\n"},
         {200, "210 rock x\r\nDTITLE=A / B\r\n.\r\n"},
         2,
         true},
        {"a read with empty titles",
         {200, "200 rock " + id + " A / B\r\n"},
         {200, "210 rock x\r\nDTITLE=A / B\r\nTTITLE0=\r\nTTITLE1=\r\n.\r\n"},
         2,
         true},
        // A read whose download fails turns on-line look-ups off like a failed query.
        {"a read that breaks off", {200, "200 rock " + id + " A / B\r\n"}, {404, ""}, 2, false},
        {"a read that stalls", {200, "200 rock " + id + " A / B\r\n"}, {200, "", true}, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Any command other than the query gets the read answer, so a wrong read command would
        // show up only in the count.
        CddbServer server([&](const std::string& cmd) { return cmd == QueryCmd() ? c.query : c.read; });
        UseServer(server);
        // The case before may have turned this off, and the look-up would then send nothing and
        // return false.
        OnlineAllowed = true;
        TRuvoPlaylistEntry entry;
        entry.SetText(slTitle, u"kept");
        EXPECT_TRUE(LookUpTrack(cd_.drive(), 0, entry));  // a query was sent
        EXPECT_EQ(entry.GetText(slTitle), u"kept");
        EXPECT_EQ(server.Count(), c.requests);
        // An entry without titles must not be stored, or later look-ups would find it in the cache
        // and not ask again.
        EXPECT_FALSE(fs::exists(CacheFile()));
        EXPECT_EQ(OnlineAllowed, c.online);

        // The converter's entry keeps its tags too.
        const std::u16string artist = u"Earlier Artist";
        TConverterEntry converted{};
        converted.Artist = artist.c_str();
        TRuvoPlaylistEntry texts;
        // Turned on once more because the look-up above may have failed its download.
        OnlineAllowed = true;
        EXPECT_TRUE(LookUpTrack(cd_.drive(), 0, converted, texts));
        // An address comparison again: the pointer itself must be untouched, not merely lead to
        // equal text.
        EXPECT_EQ(converted.Artist, artist.c_str());
    }
}

// The first look-up returns true because it sent a query, though nothing was found. The second
// finds OnlineAllowed false and nothing in the cache, so it returns false and the count stays 1.
TEST_F(CDDBLookUp, AfterAFailedDownloadOnlyTheCacheIsAsked)
{
    CddbServer server([](const std::string&) { return CddbServer::Answer{503, "busy"}; });
    UseServer(server);
    TRuvoPlaylistEntry entry;
    EXPECT_TRUE(LookUpTrack(cd_.drive(), 0, entry));
    EXPECT_FALSE(OnlineAllowed);
    EXPECT_FALSE(LookUpTrack(cd_.drive(), 0, entry));
    EXPECT_EQ(server.Count(), 1u);
    // The converter asks again for each track.
    OnlineAllowed = true;
    EXPECT_TRUE(LookUpTrack(cd_.drive(), 1, entry));
    EXPECT_EQ(server.Count(), 2u);
}

TEST_F(CDDBLookUp, NoSuchTrackAsksNothing)
{
    CddbServer server([](const std::string&) { return CddbServer::Answer{200, "202 No match\r\n"}; });
    UseServer(server);
    TRuvoPlaylistEntry entry;
    // The image has tracks 0 and 1, so 2 is the first index past the end. With -1 and a drive that
    // does not exist, these must be turned down before any query goes out.
    EXPECT_FALSE(LookUpTrack(cd_.drive(), 2, entry));
    EXPECT_FALSE(LookUpTrack(cd_.drive(), -1, entry));
    EXPECT_FALSE(LookUpTrack(cd_.drive() + 1, 0, entry));
    EXPECT_EQ(server.Count(), 0u);
}

TEST_F(CDDBLookUp, CachedDiscsWithMissingKeysReadUnknown)
{
    {
        TRuvoIniFileW cache(Utf8ToWide(CacheFile().string()));
        const WideString section = Utf8ToWide(query_);
        // Two artists are announced but no "Artist#0" is written, nor an album. The missing artist
        // reads "Unknown", the missing album stays empty.
        cache.WriteString(section, u"ArtistCount", u"2");
        cache.WriteString(section, u"TitleCount", u"1");
        cache.WriteString(section, u"Title#0", u"Only Title");
        ASSERT_TRUE(cache.UpdateFile());
    }
    OnlineAllowed = false;  // the cache alone answers
    TRuvoPlaylistEntry entry;
    ASSERT_TRUE(LookUpTrack(cd_.drive(), 0, entry));
    EXPECT_EQ(entry.GetText(slTitle), u"Only Title");
    EXPECT_EQ(entry.GetText(slArtist), u"Unknown");
    EXPECT_EQ(entry.GetText(slAlbum), u"");
    // The disc has two tracks but the cache names one.
    EXPECT_FALSE(LookUpTrack(cd_.drive(), 1, entry));
}

// A plain TEST without the fixture, so no TearDown restores the settings.
TEST(CDDBSettings, ReadFromTheProgramsConfiguration)
{
    {
        TRuvoIniFileW config;
        config.WriteString(u"CDDB", u"Server", u"http://127.0.0.1:9");
        ReadCDDBSettings(config);
        EXPECT_EQ(CDDBSettings().Server, u"http://127.0.0.1:9");
        // Undoes ReadCDDBSettings, which changed the settings of the whole process.
        SetCDDBSettings(TCDDBSettings());
    }
    TRuvoIniFileW ini;
    TCDDBSettings s;
    s.Load(ini);
    // Loading from an empty configuration must leave the defaults as they are.
    EXPECT_EQ(s, TCDDBSettings());
    EXPECT_EQ(s.Server, u"https://gnudb.gnudb.org");
    ini.WriteString(u"CDDB", u"Server", u"http://cddb.example.net");
    ini.WriteString(u"CDDB", u"EMail", u"");
    s.Load(ini);
    EXPECT_EQ(s.Server, u"http://cddb.example.net");
    EXPECT_EQ(s.EMail, TCDDBSettings().EMail);  // empty keeps the default
    TRuvoIniFileW other;
    s.Save(other);
    TCDDBSettings back;
    back.Load(other);
    // Saving and loading again must give equal settings, including the e-mail address that came
    // from the default.
    EXPECT_EQ(back, s);
}

}  // namespace
}  // namespace ruvo
