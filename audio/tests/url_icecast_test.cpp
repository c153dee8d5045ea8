// A station on a private Icecast server, played through the WAV-file device:
// its headers, title changes at the source, the download position, and the
// server going away mid-stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <strings.h>
#include <thread>

#include "AudioTestUtil.h"
#include "icecast_fixture.h"
#include "ruvo/audio/IcyMeta.h"

namespace ruvo::audio::test {
namespace {

using namespace std::chrono_literals;

// The titles reported by a sync, in order of arrival. The sync callback adds them while the test
// polls Count, so both take the lock.
struct Titles {
    std::mutex m;
    std::vector<std::string> seen;
    size_t Count()
    {
        std::lock_guard lock(m);
        return seen.size();
    }
};

void OnMeta(HSYNC, DWORD channel, DWORD, void* user)
{
    // The tag is read before the lock is taken, so the lock is not held during a call into the
    // library. "?" stands for a block without a title and "(none)" for no block at all; a test
    // that compares whole lists fails on either.
    auto* t = static_cast<Titles*>(user);
    const char* meta = BASS_ChannelGetTags(channel, BASS_TAG_META);
    std::lock_guard lock(t->m);
    t->seen.push_back(meta ? StreamTitleOf(meta).value_or("?") : "(none)");
}

void OnEnd(HSYNC, DWORD, DWORD, void* user)
{
    *static_cast<std::atomic<bool>*>(user) = true;
}

// Lets the manual clock follow the wall clock until done() or the bound.
template <typename Done>
bool PlayUntil(WavDevice& dev, Done done, std::chrono::seconds bound = 15s)
{
    // The condition is looked at before the clock, so one that comes true during the last step
    // still counts.
    const auto end = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        // Sound is asked for no faster than the station sends it. Advancing without the sleep
        // would drain the buffer and stall the stream.
        std::this_thread::sleep_for(40ms);
        dev.Advance(40);
    }
    return true;
}

// Tags come as strings that each end in a zero, with an empty string closing the list: "a", zero,
// "b", zero, zero gives two lines. A null pointer gives none.
std::vector<std::string> TagLines(const char* tags)
{
    std::vector<std::string> lines;
    for (const char* p = tags; p && *p; p += std::strlen(p) + 1) lines.emplace_back(p);
    return lines;
}

// These settings hold for the whole process, so the destructor puts back 5000 ms, 5000 ms and 75 %
// even when an assertion leaves the test early. The pre-buffer is a percentage of the buffer.
struct NetSettings {
    NetSettings(DWORD timeout, DWORD buffer, DWORD prebuf)
    {
        BASS_SetConfig(BASS_CONFIG_NET_TIMEOUT, timeout);
        BASS_SetConfig(BASS_CONFIG_NET_BUFFER, buffer);
        BASS_SetConfig(BASS_CONFIG_NET_PREBUF, prebuf);
    }
    ~NetSettings()
    {
        BASS_SetConfig(BASS_CONFIG_NET_TIMEOUT, 5000);
        BASS_SetConfig(BASS_CONFIG_NET_BUFFER, 5000);
        BASS_SetConfig(BASS_CONFIG_NET_PREBUF, 75);
    }
};

TEST(UrlIcecast, StationPlaysWithItsHeadersAndEveryTitleChange)
{
    // Declared first and so destroyed last: the device and the settings made below go while the
    // server object still exists.
    IcecastServer ice;
    if (const std::string why = IcecastServer::Missing(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(ice.Start(), "");
    ASSERT_TRUE(ice.StartSource("/live.mp3", "Test radio", "Test genre"));
    // Set before the stream connects, so that the first metadata block already carries it.
    ASSERT_TRUE(ice.SetTitle("/live.mp3", "First Song"));
    // A pre-buffer of 2 s at 128 kbit/s holds Icecast's first metadata
    // block (after 16000 bytes of sound): the title is there at once.
    NetSettings net(5000, 2000, 5000);
    WavDevice dev;
    ASSERT_TRUE(dev.ok());

    const HSTREAM h = BASS_StreamCreateURL(ice.Url("/live.mp3").c_str(), 0, 0, nullptr, nullptr);
    ASSERT_NE(h, 0u) << BASS_ErrorGetCode();
    const auto icy = TagLines(BASS_ChannelGetTags(h, BASS_TAG_ICY));
    EXPECT_NE(std::find(icy.begin(), icy.end(), "icy-name:Test radio"), icy.end());
    EXPECT_NE(std::find(icy.begin(), icy.end(), "icy-genre:Test genre"), icy.end());
    const char* first = BASS_ChannelGetTags(h, BASS_TAG_META);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(StreamTitleOf(first), "First Song");
    BASS_CHANNELINFO info{};
    ASSERT_TRUE(BASS_ChannelGetInfo(h, &info));
    EXPECT_EQ(info.freq, 44100u);
    EXPECT_EQ(info.chans, 2u);
    EXPECT_EQ(info.ctype, DWORD{BASS_CTYPE_STREAM_MP3});

    Titles titles;
    // Set after "First Song" has been read, so the list holds just the changes that follow and can
    // be compared as a whole.
    ASSERT_NE(BASS_ChannelSetSync(h, BASS_SYNC_META, 0, &OnMeta, &titles), 0u);
    ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
    const QWORD startDownload = BASS_StreamGetFilePosition(h, BASS_FILEPOS_DOWNLOAD);
    // The third title has a quote and a semicolon, but not side by side. The pair of them is what
    // ends a title, so this one must come through uncut.
    const std::vector<std::string> changes = {"Second Song", "Third: it's; here", "Fourth Song"};
    // Each title waits until the one before has been reported. Two updates in quick succession
    // could share one metadata block, and a change would be missing from the list.
    for (size_t i = 0; i < changes.size(); ++i) {
        ASSERT_TRUE(ice.SetTitle("/live.mp3", changes[i]));
        ASSERT_TRUE(PlayUntil(dev, [&] { return titles.Count() > i; })) << changes[i];
    }
    {
        std::lock_guard lock(titles.m);
        EXPECT_EQ(titles.seen, changes);
    }
    const QWORD download = BASS_StreamGetFilePosition(h, BASS_FILEPOS_DOWNLOAD);
    const QWORD decode = BASS_StreamGetFilePosition(h, BASS_FILEPOS_CURRENT);
    EXPECT_GT(download, startDownload);
    // Download counts what has arrived and current what the decoder has taken, so the first can be
    // ahead but not behind.
    EXPECT_GE(download, decode);
    EXPECT_EQ(BASS_StreamGetFilePosition(h, BASS_FILEPOS_RUVO_ERROR), 0u);  // still running
    // Freed while the titles still exist, because the sync writes to them.
    BASS_StreamFree(h);

    // What was heard is the station's 440 Hz tone: counted over the frames
    // that sound, so a moment of stall (exact silence) does not matter.
    const auto wav = dev.Close();
    // The samples alternate left and right, so steps of two follow the left side. A 440 Hz tone
    // crosses zero 880 times a second: 1760 crossings in 88200 sounding frames give 1760 * 44100 /
    // 88200 = 880.
    size_t sounding = 0;
    int crossings = 0;
    for (size_t i = 0; i + 2 < wav.size(); i += 2) {
        sounding += wav[i] != 0;
        crossings += (wav[i] < 0) != (wav[i + 2] < 0);
    }
    // Asks for more than a second of sound, and keeps the division below away from zero.
    ASSERT_GT(sounding, 44100u);
    EXPECT_NEAR(crossings * 44100.0 / static_cast<double>(sounding), 880, 25);
}

TEST(UrlIcecast, OggStationGivesItsCommentsAsOggTags)
{
    IcecastServer ice;
    if (const std::string why = IcecastServer::Missing(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(ice.Start(), "");
    ASSERT_TRUE(ice.StartSource("/live.ogg", "Ogg radio", "Ambient", "Ogg title"));
    NetSettings net(5000, 1000, 50);
    // A decode-only stream needs no output device, so this test opens none.
    const HSTREAM h =
        BASS_StreamCreateURL(ice.Url("/live.ogg").c_str(), 0, BASS_STREAM_DECODE, nullptr, nullptr);
    ASSERT_NE(h, 0u) << BASS_ErrorGetCode();
    BASS_CHANNELINFO info{};
    ASSERT_TRUE(BASS_ChannelGetInfo(h, &info));
    EXPECT_EQ(info.ctype, DWORD{BASS_CTYPE_STREAM_OGG});
    const auto ogg = TagLines(BASS_ChannelGetTags(h, BASS_TAG_OGG));
    EXPECT_TRUE(std::any_of(ogg.begin(), ogg.end(), [](const std::string& l) {
        // Names of Ogg comments may come in either case, so the name is compared without regard to
        // it, the value exactly.
        return l.size() > 6 && strncasecmp(l.c_str(), "title=", 6) == 0 && l.substr(6) == "Ogg title";
    })) << ::testing::PrintToString(ogg);
    const auto icy = TagLines(BASS_ChannelGetTags(h, BASS_TAG_ICY));
    EXPECT_NE(std::find(icy.begin(), icy.end(), "icy-name:Ogg radio"), icy.end());
    EXPECT_EQ(BASS_ChannelGetTags(h, BASS_TAG_META), nullptr);  // no in-band metadata in Ogg
    BASS_StreamFree(h);
}

// The counterpart of OnMeta for Ogg: the title comes from the comments of the logical stream that
// has just begun.
void OnOggChange(HSYNC, DWORD channel, DWORD, void* user)
{
    auto* t = static_cast<Titles*>(user);
    const auto title = OggStreamTitleOf(BASS_ChannelGetTags(channel, BASS_TAG_OGG));
    std::lock_guard lock(t->m);
    t->seen.push_back(title.value_or("(none)"));
}

// Vorbis and Opus stations that chain a logical stream per song: each new
// stream's comments are the title, from the moment its sound is read.
TEST(UrlIcecast, ChainedOggStationsGiveEachStreamsTitle)
{
    IcecastServer ice;
    if (const std::string why = IcecastServer::Missing(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(ice.Start(), "");
    ruvo::test::TempDir dir;
    const std::vector<std::string> songs = {"Song 1", "Song 2", "Song 3", "Song 4"};
    struct Station {
        std::string codec;
        DWORD ctype;
        HSTREAM h = 0;
        Titles titles;
        std::string first;
    };
    // Held by pointer because Titles contains a mutex and cannot be moved, and because the library
    // keeps the address of each one as its sync's user data.
    std::vector<std::unique_ptr<Station>> stations;
    for (const auto& [codec, ctype] :
         {std::pair<std::string, DWORD>{"vorbis", BASS_CTYPE_STREAM_OGG}, {"opus", BASS_CTYPE_STREAM_OPUS}}) {
        // One folder for each codec, so the parts of the two chains do not overwrite each other.
        const std::string folder = (dir / codec).string();
        std::filesystem::create_directory(folder);
        const std::string chain = IcecastServer::MakeChainedOgg(folder, codec, songs);
        ASSERT_FALSE(chain.empty()) << codec;
        ASSERT_TRUE(ice.StartOggFileSource("/" + codec + ".ogg", chain,
                                           IcecastServer::kChainedPartSeconds * songs.size()));
        stations.push_back(std::make_unique<Station>());
        stations.back()->codec = codec;
        stations.back()->ctype = ctype;
    }
    NetSettings net(5000, 1000, 25);
    // Both stations play through this one device, so each step of the clock moves them together.
    WavDevice dev;
    ASSERT_TRUE(dev.ok());
    for (auto& st : stations) {
        st->h = BASS_StreamCreateURL(ice.Url("/" + st->codec + ".ogg").c_str(), 0, 0, nullptr, nullptr);
        ASSERT_NE(st->h, 0u) << st->codec << " " << BASS_ErrorGetCode();
        BASS_CHANNELINFO info{};
        ASSERT_TRUE(BASS_ChannelGetInfo(st->h, &info));
        EXPECT_EQ(info.ctype, st->ctype) << st->codec;
        // The station may be joined at any song. The title it starts with is noted before the sync
        // is set, as the sync reports just the later ones.
        st->first = OggStreamTitleOf(BASS_ChannelGetTags(st->h, BASS_TAG_OGG)).value_or("(none)");
        ASSERT_NE(BASS_ChannelSetSync(st->h, BASS_SYNC_OGG_CHANGE, 0, &OnOggChange, &st->titles), 0u);
        ASSERT_TRUE(BASS_ChannelPlay(st->h, FALSE));
    }
    // Three changes: the station goes round its songs, one after another.
    ASSERT_TRUE(PlayUntil(dev, [&] {
        return std::all_of(stations.begin(), stations.end(),
                           [](auto& st) { return st->titles.Count() >= 3; });
    }));
    // Freed first: a sync may be running, and it takes the titles' lock.
    for (auto& st : stations) BASS_StreamFree(st->h);
    for (auto& st : stations) {
        std::lock_guard lock(st->titles.m);
        std::vector<std::string> seen = {st->first};
        seen.insert(seen.end(), st->titles.seen.begin(), st->titles.seen.end());
        std::vector<size_t> order;
        for (const std::string& t : seen) {
            // "Band - " is 7 characters long, so "Band - Song 2" leaves "Song 2", which is index 1
            // in the list.
            ASSERT_EQ(t.rfind("Band - ", 0), 0u) << st->codec << ": " << t;
            const auto at = std::find(songs.begin(), songs.end(), t.substr(7));
            ASSERT_NE(at, songs.end()) << st->codec << ": " << t;
            order.push_back(static_cast<size_t>(at - songs.begin()));
        }
        // Each title must be the successor of the last, with the first after the fourth. Joined at
        // "Song 3" the order is 2, 3, 0, 1, where (3 + 1) % 4 gives the 0. A title skipped or
        // reported twice breaks it.
        for (size_t i = 1; i < order.size(); ++i)
            EXPECT_EQ(order[i], (order[i - 1] + 1) % songs.size())
                << st->codec << ": " << ::testing::PrintToString(seen);
    }

    // ruvo play prints them too, until the server goes.
    const std::string ruvo = std::string(RUVO_PROGRAM_DIR) + "/ruvo";
    // Without the tool the test ends here, and the checks above still count.
    if (!std::filesystem::exists(ruvo)) return;
    const auto out = dir / "out.txt";
    // Run comes back when the program ends, and the program plays until the server goes, so it
    // needs its own thread.
    std::thread player([&] {
        ruvo::test::Run(ShellQuote(ruvo) + " play --device null --prebuf 1000 --timeout 2000 " +
                        ShellQuote(ice.Url("/opus.ogg")) + " >" + ShellQuote(out.string()) + " 2>" +
                        ShellQuote((dir / "err.txt").string()));
    });
    const auto titles = [&] {
        size_t n = 0;
        const std::string text = std::filesystem::exists(out) ? ruvo::test::ReadText(out) : "";
        // Moving on by one after each match keeps the search from finding the same place again.
        for (size_t at = 0; (at = text.find("Title: Band - Song ", at)) != std::string::npos; ++at) ++n;
        return n;
    };
    // Waits at most about 10 s (200 rounds of 50 ms). The server is killed either way, or the join
    // below would wait for a player that still has a station.
    for (int i = 0; i < 200 && titles() < 2; ++i) std::this_thread::sleep_for(50ms);
    ice.Kill();
    player.join();
    EXPECT_GE(titles(), 2u) << ruvo::test::ReadText(out) << ruvo::test::ReadText(dir / "err.txt");
}

TEST(UrlIcecast, ServerGoneMidStreamStallsThenTheStreamEnds)
{
    IcecastServer ice;
    if (const std::string why = IcecastServer::Missing(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(ice.Start(), "");
    ASSERT_TRUE(ice.StartSource("/live.mp3", "Test radio", "Test genre"));
    NetSettings net(1500, 1000, 50);
    WavDevice dev;
    ASSERT_TRUE(dev.ok());
    const HSTREAM h = BASS_StreamCreateURL(ice.Url("/live.mp3").c_str(), 0, 0, nullptr, nullptr);
    ASSERT_NE(h, 0u) << BASS_ErrorGetCode();
    std::atomic<bool> ended{false};
    ASSERT_NE(BASS_ChannelSetSync(h, BASS_SYNC_END, 0, &OnEnd, &ended), 0u);
    ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
    // One second of 16-bit stereo has to be heard first, so that the stall hits a stream that
    // really plays.
    ASSERT_TRUE(PlayUntil(dev, [&] { return BASS_ChannelGetPosition(h) > 44100 * 4; }));

    ice.Freeze();  // no more data, the connection stays
    EXPECT_TRUE(PlayUntil(dev, [&] { return BASS_ChannelIsActive(h) == BASS_ACTIVE_STALLED; }));
    ice.Kill();
    EXPECT_TRUE(PlayUntil(dev, [&] { return ended.load(); }));
    EXPECT_EQ(BASS_ChannelIsActive(h), DWORD{BASS_ACTIVE_STOPPED});
    const QWORD why = BASS_StreamGetFilePosition(h, BASS_FILEPOS_RUVO_ERROR);
    // Either may come first: 1.5 s without data is a time-out, and the killed server closing the
    // connection is a lost network.
    EXPECT_TRUE(why == BASS_ERROR_TIMEOUT || why == BASS_ERROR_NONET) << why;
    EXPECT_EQ(BASS_StreamGetFilePosition(h, BASS_FILEPOS_RUVO_LOST), 1u);
    BASS_StreamFree(h);
}

TEST(UrlIcecast, RuvoPlayShowsTitlesAndExitsWithOneErrorWhenTheServerGoes)
{
    const std::string ruvo = std::string(RUVO_PROGRAM_DIR) + "/ruvo";
    if (!std::filesystem::exists(ruvo)) GTEST_SKIP() << "the ruvo tool is not built";
    IcecastServer ice;
    if (const std::string why = IcecastServer::Missing(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(ice.Start(), "");
    ASSERT_TRUE(ice.StartSource("/live.mp3", "Test radio", "Test genre"));
    ASSERT_TRUE(ice.SetTitle("/live.mp3", "On Air"));
    ruvo::test::TempDir dir;
    const auto out = dir / "out.txt", err = dir / "err.txt";
    // Written by the player thread and read after the join, so it needs no lock.
    int status = -1;
    std::thread player([&] {
        status = ruvo::test::Run(ShellQuote(ruvo) + " play --device null --json " +
                                 ShellQuote(ice.Url("/live.mp3")) + " >" + ShellQuote(out.string()) + " 2>" +
                                 ShellQuote(err.string()));
    });
    bool titled = false;
    for (int i = 0; i < 200 && !titled; ++i) {
        std::this_thread::sleep_for(50ms);
        // The shell creates the file when the program starts, so in the first rounds it may not be
        // there yet.
        titled = std::filesystem::exists(out) &&
                 ruvo::test::ReadText(out).find("\"title\":\"On Air\"") != std::string::npos;
    }
    // Done even if no title was seen, since the player would otherwise not end and the join would
    // hang.
    ice.Kill();
    player.join();
    EXPECT_TRUE(titled) << ruvo::test::ReadText(out);
    EXPECT_EQ(status, 1);
    const std::string text = ruvo::test::ReadText(out);
    size_t errors = 0;
    // Counts the events instead of looking for one, so an error reported twice fails the test.
    for (size_t at = 0; (at = text.find("\"event\":\"error\"", at)) != std::string::npos; ++at) ++errors;
    EXPECT_EQ(errors, 1u) << text;
    EXPECT_NE(text.find("\"event\":\"end\""), std::string::npos) << text;
}

}  // namespace
}  // namespace ruvo::audio::test
