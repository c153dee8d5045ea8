// What a station sends besides sound: its headers, its stream titles and the
// playlist that may stand before the stream.
#include <gtest/gtest.h>

#include <string>

#include "ruvo/common/Posting.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playback/Radio.h"

namespace ruvo::playback {
namespace {

// NUL-separated lines ended by an empty one, as the library gives them.
std::string Tags(std::initializer_list<const char*> lines)
{
    std::string t;
    for (const char* l : lines) t += std::string(l) + '\0';
    return t + '\0';
}

TEST(RadioHeaders, StationNameGenreAndBitRate)
{
    struct Case {
        std::string tags;
        const char16_t* artist;
        const char16_t* genre;
        uint32_t bitrate;
        int found;
    };
    const Case cases[] = {
        {Tags({"icy-name:Jazz FM", "icy-genre:Jazz", "icy-br:128"}), u"Jazz FM:", u"Jazz", 128, 3},
        // Some servers repeat the rate; the leading number counts.
        {Tags({"icy-br:128,128"}), u"keep", u"keep", 128, 1},
        // Not a number: the bit rate stays as it was.
        {Tags({"icy-br:fast", "icy-name:"}), u":", u"keep", 7, 1},
        // The prefixes are compared as sent, case and all.
        {Tags({"ICY-NAME:Loud", "icy-Genre:Pop", "HTTP/1.0 200 OK"}), u"keep", u"keep", 7, 0},
        // Nothing after the empty line belongs to the headers.
        {Tags({"icy-genre:Rock"}) + "icy-name:Late" + '\0', u"keep", u"Rock", 7, 1},
        {Tags({"icy-name:Caf\xc3\xa9 Radio"}), u"Caf\u00e9 Radio:", u"keep", 7, 1},
    };
    for (const Case& c : cases) {
        TRuvoPlaylistEntry e;
        e.SetText(slArtist, u"keep");
        e.SetText(slGenre, u"keep");
        e.Numbers.Bitrate = 7;
        EXPECT_EQ(ApplyStationHeaders(c.tags.data(), c.tags.size(), e), c.found) << c.tags;
        EXPECT_EQ(e.GetText(slArtist), c.artist) << c.tags;
        EXPECT_EQ(e.GetText(slGenre), c.genre) << c.tags;
        EXPECT_EQ(e.Numbers.Bitrate, c.bitrate) << c.tags;
    }
}

TEST(RadioHeaders, ReadingStopsAtTheGivenSize)
{
    const std::string tags = "icy-name:Cut";  // no terminator at all
    TRuvoPlaylistEntry e;
    EXPECT_EQ(ApplyStationHeaders(tags.data(), 8, e), 0);
    EXPECT_EQ(ApplyStationHeaders(nullptr, 100, e), 0);
    EXPECT_EQ(ApplyStationHeaders(tags.data(), tags.size(), e), 1);
    EXPECT_EQ(e.GetText(slArtist), u"Cut:");
}

TEST(RadioPlaylist, FirstAddressOfADownloadedPlaylist)
{
    struct Case {
        std::string bytes;
        const char16_t* ext;
        const char16_t* first;
    };
    const Case cases[] = {
        {"[playlist]\r\nNumberOfEntries=2\r\nFile1=http://radio.example:8000/live\r\nTitle1=Live\r\n"
         "File2=http://other.example/b\r\nVersion=2\r\n",
         u".pls", u"http://radio.example:8000/live"},
        {"#EXTM3U\n#EXTINF:-1,Station\nhttps://radio.example/stream.mp3\nhttp://two.example/\n", u".m3u",
         u"https://radio.example/stream.mp3"},
        {"ftp://files.example/show.mp3\n", u".M3U", u"ftp://files.example/show.mp3"},
        // A station's playlist may not send the player to a local file.
        {"/etc/passwd\nhttp://radio.example/\n", u".m3u", u""},
        {"[playlist]\nFile1=../../home/user/music.mp3\n", u".pls", u""},
        {"", u".pls", u""},
        {"\xff\xfe\x00garbage", u".m3u", u""},
        {"http://radio.example/\n", u".exe", u""},
    };
    for (const Case& c : cases) EXPECT_EQ(FirstAddressOfPlaylist(c.bytes, c.ext), c.first) << c.bytes;
}

TEST(RadioTexts, DefaultsWithoutALanguageFile)
{
    EXPECT_EQ(ConnectingText(), u"\u041f\u043e\u0434\u043a\u043b\u044e\u0447\u0435\u043d\u0438\u0435...");
    EXPECT_EQ(CaptureHint(false),
              u"\u0417\u0430\u0445\u0432\u0430\u0442 \u0440\u0430\u0434\u0438\u043e [Off]");
    EXPECT_EQ(CaptureHint(true), u"\u0417\u0430\u0445\u0432\u0430\u0442 \u0440\u0430\u0434\u0438\u043e [On]");
}

class RadioTitles : public testing::Test {
protected:
    void TearDown() override { DrainPostedCalls(); }
    TRuvoClassicPlayer player_;
    TRuvoRadio radio_{player_, TRuvoStreamingSettings{}};
};

TEST_F(RadioTitles, StreamTitleIsSetAndAnnounced)
{
    std::vector<std::pair<int, std::string>> notices;
    radio_.OnNotice = [&](int n, const std::string& text) { notices.emplace_back(n, text); };
    struct Case {
        const char* meta;
        const char16_t* title;  // null: no change
    };
    const Case cases[] = {
        {"StreamTitle='Artist - Song';StreamUrl='http://x/';", u"Artist - Song"},
        // A ";" inside the title belongs to it; the title ends at "';".
        {"StreamTitle='Rock; Roll';StreamUrl='';", u"Rock; Roll"},
        {"StreamTitle='It''s here';", u"It''s here"},
        {"StreamTitle='';", u""},
        {"StreamUrl='http://x/';", nullptr},
        {"", nullptr},
        {nullptr, nullptr},
    };
    for (const Case& c : cases) {
        player_.StreamInfo.SetText(slTitle, u"before");
        notices.clear();
        radio_.ParseStreamTitle(c.meta);
        DrainPostedCalls();
        EXPECT_EQ(player_.StreamInfo.GetText(slTitle), c.title ? c.title : u"before")
            << (c.meta ? c.meta : "null");
        if (c.title) {
            ASSERT_EQ(notices.size(), 1u);
            EXPECT_EQ(notices[0].first, rnTitle);
            EXPECT_EQ(Utf8ToWide(notices[0].second), c.title);
        } else {
            EXPECT_TRUE(notices.empty());
        }
    }
}

TEST_F(RadioTitles, NoticesOfAGoneRadioAreDropped)
{
    int seen = 0;
    {
        TRuvoRadio radio(player_, TRuvoStreamingSettings{});
        radio.OnNotice = [&](int, const std::string&) { ++seen; };
        radio.ParseStreamTitle("StreamTitle='Late';");
    }
    DrainPostedCalls();
    EXPECT_EQ(seen, 0);
}

}  // namespace
}  // namespace ruvo::playback
