// Playlists as other players write them, read with every entry and title.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ruvo/common/Unicode.h"
#include "ruvo/playlist/PlsManager.h"
#include "ruvo/testsupport.h"

using namespace ruvo;
namespace fs = std::filesystem;

namespace {

struct Expected {
    std::string file;  // below the playlist's folder unless absolute or an address
    std::string title;
    uint32_t duration;
};

struct PlayerRow {
    const char* player;
    const char* feature;
    const char* name;  // the playlist's file name
    std::string bytes;
    std::vector<Expected> entries;
};

}  // namespace

TEST(OtherPlayers, PlaylistsReadWithEveryEntryAndTitle)
{
    ruvo::test::TempDir dir;
    const fs::path root = dir.path();
    for (const char* f : {"Album/01 Intro.mp3", "Album/02 Caf\xC3\xA9.mp3", "a b.mp3", "caf\xE9.mp3"}) {
        fs::create_directories((root / f).parent_path());
        ruvo::test::WriteText(root / f, "x");
    }
    const std::string r = root.string() + "/";
    const PlayerRow rows[] = {
        {"foobar2000 on Windows",
         "backslashes and a drive letter that is not here",
         "foobar.m3u8",
         "#EXTM3U\r\n#EXTINF:61,Artist - Intro\r\nD:\\Users\\me\\Music\\Album\\01 Intro.mp3\r\n"
         "#EXTINF:62,Caf\xC3\xA9\r\nAlbum\\02 Caf\xC3\xA9.mp3\r\n",
         {{r + "Album/01 Intro.mp3", "Artist - Intro", 61000},
          {r + "Album/02 Caf\xC3\xA9.mp3", "Caf\xC3\xA9", 62000}}},
        {"Winamp",
         "Windows-1252 text; a name whose own bytes are on the disk",
         "winamp.m3u",
         "#EXTM3U\r\n#EXTINF:200,Beyonc\xE9 - Caf\xE9\r\nAlbum\\02 Caf\xE9.mp3\r\n#EXTINF:5,Latin-1 name\r\n"
         "caf\xE9.mp3\r\n",
         {{r + "Album/02 Caf\xC3\xA9.mp3", "Beyonc\xC3\xA9 - Caf\xC3\xA9", 200000},
          {r + "caf\xE9.mp3", "Latin-1 name", 5000}}},
        {"VLC",
         "file:// URIs with %-escapes, https with a query",
         "vlc.m3u",
         "#EXTM3U\n#EXTINF:3,a b\nfile://" + r +
             "a%20b.mp3\n#EXTINF:-1,Radio\nhttps://radio.example/live?sid=1\n",
         {{r + "a b.mp3", "a b", 3000}, {"https://radio.example/live?sid=1", "Radio", 0}}},
        {"Clementine",
         "fractional #EXTINF seconds",
         "clementine.m3u",
         "#EXTM3U\n#EXTINF:61.5,Intro\nAlbum/01 Intro.mp3\n#EXTINF:0.25,Short\na b.mp3\n",
         {{r + "Album/01 Intro.mp3", "Intro", 61500}, {r + "a b.mp3", "Short", 250}}},
        {"Audacious",
         "PLS of file:// URIs, the count at the top",
         "audacious.pls",
         "[playlist]\nNumberOfEntries=2\nFile1=file://" + r + "a%20b.mp3\nTitle1=a b\nFile2=file://" + r +
             "Album/01%20Intro.mp3\n",
         {{r + "a b.mp3", "a b", 0}, {r + "Album/01 Intro.mp3", "", 0}}},
        {"Winamp",
         "PLS with the count after the entries, a wrong one, keys with blanks",
         "winamp.pls",
         "[playlist]\r\nfile1 = a b.mp3\r\nTitle1 = A B\r\nLength1 = 3\r\nFile2=Album\\01 Intro.mp3\r\n"
         "NumberOfEntries=1\r\nVersion=2\r\n",
         {{r + "a b.mp3", "A B", 3000}, {r + "Album/01 Intro.mp3", "", 0}}},
        {"iTunes",
         "PLS without a count, after an editor's byte-order mark",
         "itunes.pls",
         "\xEF\xBB\xBF[playlist]\r\nFile2=/abs/two.mp3\r\nFile1=/abs/one.mp3\r\nTitle2=Two\r\n",
         {{"/abs/one.mp3", "", 0}, {"/abs/two.mp3", "Two", 0}}},
    };
    for (const PlayerRow& row : rows) {
        SCOPED_TRACE(std::string(row.player) + ": " + row.feature);
        ruvo::test::WriteText(root / row.name, row.bytes);
        TPlaylistItems items;
        ASSERT_EQ(LoadPlaylist(PathFromNative((root / row.name).string()), items, true),
                  static_cast<int>(row.entries.size()));
        for (size_t i = 0; i < row.entries.size(); ++i) {
            const TRuvoPlaylistEntry& e = *items[i].Entry;
            EXPECT_EQ(NativePath(e.GetText(slFileName)), row.entries[i].file) << i;
            EXPECT_EQ(WideToUtf8(e.GetText(slTitle)), row.entries[i].title) << i;
            EXPECT_EQ(+e.Numbers.Duration, row.entries[i].duration) << i;
        }
    }
}
