// Playlists we write, read back by us through every format and by outside
// readers: Python's configparser for PLS, a small extended-M3U reader, and
// ffprobe opening every file they name.
#include <gtest/gtest.h>

#include <sstream>

#include "TestSources.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playlist/PlsManager.h"
#include "ruvo/playlist/Settings.h"
#include "ruvo/testsupport.h"

using namespace ruvo;
namespace fs = std::filesystem;

namespace {

// Interpolation is off because names and titles here contain "%", which configparser would
// otherwise try to expand. Option names are matched in lower case. A missing title prints as an
// empty field, while a missing length or active key raises an error and so fails the run.
const char* kPlsReader = R"(
import configparser, os, sys
c = configparser.ConfigParser(interpolation=None)
c.read(sys.argv[1], encoding='utf-8')
s = c['playlist']
base = os.path.dirname(sys.argv[1])
for n in range(1, int(s['numberofentries']) + 1):
    f = s['file%d' % n]
    print('\t'.join([os.path.join(base, f), s.get('title%d' % n, ''), s['length%d' % n], s['active%d' % n]]))
)";

// The first line must be exactly the header, and each file line needs an #EXTINF line of its own,
// since info is reset after every file. The title is split off at the first comma only, so later
// commas stay in it, and int() refuses a length that is not whole seconds.
const char* kM3uReader = R"(
import os, sys
base = os.path.dirname(sys.argv[1])
lines = open(sys.argv[1], encoding='utf-8').read().splitlines()
assert lines[0] == '#EXTM3U', lines[0]
info = None
for l in lines[1:]:
    if l.startswith('#EXTINF:'):
        secs, title = l[8:].split(',', 1)
        info = (int(secs), title)
    elif l and not l.startswith('#'):
        assert info is not None, l
        print('\t'.join([os.path.join(base, l), info[1], str(info[0])]))
        info = None
)";

// Runs the script on the playlist and splits what it prints into rows and tab-separated fields. A
// failed run is recorded, but the rows are returned all the same, so callers assert their number
// before indexing. An empty field at the end of a line is lost by getline, so the scripts print
// the title, which may be empty, before the last column.
std::vector<std::vector<std::string>> RunReader(const fs::path& dir, const char* script, const fs::path& list)
{
    ruvo::test::WriteText(dir / "reader.py", script);
    std::string out;
    EXPECT_EQ(ruvo::test::Run(std::string(RUVO_SYSTEM_PYTHON) + " " +
                                  ruvo::test::ShellQuote((dir / "reader.py").string()) + " " +
                                  ruvo::test::ShellQuote(list.string()),
                              &out),
              0);
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream f(line);
        for (std::string field; std::getline(f, field, '\t');) fields.push_back(field);
        rows.push_back(fields);
    }
    return rows;
}

// Only the exit status counts, as the output is thrown away. The name passes through a shell, so
// it has to be quoted: the tracks have spaces, "&" and "#" in theirs.
bool FfprobeOpens(const std::string& file)
{
    return ruvo::test::Run("ffprobe -v error -show_entries format=duration -of csv=p=0 " +
                           ruvo::test::ShellQuote(file) + " >/dev/null 2>&1") == 0;
}

struct Track {
    std::string name, artist, title;
    int ms;
};

}  // namespace

