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

// What one entry must read back as. The duration is in milliseconds, so "#EXTINF:61" is expected
// as 61000.
struct Expected {
    std::string file;  // below the playlist's folder unless absolute or an address
    std::string title;
    uint32_t duration;
};

// One playlist as raw bytes, since encodings and byte-order marks are part of what is read. The
// extension of the name decides the format; player and feature only label a failure.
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
    // One name is UTF-8 and one holds the single byte E9. A playlist may spell both with E9: "02
    // Caf\xE9.mp3" has to find the UTF-8 file, while "caf\xE9.mp3" has to find the file with that
    // very byte.
    for (const char* f : {"Album/01 Intro.mp3", "Album/02 Caf\xC3\xA9.mp3", "a b.mp3", "caf\xE9.mp3"}) {
        fs::create_directories((root / f).parent_path());
        ruvo::test::WriteText(root / f, "x");
    }
    const std::string r = root.string() + "/";
    // The D: path of the first row is not on this disk, but its last parts match a file below the
    // playlist's folder, and that one is taken. Fractions of a second count: 61.5 becomes 61500
    // ms. PLS entries come in the order of their numbers, not of their lines, so File1 precedes
    // File2 in the last row, and a wrong count drops nothing.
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
        // The last argument asks for full entries, which the loop below dereferences. ASSERT
        // guards its indexes: on a wrong count the test ends there and the remaining rows are not
        // run.
        ASSERT_EQ(LoadPlaylist(PathFromNative((root / row.name).string()), items, true),
                  static_cast<int>(row.entries.size()));
        for (size_t i = 0; i < row.entries.size(); ++i) {
            const TRuvoPlaylistEntry& e = *items[i].Entry;
            // Names are compared as the bytes on the disk, because a lone E9 is not valid UTF-8;
            // titles are text and can be compared as UTF-8.
            EXPECT_EQ(NativePath(e.GetText(slFileName)), row.entries[i].file) << i;
            EXPECT_EQ(WideToUtf8(e.GetText(slTitle)), row.entries[i].title) << i;
            EXPECT_EQ(+e.Numbers.Duration, row.entries[i].duration) << i;
        }
    }
}

namespace {

std::string Q(const fs::path& p)
{
    return ruvo::test::ShellQuote(p.string());
}

}  // namespace

// The lists are read by Python's own parsers and by mpg123, then by LoadPlaylist. The machine
// needs ffmpeg with libmp3lame, /usr/bin/python3 and mpg123.
TEST(OtherPlayers, PeersReadThePlaylistsWeWrite)
{
    ruvo::test::TempDir dir;
    const fs::path root = dir.path();
    // Real MP3 files, names of every kind: blanks, UTF-8, bytes that are not
    // UTF-8, and characters XML and URIs escape.
    const std::vector<std::string> names = {"a b.mp3", "Caf\xC3\xA9.mp3", "caf\xE9.mp3", "x&y <z> #1.mp3"};
    // A tenth of a second of sine tone, real audio that mpg123 can decode; it matches the duration
    // of 100 ms set below.
    ASSERT_EQ(ruvo::test::Run("ffmpeg -nostdin -loglevel error -f lavfi -i sine=d=0.1 -c:a libmp3lame " +
                              Q(root / names[0])),
              0);
    std::vector<TRuvoPlaylistEntry> entries(names.size());
    std::vector<const TRuvoPlaylistEntry*> pointers;
    for (size_t i = 0; i < names.size(); ++i) {
        // The first file is the encoded one and the others are copies; copying it onto itself
        // would throw.
        if (i > 0) fs::copy_file(root / names[0], root / names[i]);
        entries[i].SetText(slFileName, PathFromNative((root / names[i]).string()));
        // The number makes each title different, so a swapped order shows, and "&" and "<" have to
        // be escaped in the XML.
        entries[i].SetText(slTitle, u"T\u00eftle & <" + AsciiToWide(std::to_string(i)) + u">");
        entries[i].SetText(slArtist, u"Art");
        entries[i].Numbers.Duration = 100;
        pointers.push_back(&entries[i]);
    }
    for (const char* list : {"list.pls", "list.xspf", "list.m3u8"})
        ASSERT_EQ(SaveEntries(PathFromNative((root / list).string()), pointers, true, true), 1) << list;

    const std::string check = R"(
import configparser, os, sys, urllib.parse, xml.etree.ElementTree as ET
root = os.fsencode(sys.argv[1])
names = [os.fsdecode(root + b'/' + n) for n in (b'a b.mp3', 'Caf\u00e9.mp3'.encode(), b'caf\xe9.mp3', b'x&y <z> #1.mp3')]
pls = configparser.ConfigParser(interpolation=None)
with open(os.path.join(sys.argv[1], 'list.pls'), encoding='utf-8', errors='surrogateescape') as f:
    pls.read_file(f)
section = pls['playlist']
assert section['NumberOfEntries'] == '4', dict(section)
assert [section['File%d' % (i + 1)] for i in range(4)] == names, dict(section)
assert section['Title1'] == 'T\u00eftle & <0>'
ns = '{http://xspf.org/ns/0/}'
tree = ET.parse(os.path.join(sys.argv[1], 'list.xspf')).getroot()
assert tree.tag == ns + 'playlist' and tree.get('version') == '1', tree.tag
tracks = tree.findall(ns + 'trackList/' + ns + 'track')
locations = [t.find(ns + 'location').text for t in tracks]
assert all(l.startswith('file:///') for l in locations), locations
paths = [os.fsdecode(urllib.parse.unquote_to_bytes(urllib.parse.urlparse(l).path)) for l in locations]
assert paths == names, paths
assert [t.find(ns + 'title').text for t in tracks] == ['T\u00eftle & <%d>' % i for i in range(4)]
assert [t.find(ns + 'creator').text for t in tracks] == ['Art'] * 4
print('ok')
)";
    ruvo::test::WriteText(root / "check.py", check);
    std::string out;
    // Error output is merged in, so a failed assertion appears in the text compared below, and a
    // stray warning fails it too.
    EXPECT_EQ(ruvo::test::Run("/usr/bin/python3 " + Q(root / "check.py") + " " + Q(root) + " 2>&1", &out), 0);
    EXPECT_EQ(out, "ok\n");

    // mpg123 plays every file the M3U8 lists, the one whose name is not UTF-8 too.
    ASSERT_EQ(ruvo::test::Run("cd " + Q(root) + " && mpg123 -t -@ list.m3u8 2>&1", &out), 0) << out;
    for (const std::string& name : names)
        EXPECT_NE(out.find("Decoding of " + name + " finished"), std::string::npos) << name << "\n" << out;
    // And we read all three back as they were.
    for (const char* list : {"list.pls", "list.xspf", "list.m3u8"}) {
        TPlaylistItems items;
        ASSERT_EQ(LoadPlaylist(PathFromNative((root / list).string()), items, true), 4) << list;
        // The order must hold as well: item i is compared with name i, byte for byte.
        for (size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(NativePath(items[i].FileName), (root / names[i]).string()) << list;
    }
}
