// The ruvo playlist command, a stable interface for scripts.
#include <gtest/gtest.h>

#include <filesystem>

#include "ruvo/testsupport.h"

namespace fs = std::filesystem;

namespace {

std::string Ruvo()
{
    return std::string(RUVO_PROGRAM_DIR) + "/ruvo";
}

}  // namespace

TEST(PlaylistCommand, CatPrintsFixedKeysAndConvertWritesEveryForm)
{
    // The command runs as a separate program, so these tests are skipped when it was not built
    // along with them.
    if (!fs::exists(Ruvo())) GTEST_SKIP() << "the ruvo tool is not built";
    ruvo::test::TempDir dir;
    // The quote in the artist and the backslash in the title have to be escaped in JSON. The
    // second line has a leading 0 for an unavailable file and empty fields, which must still print
    // under every key.
    ruvo::test::WriteText(
        dir / "a.plc",
        "1|/m/a.mp3|Ar\"t|Al|Ge|Ti\\tle|61000|12345|4|1999|44100|320|2|\r\n0|/m/b.mp3|||||||||||\r\n");
    std::string out;
    // The output goes to a file so that a real JSON parser, and not a text comparison, judges it.
    ASSERT_EQ(ruvo::test::Run(ruvo::test::ShellQuote(Ruvo()) + " playlist cat " +
                              ruvo::test::ShellQuote((dir / "a.plc").string()) + " > " +
                              ruvo::test::ShellQuote((dir / "out.json").string())),
              0);
    // Python's json keeps the order of keys, so comparing the lists checks their order as well as
    // their names. The year is expected as a string, the other figures as numbers. A failed assert
    // ends the script with a nonzero status before it prints "ok".
    const std::string check = R"(
import json, sys
rows = [json.loads(l) for l in open(sys.argv[1])]
keys = ['file', 'available', 'artist', 'album', 'genre', 'title', 'duration', 'filesize', 'rating', 'year',
        'samplerate', 'bitrate', 'channels', 'track']
assert [list(r) for r in rows] == [keys, keys], rows
a, b = rows
assert a == {'file': '/m/a.mp3', 'available': True, 'artist': 'Ar"t', 'album': 'Al', 'genre': 'Ge',
             'title': 'Ti\\tle', 'duration': 61000, 'filesize': 12345, 'rating': 4, 'year': '1999',
             'samplerate': 44100, 'bitrate': 320, 'channels': 2, 'track': 0}, a
assert b['available'] is False and b['duration'] == 0
print('ok')
)";
    ruvo::test::WriteText(dir / "check.py", check);
    ASSERT_EQ(ruvo::test::Run(std::string(RUVO_SYSTEM_PYTHON) + " " +
                                  ruvo::test::ShellQuote((dir / "check.py").string()) + " " +
                                  ruvo::test::ShellQuote((dir / "out.json").string()),
                              &out),
              0);
    EXPECT_EQ(out, "ok\n");
    // The form is chosen by the extension of the target name, as no option names it.
    for (const char* target : {"b.m3u", "c.pls", "d.pla", "e.plc", "f.txt", "g.html"}) {
        EXPECT_EQ(ruvo::test::Run(ruvo::test::ShellQuote(Ruvo()) + " playlist convert " +
                                  ruvo::test::ShellQuote((dir / "a.plc").string()) + " " +
                                  ruvo::test::ShellQuote((dir / target).string())),
                  0)
            << target;
        EXPECT_TRUE(fs::exists(dir / target)) << target;
    }
    // 61000 ms is printed as 01:01. The second entry has no duration, artist or title, so it shows
    // question marks and its file name.
    EXPECT_EQ(ruvo::test::ReadText(dir / "f.txt"),
              "Ruvo Classic Track List\r\n\r\n1. [01:01] Ar\"t - Ti\\tle\r\n2. [??:??] b.mp3\r\n");
    // Scripts can tell the two failures apart: 1 for a playlist that cannot be read, 2 for a
    // command line that is not understood.
    EXPECT_EQ(ruvo::test::Run(ruvo::test::ShellQuote(Ruvo()) + " playlist cat " +
                              ruvo::test::ShellQuote((dir / "missing.m3u").string()) + " 2>/dev/null"),
              1);
    EXPECT_EQ(ruvo::test::Run(ruvo::test::ShellQuote(Ruvo()) + " playlist frobnicate 2>/dev/null"), 2);
}

namespace {

// Runs the tool with the folder as its working directory, so relative names in the command start
// there. Returns the exit status as text; if the cd fails, the tool is not started and the status
// is not "0". The captured output replaces what out held.
std::string RunIn(const fs::path& folder, const std::string& command, std::string* out = nullptr)
{
    std::string text;
    const int status = ruvo::test::Run("cd " + ruvo::test::ShellQuote(folder.string()) + " && " +
                                           ruvo::test::ShellQuote(Ruvo()) + " " + command,
                                       &text);
    if (out) *out = text;
    return std::to_string(status);
}

}  // namespace

