// The `ruvo tags` command on files with ID3 blocks.
#include <gtest/gtest.h>

#include "id3_test_util.h"

namespace ruvo::tags {
namespace {

using namespace test;
using ruvo::test::TempDir;

// RUVO_PROGRAM_DIR has to expand to a string literal, since the path is joined by literal
// concatenation.
const std::string kRuvo = RUVO_PROGRAM_DIR "/ruvo";

// Returns the tool's exit status and fills out with its output. The 2>&1 folds error messages into
// that text, so the tests can search it for diagnostics. The args go to the shell as they are, so
// callers quote the paths themselves.
int Ruvo(const std::string& args, std::string* out)
{
    return ruvo::test::Run(ShellQuote(kRuvo) + " " + args + " 2>&1", out);
}

TEST(TagsCommand, ListsEveryBlockAndSetsFieldsKeepingTheRest)
{
    if (!fs::exists(kRuvo)) GTEST_SKIP() << "the ruvo tool is not built";
    TempDir dir;
    const auto path = CopyFixture(dir, "ape_lyrics3.mp3");
    std::string out;
    ASSERT_EQ(Ruvo("tags --json " + ShellQuote(path.string()), &out), 0) << out;
    // The entries are matched as substrings: the order of keys within an entry is fixed by this,
    // the order of the entries is not.
    for (const char* want :
         {"\"format\":\"APEv2\",\"kind\":\"item\",\"name\":\"Title\",\"value\":\"APE Заголовок\"",
          "\"format\":\"Lyrics3\",\"kind\":\"field\",\"name\":\"AUT\",\"value\":\"Lyricist\"",
          "\"format\":\"ID3v1\",\"kind\":\"field\",\"name\":\"title\",\"value\":\"Short title\""})
        EXPECT_NE(out.find(want), std::string::npos) << want << "\n" << out;

    ASSERT_EQ(Ruvo("tags --set title=Новый track=3/12 genre=Jazz " + ShellQuote(path.string()), &out), 0)
        << out;
    // mutagen reads the ID3v2 tag on its own, so the check does not rest on the tool's own
    // listing.
    const std::string mutagen = Py(std::string(kMutagenId3) + "t = ID3(" + ShellQuote(path.string()) +
                                   ")\nprint(t['TIT2'], t['TRCK'], t['TCON'], sep='|')");
    EXPECT_EQ(mutagen, "Новый|3/12|Jazz\n");
    // Each letter that the code page lacks becomes one question mark, so the five letters of Новый
    // are listed as five of them.
    ASSERT_EQ(Ruvo("tags " + ShellQuote(path.string()), &out), 0);
    // The ID3v1 copy follows (its title in the tag code page), and the APEv2 and Lyrics3 blocks stay.
    EXPECT_NE(out.find("ID3v1 field title=?????"), std::string::npos) << out;
    // The command was given the name Jazz; the ID3v1 block stores a one-byte number, 8 for Jazz,
    // and the listing shows that number.
    EXPECT_NE(out.find("ID3v1 field genre=8"), std::string::npos) << out;
    EXPECT_NE(out.find("APEv2 item Title=APE Заголовок"), std::string::npos) << out;
    EXPECT_NE(out.find("Lyrics3 field AUT=Lyricist"), std::string::npos) << out;
}

TEST(TagsCommand, ExitStatusNamesFailuresAndBadUsage)
{
    if (!fs::exists(kRuvo)) GTEST_SKIP() << "the ruvo tool is not built";
    TempDir dir;
    const auto good = MakeMp3(dir, "good.mp3");
    const auto locked = MakeMp3(dir, "locked.mp3");
    MakeReadOnly(locked);
    std::string out;
    // The locked file comes first on purpose. Status 1 reports its failure, while the tag found in
    // good.mp3 below shows that the run goes on to the next file.
    EXPECT_EQ(
        Ruvo("tags --set artist=A " + ShellQuote(locked.string()) + " " + ShellQuote(good.string()), &out),
        1);
    EXPECT_NE(out.find("read-only"), std::string::npos) << out;
    EXPECT_EQ(ReadBytes(locked), PlainMp3());
    EXPECT_EQ(Py(std::string(kMutagenId3) + "print(ID3(" + ShellQuote(good.string()) + ")['TPE1'])"), "A\n");
    // A format without ID3 tags is not given one.
    const auto wav = dir / "a.wav";
    ruvo::test::Run("ffmpeg -loglevel error -f lavfi -i sine=d=0.1 " + ShellQuote(wav.string()));
    const auto wavBytes = ReadBytes(wav);
    EXPECT_EQ(Ruvo("tags --set title=x " + ShellQuote(wav.string()), &out), 1);
    EXPECT_EQ(ReadBytes(wav), wavBytes);
    // Status 2 means the command line is wrong: here no file is named, and on the next line --set
    // has no field=value pair. A file that cannot be handled gives 1 instead.
    EXPECT_EQ(Ruvo("tags", &out), 2);
    EXPECT_EQ(Ruvo("tags --set " + ShellQuote(good.string()), &out), 2);
    EXPECT_EQ(Ruvo("tags " + ShellQuote((dir / "missing.mp3").string()), &out), 1);
}

TEST(TagsCommand, BadTrackIsBadUsageAndFilesWithoutTagsSaySo)
{
    if (!fs::exists(kRuvo)) GTEST_SKIP() << "the ruvo tool is not built";
    TempDir dir;
    const auto mp3 = MakeMp3(dir, "a.mp3");
    std::string out;
    ASSERT_EQ(Ruvo("tags " + ShellQuote(mp3.string()), &out), 0);
    EXPECT_EQ(out, mp3.string() + ":\n  no tags\n");
    ASSERT_EQ(Ruvo("tags --json " + ShellQuote(mp3.string()), &out), 0);
    EXPECT_EQ(out, "{\"file\":\"" + mp3.string() + "\",\"blocks\":0}\n");

    // Gives the file a tag first, so that the rounds below have something to lose.
    ASSERT_EQ(Ruvo("tags --set track=3/12 " + ShellQuote(mp3.string()), &out), 0) << out;
    const auto bytes = ReadBytes(mp3);
    // The valid artist=A stands before the bad track. The bytes must still be the same afterwards,
    // so the fields are checked before the file is written.
    for (const char* bad : {"track=abc", "track=3/", "track=x3"}) {
        EXPECT_EQ(Ruvo(std::string("tags --set artist=A ") + bad + " " + ShellQuote(mp3.string()), &out), 2)
            << bad;
        EXPECT_EQ(ReadBytes(mp3), bytes) << bad;
    }
    // An empty track clears it.
    ASSERT_EQ(Ruvo("tags --set track= " + ShellQuote(mp3.string()), &out), 0) << out;
    EXPECT_EQ(Py(std::string(kMutagenId3) + "print('TRCK' in ID3(" + ShellQuote(mp3.string()) + "))"),
              "False\n");
}

// A failed write names the file and the system's reason, once, and leaves the
// file: a size limit, a full file system and a read-only one (tmpfs mounts
// where the tests may mount).
TEST(TagsCommand, FailuresNameTheFileAndTheSystemsReasonOnce)
{
    if (!fs::exists(kRuvo)) GTEST_SKIP() << "the ruvo tool is not built";
    TempDir dir;
    const auto mp3 = MakeMp3(dir, "a.mp3");
    const std::string longTitle(30000, 'x');
    std::string out;
    // An ignored signal stays ignored across exec, so the write fails with an error instead of
    // SIGXFSZ killing the tool. In bash the limit counts units of 1024 bytes: 20 of them are
    // 20480, less than the title of 30000 alone.
    EXPECT_EQ(
        ruvo::test::Run("bash -c " +
                            ShellQuote("trap '' XFSZ; ulimit -f 20; " + ShellQuote(kRuvo) +
                                       " tags --set title=" + longTitle + " " + ShellQuote(mp3.string())) +
                            " 2>&1",
                        &out),
        1);
    EXPECT_EQ(out, "ruvo: " + mp3.string() + ": file too large\n");
    EXPECT_EQ(ReadBytes(mp3), PlainMp3());

    const fs::path mnt = dir / "mnt";
    fs::create_directory(mnt);
    // Mounting needs privileges. Where it fails the rest is skipped, with the size limit already
    // checked.
    if (ruvo::test::Run("mount -t tmpfs -o size=64k tmpfs " + ShellQuote(mnt.string()) + " 2>/dev/null") != 0)
        GTEST_SKIP() << "no tmpfs mount here";
    // The destructor also runs when an ASSERT leaves the test early. Declared after dir, it is
    // destroyed before dir, so the mount is gone by then.
    struct Unmount {
        fs::path at;
        ~Unmount() { ruvo::test::Run("umount " + ShellQuote(at.string())); }
    } unmount{mnt};
    const auto small = mnt / "a.mp3";
    WriteBytes(small, PlainMp3());
    // Asks for 64 blocks of 1 KiB on a 64 KiB file system that already holds a.mp3, so dd runs out
    // of room and leaves it full. Its own failure is expected and not checked.
    ruvo::test::Run("dd if=/dev/zero of=" + ShellQuote((mnt / "fill").string()) +
                    " bs=1k count=64 2>/dev/null");
    EXPECT_EQ(Ruvo("tags --set title=" + longTitle + " " + ShellQuote(small.string()), &out), 1);
    EXPECT_EQ(out, "ruvo: " + small.string() + ": no space left on the device\n");
    EXPECT_EQ(ReadBytes(small), PlainMp3());
    // Now the file system refuses writes, not the mode bits of the file, and the message has to
    // tell the two apart.
    ASSERT_EQ(ruvo::test::Run("mount -o remount,ro " + ShellQuote(mnt.string())), 0);
    EXPECT_EQ(Ruvo("tags --set title=t " + ShellQuote(small.string()), &out), 1);
    EXPECT_EQ(out, "ruvo: " + small.string() + ": read-only file system\n");
}

}  // namespace
}  // namespace ruvo::tags