TEST(PlaylistRoundTrip, PlcToM3uToPlsToPlcKeepsWhatEachFormatHolds)
{
    ruvo::test::TempDir dir;
    fs::create_directories(dir / "music" / "Ärger & Co");
    // Each track carries characters that mean something to a format or reader: "|" to PLC, "%" to
    // configparser, "=" and ";" to ini files, "#" to M3U. One artist and one title are empty, and
    // 1500 ms is not a whole second.
    const std::vector<Track> tracks = {{"music/one.wav", "Artist", "First | song", 2000},
                                       {"music/Ärger & Co/zwei % drei.wav", "", "Zwei=drei; 100%", 1500},
                                       {"music/#3 hash.wav", "A;B", "", 1000}};
    // Sized in full before the loop, because ptrs keeps addresses of its elements; growing the
    // vector later would leave them dangling.
    std::vector<TRuvoPlaylistEntry> entries(tracks.size());
    std::vector<const TRuvoPlaylistEntry*> ptrs;
    for (size_t i = 0; i < tracks.size(); ++i) {
        const fs::path file = dir / tracks[i].name;
        ruvo::test::WriteWav(file, tracks[i].ms);
        TRuvoPlaylistEntry& e = entries[i];
        // The second entry is marked unavailable. PLC keeps that mark, while after the way through
        // M3U and PLS every entry comes back available.
        e.Available = i != 1;
        e.SetText(slFileName, Utf8ToWide(file.string()));
        e.SetText(slArtist, Utf8ToWide(tracks[i].artist));
        e.SetText(slTitle, Utf8ToWide(tracks[i].title));
        e.SetText(slAlbum, u"Album");
        e.SetText(slYear, u"2020");
        // Filled by position, so the order must match the structure: the 3 is the rating checked
        // below, the fourth value the duration in milliseconds and the last one the file size.
        e.Numbers = {1,
                     3,
                     128,
                     static_cast<uint32_t>(tracks[i].ms),
                     8000,
                     0,
                     static_cast<int64_t>(fs::file_size(file))};
        ptrs.push_back(&e);
    }
    // Copies the entries out, because the loaded items go away when the lambda returns.
    auto load = [](const fs::path& file) {
        TPlaylistItems items;
        LoadPlaylist(Utf8ToWide(file.string()), items, true);
        std::vector<TRuvoPlaylistEntry> out;
        for (auto& i : items) out.push_back(*i.Entry);
        return out;
    };
    // The pointers refer to the elements of the vector passed in, so it must outlive the save that
    // uses them.
    auto pointers = [](const std::vector<TRuvoPlaylistEntry>& v) {
        std::vector<const TRuvoPlaylistEntry*> p;
        for (const auto& e : v) p.push_back(&e);
        return p;
    };

    const fs::path plc = dir / "a.plc", m3u = dir / "b.m3u", pls = dir / "c.pls", back = dir / "d.plc";
    // Each save takes what the previous load returned, not the original entries, so losses add up
    // along the chain from PLC to M3U to PLS and back to PLC.
    ASSERT_EQ(SaveEntries(Utf8ToWide(plc.string()), ptrs, false, true), 1);
    const auto fromPlc = load(plc);
    ASSERT_EQ(fromPlc.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(fromPlc[i].GetText(slFileName), entries[i].GetText(slFileName));
        EXPECT_EQ(fromPlc[i].Available, entries[i].Available);
        EXPECT_EQ(fromPlc[i].GetText(slAlbum), u"Album");
        // The unary plus makes a plain value of the field before gtest binds a reference to it.
        EXPECT_EQ(+fromPlc[i].Numbers.Rating, 3);
        EXPECT_EQ(+fromPlc[i].Numbers.FileSize, +entries[i].Numbers.FileSize);
    }
    EXPECT_EQ(fromPlc[0].GetText(slTitle), u"First / song");  // a bar cannot live in a PLC text

    ASSERT_EQ(SaveEntries(Utf8ToWide(m3u.string()), pointers(fromPlc), false, true), 1);
    const auto fromM3u = load(m3u);
    ASSERT_EQ(fromM3u.size(), 3u);
    // M3U has a single text per track, so artist and title come back joined in the title.
    EXPECT_EQ(fromM3u[0].GetText(slTitle), u"Artist - First / song");
    EXPECT_EQ(fromM3u[2].GetText(slTitle), u"A;B -");  // the line is trimmed
    EXPECT_EQ(+fromM3u[1].Numbers.Duration, 1000u);    // whole seconds

    ASSERT_EQ(SaveEntries(Utf8ToWide(pls.string()), pointers(fromM3u), false, true), 1);
    const auto fromPls = load(pls);
    ASSERT_EQ(SaveEntries(Utf8ToWide(back.string()), pointers(fromPls), false, true), 1);
    const auto fromBack = load(back);
    ASSERT_EQ(fromBack.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(fromBack[i].GetText(slFileName), entries[i].GetText(slFileName));
        // Titles and durations are compared with what M3U left of them, since that step already
        // joined the texts and cut 1500 ms to 1000. Names and sizes must still equal the
        // originals.
        EXPECT_EQ(fromBack[i].GetText(slTitle), fromM3u[i].GetText(slTitle));
        EXPECT_EQ(+fromBack[i].Numbers.Duration, +fromM3u[i].Numbers.Duration);
        EXPECT_EQ(+fromBack[i].Numbers.FileSize, +entries[i].Numbers.FileSize);  // PLS takes it from the disk
        EXPECT_TRUE(fromBack[i].Available);
    }

    // Placed after our own round trip, so those checks run even where Python is missing. A missing
    // ffprobe drops only its two checks per track.
    if (!ruvo::test::HaveTool(RUVO_SYSTEM_PYTHON)) GTEST_SKIP() << "no python3";
    const auto plsRows = RunReader(dir.path(), kPlsReader, pls);
    ASSERT_EQ(plsRows.size(), 3u);
    const auto m3uRows = RunReader(dir.path(), kM3uReader, m3u);
    ASSERT_EQ(m3uRows.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const std::string file = (dir / tracks[i].name).string();
        ASSERT_EQ(plsRows[i].size(), 4u);
        EXPECT_EQ(plsRows[i][0], file);
        EXPECT_EQ(plsRows[i][1], WideToUtf8(fromM3u[i].GetText(slTitle)));
        // Integer division matches the whole seconds in the file: 1500 / 1000 gives 1.
        EXPECT_EQ(plsRows[i][2], std::to_string(tracks[i].ms / 1000));
        ASSERT_EQ(m3uRows[i].size(), 3u);
        EXPECT_EQ(m3uRows[i][0], file);
        EXPECT_EQ(m3uRows[i][2], std::to_string(tracks[i].ms / 1000));
        if (ruvo::test::HaveTool("ffprobe")) {
            EXPECT_TRUE(FfprobeOpens(plsRows[i][0])) << plsRows[i][0];
            EXPECT_TRUE(FfprobeOpens(m3uRows[i][0])) << m3uRows[i][0];
        }
    }
    EXPECT_EQ(m3uRows[0][1], "Artist - First / song");
}

TEST(PlaylistRoundTrip, PlaylistsWrittenOnWindowsResolveBesideThePlaylist)
{
    ruvo::test::TempDir dir;
    fs::create_directories(dir / "Music" / "Sub");
    ruvo::test::WriteWav(dir / "Music" / "Sub" / "a.wav", 1000);
    // On a system with "/" paths a backslash is an ordinary character and a carriage return could
    // stay on the end of the name. The loader has to deal with both to reach Music/Sub/a.wav in
    // the playlist's own folder.
    const std::string crlf = "[playlist]\r\nNumberOfEntries=1\r\nFile1=Music\\Sub\\a.wav\r\nLength1=1\r\n";
    ruvo::test::WriteText(dir / "win.pls", crlf);
    ruvo::test::WriteText(dir / "win.m3u", "#EXTM3U\r\n#EXTINF:1,A\r\nMusic\\Sub\\a.wav\r\n");
    for (const char* name : {"win.pls", "win.m3u"}) {
        TPlaylistItems items;
        ASSERT_EQ(LoadPlaylist(Utf8ToWide((dir / name).string()), items, true), 1) << name;
        EXPECT_EQ(WideToUtf8(items[0].FileName), (dir / "Music" / "Sub" / "a.wav").string());
    }
}
