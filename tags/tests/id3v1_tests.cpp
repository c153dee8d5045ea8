/*
 * Checks reading, writing and removing the ID3v1 trailer together with the Lyrics3 block in front
 * of it. Tags are built in memory, taken from generated fixtures or written onto a plain MP3, and
 * the results are compared as decoded fields, as raw bytes or through mutagen. WriteID3v1 takes
 * the fields and a flag that, when true, removes the trailer; it reports failure by throwing
 * ETagError. The tag code page is state shared by the whole process, so the test that changes it
 * restores it through a scope object. Writes that must run out of space happen in a forked child,
 * which keeps the limit off the test program.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "id3_test_util.h"
#include "ruvo/common/Stream.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/tags/ID3v1.h"
#include "ruvo/tags/TagError.h"

namespace ruvo::tags {
namespace {

using namespace test;
using ruvo::test::TempDir;

// Lays out the 128 bytes by offset: title at 3, artist at 33, year at 93, comment at 97, genre at
// 127. The comment may have at most 30 bytes, as 97 + 30 reaches the genre. b125 and b126 are
// stored after it and so replace its 29th and 30th byte.
std::vector<uint8_t> RawTag(const char* comment30, uint8_t b125, uint8_t b126, uint8_t genre)
{
    std::vector<uint8_t> t(128, 0);
    std::memcpy(t.data(), "TAG", 3);
    std::memcpy(&t[3], "Title  ", 7);
    // The literal has a NUL inside, hence the explicit length of 11. The reader must stop at that
    // NUL and drop the junk, just as it drops the spaces after the title.
    std::memcpy(&t[33], "Artist\0junk", 11);
    std::memcpy(&t[93], "1999", 4);
    std::memcpy(&t[97], comment30, std::strlen(comment30));
    t[125] = b125;
    t[126] = b126;
    t[127] = genre;
    return t;
}

TEST(ID3v1, ReadsBothLayoutsFromMemory)
{
    // Byte 126 is a track number when byte 125 is zero or a space. In the first row byte 125 is
    // '8', so both bytes are text and the comment ends in 567889: 28 characters of the argument,
    // then '8' and '9'. Genre 147 is the last row with a name; 148 gives an empty one.
    struct Row {
        const char* comment;
        uint8_t b125, b126, genre;
        const char16_t* wantComment;
        int wantTrack;
        const char16_t* wantGenre;
    } rows[] = {
        // All 30 bytes are text: ID3v1.0, no track.
        {"123456789012345678901234567890", '8', '9', 17, u"123456789012345678901234567889", 0, u"Rock"},
        {"short", 0, 7, 0, u"short", 7, u"Blues"},
        {"short", 0, 0, 147, u"short", 0, u"Synthpop"},
        {"short", ' ', 3, 148, u"short", 3, u""},
    };
    for (const Row& r : rows) {
        // The 300 bytes of filler make the reader look for the tag at the end of the stream, and
        // Size must count 128, not 428.
        std::vector<uint8_t> file(300, 0x55);
        const auto tag = RawTag(r.comment, r.b125, r.b126, r.genre);
        file.insert(file.end(), tag.begin(), tag.end());
        TRuvoMemoryStream s(file);
        TID3v1Info info;
        ASSERT_TRUE(ReadID3v1(s, info));
        EXPECT_EQ(info.Title, u"Title");
        EXPECT_EQ(info.Artist, u"Artist");
        EXPECT_EQ(info.Year, u"1999");
        EXPECT_EQ(info.Comment, r.wantComment);
        EXPECT_EQ(info.Track, r.wantTrack);
        EXPECT_EQ(info.GenreName, r.wantGenre);
        EXPECT_EQ(info.Size, 128);
    }
}

TEST(ID3v1, ShortOrUntaggedStreamsHaveNoTag)
{
    // 127 is one byte too short for a tag; 128 has the room but not the TAG mark. A read that
    // finds nothing leaves the caller's fields as they were.
    for (size_t size : {0, 5, 127, 128, 4000}) {
        TRuvoMemoryStream s(std::vector<uint8_t>(size, 'x'));
        TID3v1Info info;
        info.Title = u"kept";
        EXPECT_FALSE(ReadID3v1(s, info));
        EXPECT_EQ(info.Title, u"kept");
    }
}

TEST(ID3v1, Lyrics3FieldsReplaceTheShortOnes)
{
    TID3v1Info info;
    ASSERT_TRUE(ReadID3v1(Fixture("lyrics3.mp3").string(), info));
    // A lone CR turns into CR LF; an existing CR LF stays.
    EXPECT_EQ(info.Lyrics, u"line one\r\nline two\r\nline three");
    EXPECT_EQ(info.Title, u"Long title beyond thirty bytes of ID3v1");
    // The fixture's AUT field holds "Lyricist", which must not end up as the artist.
    EXPECT_EQ(info.Artist, u"V1 artist");
    EXPECT_EQ(info.Track, 7);
    const auto bytes = ReadBytes(Fixture("lyrics3.mp3"));
    // Size covers everything after the audio, the Lyrics3 block included.
    EXPECT_EQ(info.Size, int32_t(bytes.size() - 1028));  // the generator's stand-in audio is 1028 bytes
}

TEST(ID3v1, UnknownLyrics3FieldEndsTheFieldWalk)
{
    TID3v1Info info;
    ASSERT_TRUE(ReadID3v1(Fixture("lyrics3_unknown.mp3").string(), info));
    // The read still succeeds, but what follows the unknown field is not used, so the title is the
    // one from ID3v1.
    EXPECT_EQ(info.Lyrics, u"");
    EXPECT_EQ(info.Title, u"Short title");
}

TEST(ID3v1, WritingTwiceLeavesOneTrailerOfTheSameLength)
{
    TempDir dir;
    const auto path = MakeMp3(dir, "a.mp3");
    TID3v1Info info;
    info.Title = u"Title";
    info.Lyrics = u"la la\r\nla";
    info.Genre = 17;
    WriteID3v1(path.string(), info, false);
    const auto once = ReadBytes(path);
    // The second write has to replace the first trailer; appending would make the file longer.
    WriteID3v1(path.string(), info, false);
    EXPECT_EQ(ReadBytes(path), once);
    TID3v1Info back;
    ASSERT_TRUE(ReadID3v1(path.string(), back));
    EXPECT_EQ(back.Lyrics, u"la la\r\nla");
    EXPECT_EQ(back.Size, int32_t(once.size() - PlainMp3().size()));
    // Removal takes the lyrics away with the ID3v1 tag and gives back the exact audio bytes.
    WriteID3v1(path.string(), info, true);
    EXPECT_EQ(ReadBytes(path), PlainMp3());
}

TEST(ID3v1, TrackZeroWritesTheThirtyByteComment)
{
    TempDir dir;
    const auto path = MakeMp3(dir, "a.mp3");
    TID3v1Info info;
    info.Comment = u"123456789012345678901234567890";
    WriteID3v1(path.string(), info, false);
    TID3v1Info back;
    ReadID3v1(path.string(), back);
    EXPECT_EQ(back.Comment, info.Comment);
    EXPECT_EQ(back.Track, 0);
    info.Track = 9;
    WriteID3v1(path.string(), info, false);
    ReadID3v1(path.string(), back);
    // Track 9 needs the last two bytes of the comment field, so 30 characters shrink to 28.
    EXPECT_EQ(back.Comment, u"1234567890123456789012345678");
    EXPECT_EQ(back.Track, 9);
}

TEST(ID3v1, WriteKeepsLyrics3FieldsAndUpdatesTheOnesThatExist)
{
    TempDir dir;
    const auto path = CopyFixture(dir, "lyrics3.mp3");
    TID3v1Info info;
    ReadID3v1(path.string(), info);
    info.Title = u"A new title that is also longer than thirty bytes";
    WriteID3v1(path.string(), info, false);
    TRuvoFileStreamW s(path.string(), TRuvoFileStreamW::fmOpenRead);
    const auto fields = ReadLyrics3Fields(s, LocateTrailer(s));
    // An ASSERT, because the lines below index the fields without a check.
    ASSERT_EQ(fields.size(), 4u);
    EXPECT_EQ(fields[0].Id, "IND");
    // The lyrics were not changed, so their bytes (with the lone CR) stay.
    EXPECT_EQ(fields[1].Data, "line one\rline two\r\nline three");
    EXPECT_EQ(fields[2].Data, "A new title that is also longer than thirty bytes");
    EXPECT_EQ(fields[3].Id, "AUT");
    EXPECT_EQ(fields[3].Data, "Lyricist");
    TID3v1Info back;
    ReadID3v1(path.string(), back);
    EXPECT_EQ(back.Title, info.Title);
}

TEST(ID3v1, TagCodePageTextAndMutagenAgree)
{
    TempDir dir;
    const auto path = MakeMp3(dir, "a.mp3");
    TID3v1Info info;
    info.Title = u"Café Noël";
    info.Artist = u"日本";  // not in Windows-1252
    info.Year = u"2024";
    info.Track = 5;
    info.Genre = 13;
    WriteID3v1(path.string(), info, false);
    const auto bytes = ReadBytes(path);
    // The tag starts 128 bytes before the end; 3 bytes of mark and the 3 letters "Caf" come before
    // the é.
    EXPECT_EQ(bytes[bytes.size() - 128 + 3 + 3], 0xE9);  // é in Windows-1252
    const std::string out = Py("import mutagen.mp3\nf = mutagen.mp3.MP3(" + ShellQuote(path.string()) +
                               ")\nprint(f['TIT2'], f['TPE1'], f['TRCK'], f['TCON'].genres[0], sep='|')");
    EXPECT_EQ(out, "Café Noël|??|5|Pop\n");
}

// Restores the tag code page when a test that changes it ends.
struct CodePageScope {
    // The old code page is saved in the initializer, before the body sets the new one.
    explicit CodePageScope(const std::string& cp) : old(TagCodePage()) { SetTagCodePage(cp); }
    ~CodePageScope() { SetTagCodePage(old); }
    std::string old;
};

TEST(ID3v1, TagCodePageSettingDecidesTheEightBitTexts)
{
    TempDir dir;
    const auto path = MakeMp3(dir, "a.mp3");
    // Has to stay in force until the tag is read back, since reading decodes with the same code
    // page as writing.
    CodePageScope scope("CP1251");
    TID3v1Info info;
    info.Title = u"Привет";
    info.Lyrics = u"Слова";
    WriteID3v1(path.string(), info, false);
    TID3v1Info back;
    ASSERT_TRUE(ReadID3v1(path.string(), back));
    EXPECT_EQ(back.Title, u"Привет");
    EXPECT_EQ(back.Lyrics, u"Слова");
    const auto bytes = ReadBytes(path);
    EXPECT_EQ(bytes[bytes.size() - 125], 0xCF);  // П in Windows-1251
}

TEST(ID3v1, OverlongLyricsAreCutToTheirSizeField)
{
    TempDir dir;
    const auto path = MakeMp3(dir, "a.mp3");
    TID3v1Info info;
    // The size field of a Lyrics3 field has five digits, so 120000 characters are cut to 99999.
    info.Lyrics = WideString(120000, u'x');
    WriteID3v1(path.string(), info, false);
    TID3v1Info back;
    ASSERT_TRUE(ReadID3v1(path.string(), back));
    EXPECT_EQ(back.Lyrics.size(), 99999u);
}

TEST(ID3v1, ReadOnlyFileIsRefusedAndUntouched)
{
    TempDir dir;
    const auto path = MakeMp3(dir, "a.mp3");
    MakeReadOnly(path);
    TID3v1Info info;
    info.Title = u"x";
    try {
        WriteID3v1(path.string(), info, false);
        FAIL() << "a read-only file was written";
    } catch (const ETagError& e) {
        EXPECT_NE(std::string(e.what()).find("read-only"), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadBytes(path), PlainMp3());
}

TEST(ID3v1, InterruptedWritesLeaveTheOldOrTheNewTrailer)
{
    TempDir dir;
    const auto path = CopyFixture(dir, "lyrics3.mp3");
    const auto original = ReadBytes(path);
    TID3v1Info info;
    ReadID3v1(path.string(), info);
    // Growing in place: the disk fills half way through the new trailer.
    TID3v1Info grown = info;
    // Adds 2000 one-byte characters where the limit leaves room for 1000, so the write stops
    // inside the trailer and the old one has to be put back.
    grown.Lyrics += WideString(2000, u'y');
    const int rc = RunWithFileSizeLimit(original.size() + 1000, [&] {
        try {
            WriteID3v1(path.string(), grown, false);
            return 0;
        } catch (const ETagError&) {
            return 3;
        }
    });
    EXPECT_EQ(rc, 3);
    EXPECT_EQ(ReadBytes(path), original);
    // Shrinking goes through a temporary file, which the limit stops too.
    const int rc2 = RunWithFileSizeLimit(100, [&] {
        try {
            // 100 bytes are fewer than the audio needs, so the temporary copy cannot be completed.
            WriteID3v1(path.string(), info, true);
            return 0;
        } catch (const ETagError&) {
            return 3;
        }
    });
    EXPECT_EQ(rc2, 3);
    EXPECT_EQ(ReadBytes(path), original);
    // One directory entry means the temporary file was cleaned up.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace ruvo::tags