TEST(PlaylistCommand, RelativeNamesResolveAgainstThePlaylistsFolder)
{
    if (!fs::exists(Ruvo())) GTEST_SKIP() << "the ruvo tool is not built";
    ruvo::test::TempDir dir;
    // The temporary folder may be reached through a symbolic link. Its canonical path is the one a
    // program gets as its working directory, so the paths expected below match.
    const fs::path root = fs::canonical(dir.path());
    fs::create_directories(root / "music" / "sub");
    fs::create_directories(root / "out");
    ruvo::test::WriteText(root / "music" / "sub" / "a.mp3", "x");
    ruvo::test::WriteText(root / "music" / "list.m3u", "#EXTM3U\r\nsub/a.mp3\r\n/elsewhere/b.mp3\r\n");
    EXPECT_EQ(RunIn(root, "playlist convert music/list.m3u out/full.m3u"), "0");
    // The tool ran in root, yet sub/a.mp3 became root/music/sub/a.mp3: the playlist's own folder
    // counts, not the working directory. Entries without a known duration or title get an empty
    // EXTINF line with 0.
    EXPECT_EQ(ruvo::test::ReadText(root / "out" / "full.m3u"), "#EXTM3U\r\n#EXTINF:0,\r\n" +
                                                                   (root / "music/sub/a.mp3").string() +
                                                                   "\r\n#EXTINF:0,\r\n/elsewhere/b.mp3\r\n");
    // Relative below the output's folder, absolute outside it.
    EXPECT_EQ(RunIn(root / "out", "playlist convert --relative ../music/list.m3u ../music/rel.m3u"), "0");
    // This run started in the out folder, so a name resolved against the working directory would
    // not come out as sub/a.mp3.
    EXPECT_EQ(ruvo::test::ReadText(root / "music" / "rel.m3u"),
              "#EXTM3U\r\n#EXTINF:0,\r\nsub/a.mp3\r\n#EXTINF:0,\r\n/elsewhere/b.mp3\r\n");
}

TEST(PlaylistCommand, AnUnreadablePlaylistIsAnErrorAndOverwritesNothing)
{
    if (!fs::exists(Ruvo())) GTEST_SKIP() << "the ruvo tool is not built";
    ruvo::test::TempDir dir;
    // Opening works, reading fails with an I/O error, even for root.
    fs::create_symlink("/proc/self/mem", dir / "broken.m3u");
    // A valid playlist stands at the target, so that an early truncation by the failed conversion
    // would be noticed.
    ruvo::test::WriteText(dir / "keep.pls", "[playlist]\r\nNumberOfEntries=0\r\n");
    ruvo::test::WriteText(dir / "empty.m3u", "");
    std::string err;
    EXPECT_EQ(RunIn(dir.path(), "playlist cat broken.m3u 2>&1", &err), "1");
    // The message names the file as it was given on the command line, not by its full path.
    EXPECT_EQ(err, "ruvo: broken.m3u: cannot be read\n");
    EXPECT_EQ(RunIn(dir.path(), "playlist convert broken.m3u keep.pls 2>/dev/null"), "1");
    EXPECT_EQ(ruvo::test::ReadText(dir / "keep.pls"), "[playlist]\r\nNumberOfEntries=0\r\n");
    // An empty playlist is no error.
    EXPECT_EQ(RunIn(dir.path(), "playlist cat empty.m3u > /dev/null"), "0");
    EXPECT_EQ(RunIn(dir.path(), "playlist convert empty.m3u list.htm"), "0");
    // The shorter extension also selects HTML, and the name is kept as typed.
    EXPECT_TRUE(fs::exists(dir / "list.htm"));
    EXPECT_FALSE(fs::exists(dir / "list.html"));
}

TEST(PlaylistCommand, CodePageOfLinesThatAreNotUtf8)
{
    if (!fs::exists(Ruvo())) GTEST_SKIP() << "the ruvo tool is not built";
    ruvo::test::TempDir dir;
    // These title bytes are not valid UTF-8: D0 must be followed by a byte from 80 to BF, and EE
    // is not one. That makes the reader fall back on a code page.
    ruvo::test::WriteText(dir / "ru.m3u", "#EXTINF:1,\xD0\xEE\xEA\r\n/m/a.mp3\r\n");
    std::string out;
    EXPECT_EQ(RunIn(dir.path(), "playlist cat ru.m3u", &out), "0");
    EXPECT_NE(out.find("\"title\":\"\xC3\x90\xC3\xAE\xC3\xAA\""), std::string::npos) << out;  // Windows-1252
    EXPECT_EQ(RunIn(dir.path(), "playlist cat --code-page CP1251 ru.m3u", &out), "0");
    // The same three bytes now give other letters: D0 is written as D0 A0 here, where the default
    // gave C3 90.
    EXPECT_NE(out.find("\"title\":\"\xD0\xA0\xD0\xBE\xD0\xBA\""), std::string::npos) << out;
    // An unknown code page counts as a wrong command line, hence 2 and not 1.
    EXPECT_EQ(RunIn(dir.path(), "playlist cat --code-page NO-SUCH ru.m3u 2>/dev/null"), "2");
}
