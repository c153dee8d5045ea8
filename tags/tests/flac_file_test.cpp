/*
 * Exercises reading, editing and removing FLAC tags on real files, with metaflac and flac as
 * independent judges. Most tests follow one path: take a snapshot of tags, blocks or audio bytes,
 * read the file into a TFLACfile, set fields, write, and compare the file with the snapshot. The
 * fixture builds a new song.flac in its own folder for each test, so a test may damage it freely.
 * The size of an edit against the padding decides whether a write happens in place or rebuilds the
 * file. The last test builds block lists by hand and works through memory streams.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ruvo/common/Unicode.h"
#include "ruvo/tags/FlacFile.h"
#include "ruvo/tags/TagSet.h"
#include "vorbis_support.h"

namespace ruvo {
namespace {

using namespace ruvo::test;
namespace fs = std::filesystem;

// One NAME=value line per comment, in file order, so comparing the whole text also notices
// reordered or lost items.
std::string Tags(const fs::path& f)
{
    return MustRun("metaflac --export-tags-to=- " + ShellQuote(f.string()));
}

// Padding and comments are left out because a tag edit is meant to change them.
std::string BlockList(const fs::path& f)
{
    // The last-block flag moves with the padding; everything else must stay.
    return MustRun("metaflac --list --except-block-type=PADDING,VORBIS_COMMENT " + ShellQuote(f.string()) +
                   " | grep -v 'is last:'");
}

// The start is looked up anew on each call, so two versions of a file compare equal even when
// their metadata differs in length.
std::vector<uint8_t> AudioBytes(const fs::path& f)
{
    TFLACfile flac;
    flac.ReadTag(f.string());
    auto bytes = ReadBytes(f);
    return std::vector<uint8_t>(bytes.begin() + flac.AudioStart(), bytes.end());
}

// flac -t decodes the whole stream and checks it against the MD5 stored in STREAMINFO, so a
// misplaced audio start fails here.
bool FlacTestPasses(const fs::path& f)
{
    return Run("flac -s -t " + ShellQuote(f.string())) == 0;
}

// A FLAC file from ffmpeg with non-ASCII tags; metaflac adds ReplayGain,
// a picture, a second ARTIST and a MusicBrainz id. It keeps 8 KB of padding.
class FlacFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        file = dir / "song.flac";
        MakeAudio(file,
                  "-c:a flac -metadata title='Привет, мир' -metadata album='東京の夜' -metadata track=3/12");
        fs::path cover = dir / "cover.png";
        MustRun("ffmpeg -nostdin -loglevel error -f lavfi -i color=blue:s=32x32 -frames:v 1 " +
                ShellQuote(cover.string()));
        // --set-tag adds an item and does not replace one, so both ARTIST items stay, in this
        // order. Field and Extra are tested on that order.
        MustRun(
            "metaflac --add-replay-gain --set-tag='ARTIST=Первый 🎉' --set-tag=ARTIST=Second "
            "--set-tag=MUSICBRAINZ_TRACKID=0b5c6a4e-1f7a-4f51-8e0e-3f1e6b8f3e21 --import-picture-from=" +
            ShellQuote(cover.string()) + " " + ShellQuote(file.string()));
        // Later tests expect song.flac to be the only name in the folder, which is how they notice
        // a temporary left behind.
        fs::remove(cover);
    }
    TempDir dir;
    fs::path file;
};

TEST_F(FlacFixture, ReadsStreamInfoFieldsAndExtraItems)
{
    TFLACfile flac;
    ASSERT_TRUE(flac.ReadTag(file.string()));
    // A PICTURE block does not make the file invalid.
    EXPECT_TRUE(flac.Valid());
    EXPECT_EQ(flac.Channels(), 2);
    EXPECT_EQ(flac.SampleRate(), 44100);
    EXPECT_EQ(flac.BitsPerSample(), 16);
    EXPECT_EQ(std::to_string(flac.Samples()) + "\n",
              MustRun("metaflac --show-total-samples " + ShellQuote(file.string())));
    EXPECT_NEAR(flac.Duration(), 3.0, 0.001);
    EXPECT_GT(flac.BitRate(), 0);
    EXPECT_EQ(flac.Field("TITLE"), u"Привет, мир");
    EXPECT_EQ(flac.Field("ALBUM"), u"東京の夜");
    EXPECT_EQ(flac.Field("ARTIST"), u"Первый 🎉");
    EXPECT_EQ(flac.Field("TRACKNUMBER"), u"3/12");
    // Field gives the first ARTIST; the repeated one must turn up here, or a rewrite could lose it
    // unnoticed.
    auto extra = flac.Extra();
    EXPECT_NE(std::find(extra.begin(), extra.end(), std::pair<std::string, WideString>("ARTIST", u"Second")),
              extra.end());
    bool picture = false;
    // Type 6 is PICTURE in the FLAC format.
    for (const auto& b : flac.Blocks()) picture = picture || b.type == 6;
    EXPECT_TRUE(picture);

    // Reading from memory must agree with reading from disk on both the items and the audio
    // offset.
    TRuvoMemoryStream memory(ReadBytes(file));
    TFLACfile fromMemory;
    fromMemory.ReadFrom(memory);
    EXPECT_EQ(fromMemory.Comments().Items, flac.Comments().Items);
    EXPECT_EQ(fromMemory.AudioStart(), flac.AudioStart());
}

// Within the padding the metadata is rewritten in place: same length, the
// audio bytes untouched, other comments and blocks as they were.
TEST_F(FlacFixture, WriteWithinPaddingKeepsLengthAndEverythingElse)
{
    auto size = fs::file_size(file);
    auto audio = AudioBytes(file);
    std::string blocks = BlockList(file);
    std::string tags = Tags(file);
    TFLACfile flac;
    flac.ReadTag(file.string());
    // The new title takes 15 bytes in UTF-8 and the old one 20, so the padding has to absorb 5
    // bytes for the length to stay the same.
    flac.SetField("TITLE", u"Новое 🎸");
    ASSERT_TRUE(flac.WriteTag(file.string())) << flac.LastError();

    EXPECT_EQ(fs::file_size(file), size);
    EXPECT_EQ(AudioBytes(file), audio);
    EXPECT_EQ(BlockList(file), blocks);
    std::string expected = tags;
    expected.replace(expected.find("Привет, мир"), std::string("Привет, мир").size(), "Новое 🎸");
    EXPECT_EQ(Tags(file), expected);
    EXPECT_EQ(ProbeTag(file, "title"), "Новое 🎸");
    EXPECT_TRUE(FlacTestPasses(file));
}

// Without padding the file is rebuilt through a temporary: it grows, the
// blocks and the audio stay, and the new padding holds 4,096 bytes.
TEST_F(FlacFixture, WriteBeyondPaddingRebuildsTheFile)
{
    // Without --dont-use-padding metaflac would put padding in place of the removed blocks. The
    // snapshots are taken after this step because it rewrites the file.
    MustRun("metaflac --remove --block-type=PADDING --dont-use-padding " + ShellQuote(file.string()));
    auto audio = AudioBytes(file);
    std::string blocks = BlockList(file);
    std::string md5 = AudioMd5(file);
    TFLACfile flac;
    flac.ReadTag(file.string());
    // In UTF-8 these 30,000 letters take 60,000 bytes, and no padding is left to hold them.
    flac.SetField("COMMENT", WideString(30000, u'ю'));
    // Setting a field to an empty text removes its item, as the TRACKNUMBER check below confirms.
    flac.SetField("TRACKNUMBER", u"");
    ASSERT_TRUE(flac.WriteTag(file.string())) << flac.LastError();

    EXPECT_EQ(AudioBytes(file), audio);
    EXPECT_EQ(AudioMd5(file), md5);
    EXPECT_EQ(BlockList(file), blocks);
    std::string tags = Tags(file);
    EXPECT_NE(tags.find("COMMENT=" + WideToUtf8(WideString(30000, u'ю'))), std::string::npos);
    EXPECT_EQ(tags.find("TRACKNUMBER"), std::string::npos);
    EXPECT_NE(tags.find("REPLAYGAIN_TRACK_GAIN="), std::string::npos);
    EXPECT_NE(tags.find("ARTIST=Second"), std::string::npos);
    EXPECT_NE(
        MustRun("metaflac --list --block-type=PADDING " + ShellQuote(file.string())).find("length: 4096"),
        std::string::npos);
    EXPECT_TRUE(FlacTestPasses(file));
    // The temporary of the rebuild must be gone.
    EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"song.flac"});
}

TEST_F(FlacFixture, FileWithoutCommentBlockGetsOne)
{
    MustRun("metaflac --remove --block-type=VORBIS_COMMENT " + ShellQuote(file.string()));
    ASSERT_EQ(Tags(file), "");
    std::string error;
    tags::TSetInfo set;
    // Each value comes with a Set flag that marks it for writing.
    set.Artist = u"Кто", set.SetArtist = true;
    set.Year = u"2024", set.SetYear = true;
    // The text "3/12" is what must reach the file, not the bare number 3. The newline in the check
    // below pins the end of the value.
    set.Track = 3, set.TrackText = u"3/12", set.SetTrack = true;
    ASSERT_TRUE(tags::WriteTagSet(file.u16string(), set, &error)) << error;
    std::string tags = Tags(file);
    EXPECT_NE(tags.find("ARTIST=Кто\n"), std::string::npos) << tags;
    EXPECT_NE(tags.find("DATE=2024\n"), std::string::npos);
    EXPECT_NE(tags.find("TRACKNUMBER=3/12\n"), std::string::npos);
    EXPECT_TRUE(FlacTestPasses(file));
}

// Removing the tag drops the named fields; other items and blocks stay.
TEST_F(FlacFixture, RemoveTagKeepsWhatItDoesNotName)
{
    TFLACfile flac;
    // RemoveTag is called on a new object, with no ReadTag before it, so it has to load the blocks
    // itself.
    ASSERT_TRUE(flac.RemoveTag(file.string())) << flac.LastError();
    std::string tags = Tags(file);
    EXPECT_EQ(tags.find("TITLE="), std::string::npos) << tags;
    // Neither ARTIST item may survive, the repeated one included, although reading lists that one
    // under Extra.
    EXPECT_EQ(tags.find("ARTIST="), std::string::npos);
    EXPECT_NE(tags.find("REPLAYGAIN_TRACK_GAIN="), std::string::npos);
    EXPECT_NE(tags.find("MUSICBRAINZ_TRACKID="), std::string::npos);
    EXPECT_TRUE(FlacTestPasses(file));
}

TEST_F(FlacFixture, LeadingID3v2TagIsKept)
{
    // An ID3v2.3 tag of 10 + 20 bytes: one TIT2 frame "ID3 title".
    std::vector<uint8_t> id3 = {'I', 'D', '3', 3, 0, 0, 0,  0, 0, 20, 'T',
                                'I', 'T', '2', 0, 0, 0, 10, 0, 0, 0};
    for (char c : std::string("ID3 title")) id3.push_back(uint8_t(c));
    auto bytes = ReadBytes(file);
    bytes.insert(bytes.begin(), id3.begin(), id3.end());
    WriteBytes(file, bytes);
    MustRun("metaflac --remove --block-type=PADDING --dont-use-padding " + ShellQuote(file.string()) +
            " 2>/dev/null || true");
    // This also restores the fixture's own padding, so the short title below has room.
    WriteBytes(file, bytes);  // metaflac may drop the ID3 tag; keep ours

    TFLACfile flac;
    ASSERT_TRUE(flac.ReadTag(file.string()));
    // 10 bytes of tag header, 10 of frame header, 1 encoding byte and the 9 letters of "ID3 title"
    // make 30. FLAC data starts only after them.
    EXPECT_EQ(flac.ID3v2Size(), 30);
    ASSERT_TRUE(flac.Valid());
    // 20,000 letters exceed the 8 KB of padding. The same object does both writes, so what it
    // knows of the file must still be right after the first one.
    for (WideString title : {WideString(u"short"), WideString(20000, u'z')}) {  // in place, then rebuilt
        flac.SetField("TITLE", title);
        ASSERT_TRUE(flac.WriteTag(file.string())) << flac.LastError();
        auto now = ReadBytes(file);
        EXPECT_TRUE(std::equal(id3.begin(), id3.end(), now.begin()));
        TFLACfile again;
        again.ReadTag(file.string());
        EXPECT_EQ(again.Field("TITLE"), title);
        EXPECT_EQ(again.Field("ARTIST"), u"Первый 🎉");
        EXPECT_TRUE(FlacTestPasses(file));
    }
}

TEST_F(FlacFixture, ReadOnlyFileIsRefusedAndUntouched)
{
    auto bytes = ReadBytes(file);
    // Owner read stays on so that the bytes can be compared afterwards. The refusal must also name
    // its cause in LastError.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
    TFLACfile flac;
    flac.ReadTag(file.string());
    flac.SetField("TITLE", u"changed");
    EXPECT_FALSE(flac.WriteTag(file.string()));
    EXPECT_NE(flac.LastError().find("read-only"), std::string::npos) << flac.LastError();
    EXPECT_EQ(ReadBytes(file), bytes);
}

TEST_F(FlacFixture, InterruptedRebuildLeavesTheOriginal)
{
    auto bytes = ReadBytes(file);
    // 50,000 letters do not fit the padding, so a rebuild is needed, and a limit of half the
    // file's size stops it before the copy is complete. The original must survive byte for byte
    // with no temporary beside it.
    int rc = RunWithFileSizeLimit(bytes.size() / 2, [&] {
        TFLACfile flac;
        flac.ReadTag(file.string());
        flac.SetField("LYRICS", WideString(50000, u'l'));
        return flac.WriteTag(file.string());
    });
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(ReadBytes(file), bytes);
    EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"song.flac"});
}

TEST_F(FlacFixture, DumpListsBlocksAndComments)
{
    auto lines = DumpFlacBlocks(file.string(), false);
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    // The body of a STREAMINFO block is 34 bytes long by format.
    EXPECT_NE(all.find("block STREAMINFO=size 34"), std::string::npos) << all;
    EXPECT_NE(all.find("block PICTURE="), std::string::npos);
    EXPECT_NE(all.find("comment ARTIST=Second"), std::string::npos);
}

// Hand-made block lists around a real STREAMINFO: what is valid, where the
// list ends, and the 36-bit sample count.
TEST(FlacFile, BlockListEdgeCases)
{
    TempDir dir;
    fs::path f = dir / "t.flac";
    MakeAudio(f, "-c:a flac", 1);
    auto bytes = ReadBytes(f);
    TFLACfile real;
    real.ReadTag(f.string());
    // After the 4 bytes "fLaC" come a 4-byte block header and 34 bytes of body, hence 4 to 42.
    std::vector<uint8_t> streaminfo(bytes.begin() + 4, bytes.begin() + 42);
    // The top bit of this byte is the last-block flag and the rest is the type, 0 for STREAMINFO.
    streaminfo[0] = 0;  // not last
    std::vector<uint8_t> audio(bytes.begin() + real.AudioStart(), bytes.end());
    // Type 4 with an empty vendor text and one item "A=b". The body is 4 + 4 + 4 + 3 = 15 bytes,
    // the length set below. The inner lengths are little-endian, the block length big-endian.
    std::vector<uint8_t> comment = {4, 0, 0, 12, 0, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 'A', '=', 'b'};
    comment[3] = 15;

    // valid and comments are separate because comments read before the damage stay available. Type
    // 127 comes before the comment block, so that case finds none. 0x81 is padding with the
    // last-block flag set.
    struct Case {
        const char* what;
        std::vector<std::vector<uint8_t>> blocks;
        bool valid;
        bool comments;
    } cases[] = {
        {"empty padding before the comments", {{1, 0, 0, 0}, comment, {0x81, 0, 0, 2, 0, 0}}, true, true},
        {"reserved type kept", {{10, 0, 0, 1, 9}, comment, {0x81, 0, 0, 0}}, true, true},
        {"type 127 is invalid", {{127, 0, 0, 0}, comment}, false, false},
        {"block past the end", {comment, {0x81, 0xFF, 0xFF, 0xFF}}, false, true},
        {"no last block", {comment}, false, true},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> file = {'f', 'L', 'a', 'C'};
        file.insert(file.end(), streaminfo.begin(), streaminfo.end());
        for (const auto& b : c.blocks) file.insert(file.end(), b.begin(), b.end());
        // Only the valid cases are written out and decoded, so only they need audio.
        if (c.valid) file.insert(file.end(), audio.begin(), audio.end());
        TRuvoMemoryStream m(file);
        TFLACfile flac;
        // ReadFrom succeeds even on a broken block list; the verdict is in Valid().
        ASSERT_TRUE(flac.ReadFrom(m));
        EXPECT_EQ(flac.Valid(), c.valid) << c.what;
        EXPECT_EQ(flac.Field("A"), u"");  // not a named field
        EXPECT_EQ(flac.Extra().size(), c.comments ? 1u : 0u) << c.what;
        if (c.valid) {
            TRuvoMemoryStream out;
            flac.SetField("TITLE", u"x");
            ASSERT_TRUE(flac.WriteTo(m, out)) << c.what;
            WriteBytes(dir / "out.flac", out.Bytes());
            EXPECT_TRUE(FlacTestPasses(dir / "out.flac")) << c.what;
            EXPECT_NE(Tags(dir / "out.flac").find("TITLE=x"), std::string::npos) << c.what;
        }
    }

    // The top four bits of the 36-bit sample count count too.
    std::vector<uint8_t> big = bytes;
    // The STREAMINFO body starts at 8, and the low half of its byte 13 holds the top four bits of
    // the count. The high half belongs to the bits per sample and is kept. Setting 3 there adds 3
    // * 2^32 = 12,884,901,888 samples.
    big[8 + 13] = uint8_t((big[8 + 13] & 0xF0) | 0x03);
    TRuvoMemoryStream m(big);
    TFLACfile flac;
    flac.ReadFrom(m);
    EXPECT_EQ(flac.Samples(), (int64_t(3) << 32) + real.Samples());
}

}  // namespace
}  // namespace ruvo
