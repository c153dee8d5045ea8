/*
 * Checks how the PLC, PLA, M3U and PLS formats are written and read, how stored names relate to
 * the playlist's folder, and how the manager loads, saves and exports. The format tests go through
 * Parse() and Write(), which drive a handler in memory, with the playlist's name choosing the
 * format. The manager tests use real files in a temporary folder. Several cases write, read back
 * and compare, since a name must survive that trip unchanged.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playlist/Paths.h"
#include "ruvo/playlist/PlsManager.h"
#include "ruvo/testsupport.h"

using namespace ruvo;

namespace {

// The whole input goes in through ReadFrom first, then TransferEntry hands out entries until it
// returns false. The playlist name also gives the folder against which relative names are
// resolved. EXPECT is used because ASSERT needs a function returning void.
std::vector<TRuvoPlaylistEntry> Parse(const WideString& playlistFile, const std::string& bytes)
{
    auto handler = CreatePlsHandler(playlistFile, false, true);
    EXPECT_TRUE(handler);
    TRuvoMemoryStream in(bytes.data(), bytes.size());
    handler->ReadFrom(in);
    std::vector<TRuvoPlaylistEntry> out;
    // Each entry is moved out of this variable, so TransferEntry has to set every field again and
    // cannot count on what the last call left.
    TRuvoPlaylistEntry e;
    while (handler->TransferEntry(e)) out.push_back(std::move(e));
    return out;
}

// Entries are appended before WriteTo produces the bytes, so a format can put the total ahead of
// them, as PLS does. With fullPath false, names below the playlist's folder are stored relative to
// it.
std::string Write(const WideString& playlistFile, const std::vector<TRuvoPlaylistEntry>& entries,
                  bool fullPath)
{
    auto handler = CreatePlsHandler(playlistFile, true, fullPath);
    for (const auto& e : entries) handler->Append(e);
    TRuvoMemoryStream out;
    handler->WriteTo(out);
    return std::string(out.Bytes().begin(), out.Bytes().end());
}

// Little-endian UTF-16 after its byte-order mark: the low byte goes first, so "1" becomes 31 00.
std::string Utf16(const std::string& utf8)
{
    const WideString w = Utf8ToWide(utf8);
    std::string bytes = "\xFF\xFE";
    for (char16_t c : w) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

// Carries what the formats have to cope with: bars in the name and the artist, a line break inside
// the title, and a size that does not fit in 32 bits.
TRuvoPlaylistEntry Full()
{
    TRuvoPlaylistEntry e;
    e.Available = true;
    e.SetText(slFileName, u"/music/a|b.mp3");
    e.SetText(slArtist, u"AC|DC");
    e.SetText(slAlbum, u"Alb");
    e.SetText(slGenre, u"Rock");
    e.SetText(slTitle, u"Tïtle\r\nnext");
    e.SetText(slYear, u"1980");
    e.Numbers = {2, 4, 320, 245000, 44100, 3, 6000000000LL};
    return e;
}

std::string U8(const TRuvoPlaylistEntry& e, int slot)
{
    return WideToUtf8(e.GetText(slot));
}

}  // namespace

// The order is available, file, artist, album, genre, title, milliseconds, size, rating, year,
// sample rate, bitrate, channels, with a bar after each. A bar in the file name becomes %7C and is
// restored on reading; in other texts it becomes "/" for good. CR and LF each turn into a blank,
// hence the two blanks in the title.
TEST(PlcFormat, WritesEveryFieldAndKeepsBarsOutOfTheFields)
{
    const std::string bytes = Write(u"/pl/x.plc", {Full()}, true);
    EXPECT_EQ(
        bytes,
        Utf16("1|/music/a%7Cb.mp3|AC/DC|Alb|Rock|Tïtle  next|245000|6000000000|4|1980|44100|320|2|\r\n"));
    const auto back = Parse(u"/pl/x.plc", bytes);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(U8(back[0], slFileName), "/music/a|b.mp3");
    EXPECT_EQ(U8(back[0], slArtist), "AC/DC");
    EXPECT_EQ(+back[0].Numbers.FileSize, 6000000000LL);
    EXPECT_EQ(+back[0].Numbers.Rating, 4);
    EXPECT_EQ(+back[0].Numbers.Channels, 2);
    EXPECT_EQ(+back[0].Numbers.Track, 0);  // not stored
}

// A "%" is escaped as %25 only where reading would otherwise decode it, that is before 7C, 7c or
// 25. So "a%7Cb" is stored as "a%257Cb" and comes back as it was, while "a%20b" and "50%" need no
// change. Without this a name containing "%7C" would come back with a bar.
TEST(PlcFormat, EveryFileNameComesBackWhateverItsPercentSigns)
{
    struct Row {
        const char16_t* name;
        const char16_t* stored;  // null: as it is
    } rows[] = {
        {u"/m/a%7Cb.mp3", u"/m/a%257Cb.mp3"},
        {u"/m/a%7cb.mp3", u"/m/a%257cb.mp3"},
        {u"/m/a|b.mp3", u"/m/a%7Cb.mp3"},
        {u"/m/100%25.mp3", u"/m/100%2525.mp3"},
        {u"/m/%|.mp3", u"/m/%%7C.mp3"},
        {u"http://host/a%20b.mp3", nullptr},
        {u"/m/50%.mp3", nullptr},
        {u"/m/%2.mp3", nullptr},
        {u"/m/%7.mp3", nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(WideToUtf8(r.name));
        TRuvoPlaylistEntry e;
        e.SetText(slFileName, r.name);
        const std::string bytes = Write(u"/pl/x.plc", {e}, true);
        // An empty entry still writes all its bars, with 0 for numbers and nothing for the missing
        // texts, so later fields keep their places.
        EXPECT_EQ(bytes, Utf16("0|" + WideToUtf8(r.stored ? r.stored : r.name) + "|||||0|0|0||0|0|0|\r\n"));
        const auto back = Parse(u"/pl/x.plc", bytes);
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0].GetText(slFileName), r.name);
    }
}

// A number that cannot be read, is negative or is out of range becomes 0 rather than the nearest
// limit: 99999999999 does not fit a 32-bit duration, and 9999 is no rating. Reading goes on with
// the next field, so rating 2 survives the bad size before it. Missing fields keep their defaults,
// and a flag of "x" or nothing counts as available.
TEST(PlcFormat, ReadingDamagedLines)
{
    struct Row {
        std::string line;
        bool available;
        std::string file, title;
        uint32_t duration;
        int64_t size;
        int rating;
    } rows[] = {
        {"  0|/a.mp3|Ar|Al|Ge|Ti|1000|2000|3|1999|44100|128|2|  ", false, "/a.mp3", "Ti", 1000, 2000, 3},
        {"1|/a.mp3|Ar", true, "/a.mp3", "", 0, 0, 0},
        {"x|/a.mp3|||||abc|-5|9999||||", true, "/a.mp3", "", 0, 0, 0},
        {"|/a.mp3|||||99999999999|1e5|2||", true, "/a.mp3", "", 0, 0, 2},
        {"1|/a.mp3|||||-1000|||||", true, "/a.mp3", "", 0, 0, 0},
    };
    for (const Row& r : rows) {
        const auto e = Parse(u"/pl/x.plc", Utf16(r.line + "\r\n"));
        ASSERT_EQ(e.size(), 1u) << r.line;
        EXPECT_EQ(e[0].Available, r.available) << r.line;
        EXPECT_EQ(U8(e[0], slFileName), r.file);
        EXPECT_EQ(U8(e[0], slTitle), r.title);
        EXPECT_EQ(+e[0].Numbers.Duration, r.duration) << r.line;
        EXPECT_EQ(+e[0].Numbers.FileSize, r.size) << r.line;
        EXPECT_EQ(+e[0].Numbers.Rating, r.rating) << r.line;
    }
    // Blank lines and lines naming nothing give no entries; 8-bit files read too.
    EXPECT_EQ(Parse(u"/pl/x.plc", "\r\n   \r\n1|\r\n1|/b.mp3|\r\n").size(), 1u);
    // The length is given because the text starts with a NUL, which would otherwise end it at
    // once.
    EXPECT_TRUE(Parse(u"/pl/x.plc", std::string("\x00\xFF\x01garbage\x00\x00", 11)).size() <= 1u);
}

// Each line is one flag character with the name straight after it. Bars need no escaping as there
// are no fields, and only flag and name survive: rating and title come back empty.
TEST(PlaFormat, FlagAndName)
{
    TRuvoPlaylistEntry a = Full(), b;
    b.SetText(slFileName, u"/pl/sub/b.ogg");
    const std::string bytes = Write(u"/pl/x.pla", {a, b}, false);
    EXPECT_EQ(bytes, Utf16("1/music/a|b.mp3\r\n0sub/b.ogg\r\n"));
    const auto back = Parse(u"/pl/x.pla", bytes);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_TRUE(back[0].Available);
    EXPECT_FALSE(back[1].Available);
    EXPECT_EQ(U8(back[1], slFileName), "/pl/sub/b.ogg");
    EXPECT_EQ(+back[0].Numbers.Rating, 0);
    EXPECT_EQ(U8(back[0], slTitle), "");
}

// Seconds are cut off, so 1999 ms is written as 1, and without an artist the title stands alone.
// "#1.mp3" lies in the playlist's own folder but keeps its full path, since a line starting with
// "#" would be read as a comment.
TEST(M3uFormat, WritesExtendedM3u)
{
    TRuvoPlaylistEntry noArtist;
    noArtist.SetText(slFileName, u"/pl/#1.mp3");
    noArtist.SetText(slTitle, u"Only title");
    noArtist.Numbers.Duration = 1999;
    EXPECT_EQ(Write(u"/pl/x.m3u", {Full(), noArtist}, false),
              "#EXTM3U\r\n#EXTINF:245,AC|DC - Tïtle  next\r\n/music/a|b.mp3\r\n#EXTINF:1,Only "
              "title\r\n/pl/#1.mp3\r\n");
}

TEST(M3uFormat, InformationCarriesForwardAndIsMatchedCaseSensitively)
{
    const std::string text =
        "\xEF\xBB\xBF#extm3u\n"
        "first.mp3\n"
        "#EXTINF:61,Artist - One\n"
        "http://radio.example/live\n"
        "second.mp3\n"
        "#extinf:5,lower case is a comment\n"
        "third.mp3\n"
        "#EXTINF:-1,Stream\n"
        "fourth.mp3\n"
        "#EXTINF:abc,Text\n"
        "fifth.mp3\n"
        "#EXTINF:7\n"
        "sixth.mp3\n"
        "# comment\n\n";
    const auto e = Parse(u"/pl/x.m3u", text);
    ASSERT_EQ(e.size(), 7u);
    struct Row {
        std::string file, title;
        uint32_t duration;
    } rows[] = {{"/pl/first.mp3", "", 0},
                {"http://radio.example/live", "Artist - One", 61000},
                {"/pl/second.mp3", "Artist - One", 61000},
                {"/pl/third.mp3", "Artist - One", 61000},
                {"/pl/fourth.mp3", "Stream", 0},
                {"/pl/fifth.mp3", "Text", 0},
                {"/pl/sixth.mp3", "", 7000}};
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(U8(e[i], slFileName), rows[i].file);
        EXPECT_EQ(U8(e[i], slTitle), rows[i].title) << i;
        EXPECT_EQ(+e[i].Numbers.Duration, rows[i].duration) << i;
        // M3U has no flag for missing files, so entries are available even though nothing lies at
        // these paths.
        EXPECT_TRUE(e[i].Available);
    }
}

// The count stands before the entries, so it can be written only once all of them are known. The
// title goes out without the artist, and lengths are in whole seconds.
TEST(PlsFormat, WritesAndCountsOnClose)
{
    TRuvoPlaylistEntry b;
    b.SetText(slFileName, u"/pl/b.mp3");
    EXPECT_EQ(Write(u"/pl/x.pls", {Full(), b}, false),
              "[playlist]\r\nNumberOfEntries=2\r\n"
              "File1=/music/a|b.mp3\r\ntitle1=Tïtle  next\r\nlength1=245\r\nActive1=1\r\n"
              "File2=b.mp3\r\ntitle2=\r\nlength2=0\r\nActive2=0\r\n");
}

// Title4 has no File4 and makes no entry, so four come back although the count says five. Without
// an Active key an entry is available; "0" and "x" both make it unavailable.
TEST(PlsFormat, ReadsKeysIgnoringCaseAndSurvivesBadNumbers)
{
    ruvo::test::TempDir dir;
    ruvo::test::WriteText(dir / "here.mp3", "12345");
    const WideString pls = Utf8ToWide((dir / "x.pls").string());
    const std::string text =
        "[Playlist]\r\nnumberofentries=5\r\n"
        "FILE1=here.mp3\r\nTITLE1=Here\r\nLength1=-1\r\n"
        "File2=http://radio.example/stream\r\nLength2=not a number\r\nactive2=0\r\n"
        "File3=C:\\Music\\win.mp3\r\nLength3=30\r\n"
        "Title4=no file\r\n"
        "File5=/abs/e.mp3\r\nActive5=x\r\n";
    const auto e = Parse(pls, text);
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(U8(e[0], slFileName), (dir / "here.mp3").string());
    EXPECT_EQ(U8(e[0], slTitle), "Here");
    EXPECT_EQ(+e[0].Numbers.Duration, 0u);
    // The format stores no size; the 5 comes from here.mp3 on the disk.
    EXPECT_EQ(+e[0].Numbers.FileSize, 5);
    EXPECT_TRUE(e[0].Available);
    EXPECT_EQ(U8(e[1], slFileName), "http://radio.example/stream");
    EXPECT_EQ(+e[1].Numbers.Duration, 0u);
    EXPECT_FALSE(e[1].Available);
    EXPECT_EQ(U8(e[2], slFileName), "C:/Music/win.mp3");
    EXPECT_EQ(+e[2].Numbers.Duration, 30000u);
    EXPECT_EQ(U8(e[3], slFileName), "/abs/e.mp3");
    EXPECT_FALSE(e[3].Available);
    // The count is not needed: the "FileN" keys present are the entries.
    EXPECT_EQ(Parse(pls, "[playlist]\nNumberOfEntries=2000000000\nFile1=/a.mp3\n").size(), 1u);
    EXPECT_EQ(Parse(pls, "[playlist]\nFile1=/a.mp3\n").size(), 1u);
}

// RelativePath shortens a name only when it lies below the playlist's folder, and ResolvePath goes
// the other way. Addresses and absolute names pass through both unchanged. "sub/a.mp3" is really
// created so that the backslash form can be found.
TEST(PlaylistPaths, RelativeAndResolved)
{
    ruvo::test::TempDir dir;
    std::filesystem::create_directories(dir / "pl" / "sub");
    ruvo::test::WriteText(dir / "pl" / "sub" / "a.mp3", "x");
    const std::string base = dir.path().string();
    const WideString playlist = Utf8ToWide(base + "/pl/list.m3u");
    struct Rel {
        std::string name;
        bool full;
        std::string stored;
    } rels[] = {
        {base + "/pl/sub/a.mp3", false, "sub/a.mp3"},
        {base + "/pl/sub/a.mp3", true, base + "/pl/sub/a.mp3"},
        {base + "/PL/sub/a.mp3", false, base + "/PL/sub/a.mp3"},  // the folder is compared exactly
        {"/elsewhere/b.mp3", false, "/elsewhere/b.mp3"},
        {"http://host/x", false, "http://host/x"},
    };
    for (const Rel& r : rels)
        EXPECT_EQ(WideToUtf8(RelativePath(Utf8ToWide(r.name), playlist, r.full)), r.stored) << r.name;
    // A one-character name resolves to nothing. "bin/sh" relies on the system having /bin/sh. A
    // drive letter needs the backslash after its colon; otherwise, as in "my:song.mp3", the name
    // is relative.
    struct Res {
        std::string stored, resolved;
    } rows[] = {
        {"a", ""},
        {"sub/a.mp3", base + "/pl/sub/a.mp3"},
        {"sub\\a.mp3", base + "/pl/sub/a.mp3"},  // written on Windows
        {"bin/sh", "/bin/sh"},                   // found below the root first
        {"/abs/missing.mp3", "/abs/missing.mp3"},
        {"http://radio.example/live", "http://radio.example/live"},
        {"cda://0/1/AudioTrack 01.cda", "cda://0/1/AudioTrack 01.cda"},
        {"D:\\Music\\x.mp3", "D:/Music/x.mp3"},
        {"my:song.mp3", base + "/pl/my:song.mp3"},  // a ":" alone is part of a Linux name
        {"dir/with\\backslash/x.mp3", base + "/pl/dir/with\\backslash/x.mp3"},
    };
    for (const Res& r : rows)
        EXPECT_EQ(WideToUtf8(ResolvePath(Utf8ToWide(r.stored), playlist)), r.resolved) << r.stored;
}

// Reading and writing share one set of kMaxHandlers slots; once it is full, both kinds of open
// return null.
TEST(PlaylistManager, HandlerSlotsAndExtensions)
{
    ruvo::test::TempDir dir;
    const std::string file = (dir / "a.m3u").string();
    ruvo::test::WriteText(file, "#EXTM3U\n/x.mp3\n");
    TRuvoPlaylistManager& m = PlaylistManager();
    std::vector<TCustomPlsManager*> open;
    int count = -1;
    for (int i = 0; i < TRuvoPlaylistManager::kMaxHandlers; ++i) {
        open.push_back(m.OpenRead(Utf8ToWide(file), count));
        ASSERT_NE(open.back(), nullptr);
        EXPECT_EQ(count, 1);
    }
    EXPECT_EQ(m.OpenRead(Utf8ToWide(file), count), nullptr);
    EXPECT_EQ(m.OpenWrite(Utf8ToWide((dir / "b.plc").string()), true), nullptr);
    // The manager is shared, so the slots are given back here for later tests. It also makes sure
    // that the null results below come from the extension or the missing file and not from full
    // slots.
    for (auto* h : open) EXPECT_TRUE(m.Close(h));
    // A handler that is already closed is refused by Close and TransferEntry, which return false.
    EXPECT_FALSE(m.Close(open[0]));
    TRuvoPlaylistEntry e;
    EXPECT_FALSE(m.TransferEntry(open[0], &e));
    EXPECT_EQ(m.OpenRead(Utf8ToWide((dir / "a.txt").string()), count), nullptr);
    EXPECT_EQ(m.OpenRead(Utf8ToWide((dir / "missing.pls").string()), count), nullptr);
    for (const char16_t* n : {u"x.PLC", u"y.pls", u"z.Pla", u"w.m3u"})
        EXPECT_TRUE(TRuvoPlaylistManager::IsPlaylistFile(n));
    for (const char16_t* n : {u"w.M3U8"}) EXPECT_TRUE(TRuvoPlaylistManager::IsPlaylistFile(n));
    EXPECT_FALSE(TRuvoPlaylistManager::IsPlaylistFile(u"w.m3u9"));
}

// A result of 0 means nothing was saved: the target is read-only, the folder does not exist, or
// the extension has no format.
TEST(PlaylistManager, FailedSaveReturnsZeroAndKeepsTheOldFile)
{
    ruvo::test::TempDir dir;
    TRuvoPlaylist pl;
    pl.AddEntry(u"/m/a.mp3", nullptr, false);
    const std::string target = (dir / "keep.plc").string();
    ruvo::test::WriteText(target, "old");
    std::filesystem::permissions(target, std::filesystem::perms::owner_read);
    EXPECT_EQ(SavePlaylist(Utf8ToWide(target), pl, true), 0);
    EXPECT_EQ(ruvo::test::ReadText(target), "old");
    EXPECT_EQ(SavePlaylist(Utf8ToWide((dir / "no" / "such" / "x.plc").string()), pl, true), 0);
    EXPECT_EQ(SavePlaylist(Utf8ToWide((dir / "x.doc").string()), pl, true), 0);
    EXPECT_EQ(SavePlaylist(Utf8ToWide((dir / "x.plc").string()), pl, true), 1);
    TPlaylistItems items;
    std::vector<std::pair<WideString, int>> progress;
    // The hook refers to the local vector, so it has to be removed again before that goes out of
    // scope. A load reports 0 at its start and -1 at its end.
    SetPlaylistProgressHook([&](const WideString& t, int p) { progress.emplace_back(t, p); });
    EXPECT_EQ(LoadPlaylist(Utf8ToWide((dir / "x.plc").string()), items, true), 1);
    SetPlaylistProgressHook({});
    ASSERT_EQ(progress.size(), 2u);
    EXPECT_EQ(progress[0], (std::pair<WideString, int>{u"Loading playlist: x.plc", 0}));
    EXPECT_EQ(progress[1].second, -1);
    EXPECT_EQ(items[0].FileName, u"/m/a.mp3");
}

// The header takes 8 bytes, so the NUL at index 100 falls inside the line of 3 MiB. That line
// still counts as one entry and does not stop the next from being read. With the last argument
// false only names are filled in and Entry stays null.
TEST(PlaylistManager, DamagedFilesLoadWhatCanBeLoaded)
{
    ruvo::test::TempDir dir;
    std::string big = "#EXTM3U\n" + std::string(3 << 20, 'x') + "\n/ok.mp3\n";
    big[100] = '\0';
    ruvo::test::WriteText(dir / "big.m3u", big);
    TPlaylistItems items;
    EXPECT_EQ(LoadPlaylist(Utf8ToWide((dir / "big.m3u").string()), items, false), 2);
    EXPECT_EQ(items.back().FileName, u"/ok.mp3");
    EXPECT_EQ(items.back().Entry, nullptr);
    std::string garbage;
    // 7919 is odd, so the low byte runs through all 256 values every 256 steps, and the same bytes
    // come out on each run.
    for (int i = 0; i < 5000; ++i) garbage.push_back(static_cast<char>((i * 7919) & 0xFF));
    for (const char* ext : {"g.plc", "g.pla", "g.m3u", "g.pls"}) {
        ruvo::test::WriteText(dir / ext, garbage);
        TPlaylistItems any;
        // There is no expected count: the load only has to return.
        LoadPlaylist(Utf8ToWide((dir / ext).string()), any, true);
    }
}

TEST(TrackListExport, NumbersArePaddedAndHtmlIsEscaped)
{
    std::vector<TRuvoPlaylistEntry> entries(150);
    std::vector<const TRuvoPlaylistEntry*> ptrs;
    for (size_t i = 0; i < entries.size(); ++i) {
        entries[i].SetText(slFileName, u"/m/file.mp3");
        entries[i].Numbers.Duration = 61000;
        // The pointers stay valid because the vector got its full size up front and does not grow.
        ptrs.push_back(&entries[i]);
    }
    entries[0].SetText(slArtist, u"A&B");
    entries[0].SetText(slTitle, u"<x>");
    entries[1].Numbers.Duration = 0;
    const std::string text = WideToUtf8(TrackListText(ptrs, false));
    EXPECT_EQ(text.substr(0, 25), "Ruvo Classic Track List\r\n");
    EXPECT_NE(text.find("\r\n  1. [01:01] A&B - <x>\r\n  2. [??:??] file.mp3\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n150. [01:01] file.mp3\r\n"), std::string::npos);
    const std::string html = WideToUtf8(TrackListText(ptrs, true));
    EXPECT_NE(html.find("charset=utf-8"), std::string::npos);
    EXPECT_NE(html.find("<tr><td valign=center>  1. </td><td valign=center> [01:01] </td><td "
                        "valign=center>A&amp;B - &lt;x&gt;</td></tr>\r\n"),
              std::string::npos);
    EXPECT_EQ(html.substr(html.size() - 22), "</table></body></html>");

    ruvo::test::TempDir dir;
    std::vector<std::pair<WideString, int>> progress;
    SetPlaylistProgressHook([&](const WideString& t, int p) { progress.emplace_back(t, p); });
    // The extension is replaced by the kind of export: list.m3u becomes list.html, and the plain
    // "list" below becomes list.txt.
    ASSERT_TRUE(ExportTrackList(Utf8ToWide((dir / "list.m3u").string()), ptrs, true));
    SetPlaylistProgressHook({});
    EXPECT_EQ(progress,
              (std::vector<std::pair<WideString, int>>{{u"Generating...", 0}, {u"Generating...", -1}}));
    EXPECT_TRUE(std::filesystem::exists(dir / "list.html"));
    ASSERT_TRUE(ExportTrackList(Utf8ToWide((dir / "list").string()), ptrs, false));
    EXPECT_EQ(ruvo::test::ReadText(dir / "list.txt"), text);
}

TEST(PlcFormat, NamesEndAtANulAsTheEntryTextsDo)
{
    // Found by the fuzz target: a name that ends early must read the same
    // after being written back.
    const std::string line = std::string("1|/\0\0\0music/a.mp3|x|\r\n1|/ok\0tail.mp3|\r\n", 36);
    const auto first = Parse(u"/pl/x.plc", line);
    // The first name is cut down to "/" by its NUL and gives no entry, so only "/ok" is left.
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(U8(first[0], slFileName), "/ok");
    const auto second = Parse(u"/pl/x.plc", Write(u"/pl/x.plc", first, true));
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].GetText(slFileName), first[0].GetText(slFileName));
}

// The two loaded names go in at index 1, between 1.mp3 and 4.mp3. The #EXTINF of 2 seconds carries
// over to 3.mp3 as well, which makes the total 4000 ms.
TEST(PlaylistManager, LoadIntoADocumentAtAPosition)
{
    ruvo::test::TempDir dir;
    ruvo::test::WriteText(dir / "a.m3u", "#EXTM3U\n#EXTINF:2,Two\n/m/2.mp3\n/m/3.mp3\n");
    TRuvoPlaylist pl;
    pl.AddEntry(u"/m/1.mp3", nullptr, false);
    pl.AddEntry(u"/m/4.mp3", nullptr, false);
    std::vector<TPlaylistChange> changes;
    // Set after the two AddEntry calls, so only the load is recorded: one Reset, not one change
    // for each entry.
    pl.OnChange = [&](TPlaylistChange c, int) { changes.push_back(c); };
    EXPECT_EQ(LoadPlaylistInto(Utf8ToWide((dir / "a.m3u").string()), pl, 1, false), 2);
    ASSERT_EQ(pl.Count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pl.Entry(i)->GetText(slFileName), u"/m/" + AsciiToWide(std::to_string(i + 1)) + u".mp3");
    EXPECT_EQ(pl.Entry(1)->GetText(slDisplay), u"Two");
    EXPECT_EQ(pl.TotalDuration(), 4000);
    EXPECT_EQ(changes, std::vector<TPlaylistChange>{TPlaylistChange::Reset});
}

TEST(PlaylistFormats, NamesReadBackAsWrittenWhateverTheirEnds)
{
    // Found by the fuzz targets: blanks at the end of a PLA name, and an M3U
    // line whose name ends early at a NUL.
    struct Row {
        const char16_t* playlist;
        std::string bytes;
    } rows[] = {
        {u"/pl/x.pla", std::string("0su b.ogg\x01\x00\x00ttp://x\r\n1/a.mp3 \r\n", 32)},
        {u"/pl/x.m3u", std::string("#EXTM3U\n/\x01\x00\x00tail.mp3\n - st \n", 28)},
    };
    for (const Row& r : rows) {
        // No fixed names are expected; what counts is that a second reading gives the same entries
        // as the first.
        const auto first = Parse(r.playlist, r.bytes);
        const auto second = Parse(r.playlist, Write(r.playlist, first, true));
        ASSERT_EQ(second.size(), first.size());
        for (size_t i = 0; i < first.size(); ++i)
            EXPECT_EQ(second[i].GetText(slFileName), first[i].GetText(slFileName));
    }
}
