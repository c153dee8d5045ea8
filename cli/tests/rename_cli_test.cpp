// ruvo rename and ruvo tags --replaygain over real files: the preview, a run
// that keeps a taken name, its undo, and ReplayGain fields read by metaflac.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CliTestSupport.h"

namespace ruvo::test {
namespace {

namespace fs = std::filesystem;

// Runs ruvo rename and ruvo tags --replaygain on short FLAC files that Tagged makes with a given
// artist and title. The rename test is one sequence in which each step needs the state left by the
// one before: a preview, a real run, its undo, and an undo with nothing left. The ReplayGain test
// writes the fields with ruvo and reads them back with metaflac.
void Tagged(const fs::path& file, const std::string& artist, const std::string& title)
{
    ASSERT_EQ(
        Run("ffmpeg -nostdin -v quiet -f lavfi -i sine=d=1 -ac 2 -c:a flac -metadata artist=" +
            ShellQuote(artist) + " -metadata title=" + ShellQuote(title) + " " + ShellQuote(file.string())),
        0);
}

TEST(CliRename, PreviewRunAndUndo)
{
    TempDir dir;
    Tagged(dir / "a.flac", "Band", "One");
    Tagged(dir / "b.flac", "Band", "Two/Three");
    // Takes the name that a.flac will ask for, so one of the two renames must collide.
    WriteText(dir / "Band - One.flac", "taken");
    const std::string files =
        ShellQuote((dir / "a.flac").string()) + " " + ShellQuote((dir / "b.flac").string());

    Result r = RunRuvo("rename -n -p '%1 - %T' " + files);
    EXPECT_EQ(r.status, 0) << r.err;
    // Each line holds the old and new path parted by a tab, with a third column only for a
    // collision. The slash in "Two/Three" is dropped from the name.
    EXPECT_EQ(r.out, (dir / "a.flac").string() + "\t" + (dir / "Band - One.flac").string() +
                         "\t(collides: will keep its name)\n" + (dir / "b.flac").string() + "\t" +
                         (dir / "Band - TwoThree.flac").string() + "\n");
    EXPECT_TRUE(fs::exists(dir / "a.flac"));

    r = RunRuvo("rename --pattern '%1 - %T' " + files);
    // One refused move makes the status 1, but b.flac is still renamed.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("a.flac: not moved to"), std::string::npos) << r.err;
    EXPECT_EQ(ReadText(dir / "Band - One.flac"), "taken");
    EXPECT_TRUE(fs::exists(dir / "Band - TwoThree.flac"));

    // A separate process, so the moves to take back must have been stored by the run before. Only
    // b.flac was moved, so only it returns.
    r = RunRuvo("rename --undo");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir / "b.flac"));
    EXPECT_FALSE(fs::exists(dir / "Band - TwoThree.flac"));
    EXPECT_EQ(RunRuvo("rename --undo").status, 1);  // nothing left to undo
    EXPECT_EQ(RunRuvo("rename --case 7 -p x " + files).status, 2);
}

TEST(CliTags, ReplayGainWritesTrackAndAlbumFields)
{
    TempDir dir;
    Tagged(dir / "a.flac", "Band", "One");
    // A single file also counts as an album, so album fields are expected below as well.
    const Result r = RunRuvo("tags --replaygain --peak sample " + ShellQuote((dir / "a.flac").string()));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("a.flac: track gain "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(", sample peak "), std::string::npos) << r.out;
    std::string tags;
    test::Run("metaflac --export-tags-to=- " + ShellQuote((dir / "a.flac").string()), &tags);
    // The artist is looked for too, to show that the old tags survive the writing.
    for (const char* key : {"REPLAYGAIN_TRACK_GAIN=", "REPLAYGAIN_TRACK_PEAK=", "REPLAYGAIN_ALBUM_GAIN=",
                            "REPLAYGAIN_ALBUM_PEAK=", "artist=Band"})
        EXPECT_NE(tags.find(key), std::string::npos) << key << "\n" << tags;
    EXPECT_EQ(RunRuvo("tags --replaygain --peak loud " + ShellQuote((dir / "a.flac").string())).status, 2);
}

}  // namespace
}  // namespace ruvo::test
