// Fields as other players see them after a write: several values of one
// name, values read from a fallback name, genre ids, writes that change
// nothing, and the Ogg bit rate beside large comments.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "ruvo/common/Unicode.h"
#include "ruvo/tags/FileInfo.h"
#include "ruvo/tags/OggVorbis.h"
#include "ruvo/tags/TagSet.h"
#include "ruvo/tags/WmaFile.h"
#include "vorbis_support.h"

namespace ruvo::tags {
namespace {

using namespace ruvo::test;
namespace fs = std::filesystem;

const std::string kRuvo = RUVO_PROGRAM_DIR "/ruvo";

std::string Values(const fs::path& file, const std::string& key)
{
    return MustRun(Oracle() + "get " + ShellQuote(file.string()) + " " + key);
}

TSetInfo Artist(const WideString& value)
{
    TSetInfo set;
    set.Artist = value, set.SetArtist = true;
    return set;
}

TEST(TagSetFields, SettingAVorbisFieldReplacesEveryValue)
{
    TempDir dir;
    const fs::path ogg = dir / "a.ogg";
    MakeAudio(ogg, "-c:a libvorbis", 1);
    MustRun(Oracle() + "set " + ShellQuote(ogg.string()) + " ARTIST=First ARTIST=Second GENRE=Rock");
    ASSERT_EQ(Values(ogg, "artist"), "First\nSecond\n");
    std::string out;
    ASSERT_EQ(ruvo::test::Run(
                  ShellQuote(kRuvo) + " tags --set artist=Один " + ShellQuote(ogg.string()) + " 2>&1", &out),
              0)
        << out;
    EXPECT_EQ(Values(ogg, "artist"), "Один\n");
    EXPECT_EQ(Values(ogg, "genre"), "Rock\n");
}

// Clearing a field read from a fallback name keeps that name's value (a
// field of its own elsewhere) and says which one the field now shows.
TEST(TagSetFields, ClearingAFallbackFieldSaysWhatItNowShows)
{
    TempDir dir;
    const fs::path ogg = dir / "a.ogg";
    MakeAudio(ogg, "-c:a libvorbis", 1);
    MustRun(Oracle() + "set " + ShellQuote(ogg.string()) + " PERFORMER=Player DESCRIPTION=About");
    TSetInfo set;
    set.SetArtist = true, set.SetComment = true;
    ASSERT_TRUE(WriteTagSet(ogg.u16string(), set));
    const auto notices = FallbacksStillShown(ogg.u16string(), set);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_NE(notices[0].find("artist cleared; it now shows PERFORMER \"Player\""), std::string::npos)
        << notices[0];
    EXPECT_NE(notices[1].find("DESCRIPTION \"About\""), std::string::npos) << notices[1];
    EXPECT_EQ(Values(ogg, "performer"), "Player\n");

    const fs::path mp3 = dir / "a.mp3";
    MakeAudio(mp3, "-c:a libmp3lame -metadata artist=Main", 1);
    MustRun("/usr/bin/python3 -c " +
            ShellQuote("import sys\nfrom mutagen.id3 import ID3, TOPE\nt = ID3(sys.argv[1])\n"
                       "t.add(TOPE(encoding=3, text='Original'))\nt.save()") +
            " " + ShellQuote(mp3.string()));
    std::string out;
    ASSERT_EQ(ruvo::test::Run(ShellQuote(kRuvo) + " tags --set artist= " + ShellQuote(mp3.string()) + " 2>&1",
                              &out),
              0);
    EXPECT_NE(out.find(mp3.string() + ": artist cleared; it now shows TOPE \"Original\""), std::string::npos)
        << out;
}

// A write that changes nothing leaves the file itself, so its hard links stay one file.
TEST(TagSetFields, WritesThatChangeNothingKeepTheFile)
{
    TempDir dir;
    for (const char* name : {"a.ogg", "a.wma", "a.flac", "a.mp3"}) {
        const fs::path file = dir / name;
        const std::string ext = file.extension().string();
        MakeAudio(file,
                  (ext == ".ogg"    ? "-c:a libvorbis"
                   : ext == ".wma"  ? "-c:a wmav2"
                   : ext == ".flac" ? "-c:a flac"
                                    : "-c:a libmp3lame") +
                      std::string(" -metadata artist=Same"),
                  1);
        ASSERT_TRUE(WriteTagSet(file.u16string(), Artist(u"Same")));  // the MPEG file gets its ID3v1 copy
        fs::create_hard_link(file, dir / (std::string("link-") + name));
        const auto bytes = ReadBytes(file);
        struct stat before {};
        ::stat(file.c_str(), &before);
        ASSERT_TRUE(WriteTagSet(file.u16string(), Artist(u"Same"))) << name;
        struct stat after {};
        ::stat(file.c_str(), &after);
        EXPECT_EQ(after.st_ino, before.st_ino) << name;
        EXPECT_EQ(after.st_nlink, 2u) << name;
        EXPECT_EQ(ReadBytes(file), bytes) << name;
    }
}

TEST(TagSetFields, WmaGenreIdFollowsTheGenre)
{
    TempDir dir;
    const fs::path wma = dir / "a.wma";
    MakeAudio(wma, "-c:a wmav2", 1);
    MustRun(Oracle() + "set " + ShellQuote(wma.string()) + " WM/Genre=Rock 'WM/GenreID=(17)'");
    TSetInfo set;
    set.Genre = u"Jazz", set.SetGenre = true;
    ASSERT_TRUE(WriteTagSet(wma.u16string(), set));
    EXPECT_EQ(Values(wma, "WM/GenreID"), "(8)\n");
    set.Genre = u"Not in the table";
    ASSERT_TRUE(WriteTagSet(wma.u16string(), set));
    EXPECT_EQ(Values(wma, "WM/GenreID"), "");
    EXPECT_EQ(Values(wma, "WM/Genre"), "Not in the table\n");
}

// The Ogg bit rate counts the audio pages: a cover picture and long lyrics
// in the comments do not raise it.
TEST(TagSetFields, OggBitRateIgnoresTheComments)
{
    TempDir dir;
    const fs::path ogg = dir / "a.ogg";
    MakeAudio(ogg, "-c:a libvorbis -b:a 64k", 3);
    TOggVorbis plain;
    ASSERT_TRUE(plain.ReadTag(ogg.string()));
    WriteText(dir / "big.txt", std::string(200000, 'x'));
    MustRun(Oracle() + "set " + ShellQuote(ogg.string()) + " LYRICS=@" +
            ShellQuote((dir / "big.txt").string()));
    TOggVorbis tagged;
    ASSERT_TRUE(tagged.ReadTag(ogg.string()));
    EXPECT_NEAR(tagged.BitRate(), plain.BitRate(), 1);
    EXPECT_LT(tagged.BitRate(), 100);
}

// ffmpeg writing FLAC to a pipe cannot go back to fill in the total: the
// file says 0 samples, and is read (its length from the decoder) and tagged.
TEST(TagSetFields, FlacOfUnknownLengthIsReadAndTagged)
{
    TempDir dir;
    const fs::path flac = dir / "pipe.flac";
    MustRun("ffmpeg -nostdin -loglevel error -f lavfi -i sine=d=2 -c:a flac -f flac - > " +
            ShellQuote(flac.string()));
    ASSERT_EQ(MustRun("metaflac --show-total-samples " + ShellQuote(flac.string())), "0\n");
    RegisterStandardInfoReaders();
    TFullInfo info;
    ASSERT_TRUE(ReadFileInfo(flac.u16string(), info));
    EXPECT_EQ(+info.Numbers.Duration, 2000u);
    EXPECT_EQ(+info.Numbers.SampleRate, 44100u);
    EXPECT_GT(+info.Numbers.Bitrate, 0u);
    ASSERT_TRUE(WriteTagSet(flac.u16string(), Artist(u"Pipe")));
    EXPECT_EQ(Values(flac, "artist"), "Pipe\n");
    EXPECT_EQ(ruvo::test::Run("flac -t -s " + ShellQuote(flac.string()) + " 2>/dev/null"), 0);
}

}  // namespace
}  // namespace ruvo::tags
