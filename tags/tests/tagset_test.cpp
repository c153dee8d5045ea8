// The tag-set writer: flagged fields written, the rest kept, mutagen judging.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "ruvo/common/Unicode.h"
#include "ruvo/tags/FileInfo.h"
#include "ruvo/tags/TagSet.h"
#include "id3_test_util.h"
#include "ruvo/testsupport.h"
#include "vorbis_support.h"

namespace ruvo::tags {
namespace {

namespace fs = std::filesystem;
using ruvo::test::ReadBytes;
using ruvo::test::ShellQuote;

// Writes tag sets with WriteTagSet and checks the result with mutagen, with the project's own
// reader and byte by byte. The TagSetFormats cases share one fixture that encodes a sine, tags it
// through the oracle script and adds a field the writer does not know, so each case starts from a
// file tagged by other software. The single tests that follow cover MPEG files without tags,
// refused formats and names, track text, failed saves and fields left alone. Where a write is
// refused or has nothing to do, the file's bytes are compared with a copy taken before.
const std::string kOracle = std::string(RUVO_SOURCE_DIR) + "/tags/tests/fileinfo_oracle.py";

struct Format {
    const char* ext;
    const char* make;   // {in} a 1 s WAV, {out}
    const char* extra;  // mutagen code adding a field the writer does not model, on f
    const char* check;  // mutagen code printing that field from f
};

const Format kFormats[] = {
    {"mp3", "lame --quiet -b 128 {in} {out}",
     "from mutagen.id3 import TXXX\nf.tags.add(TXXX(desc='MOOD', text='calm'))",
     "print(f.tags['TXXX:MOOD'])"},
    {"flac", "flac -s -f -o {out} {in}", "f['MOOD'] = 'calm'", "print(f['MOOD'][0])"},
    {"ogg", "oggenc -Q -o {out} {in}", "f['MOOD'] = 'calm'", "print(f['MOOD'][0])"},
    {"wma", "ffmpeg -v quiet -y -i {in} -c:a wmav2 {out}", "f['WM/Mood'] = 'calm'", "print(f['WM/Mood'][0])"},
};

// Replaces each occurrence of key, searching from the start again after every replacement. The
// value must therefore not contain the key, and the key must not be empty, or the loop would not
// end.
std::string Subst(std::string s, const std::string& key, const std::string& value)
{
    for (size_t p; (p = s.find(key)) != std::string::npos;) s.replace(p, key.size(), value);
    return s;
}

// Runs code with f already opened by mutagen on the file and returns what it printed, final
// newline included. Error output is merged in, so a Python traceback appears in the failure
// message.
std::string Py(const std::string& code, const fs::path& file)
{
    std::string out;
    EXPECT_EQ(ruvo::test::Run("/usr/bin/python3 -c " +
                                  ShellQuote("import sys, mutagen\nf = mutagen.File(sys.argv[1])\n" + code) +
                                  " " + ShellQuote(file.string()) + " 2>&1",
                              &out),
              0)
        << out;
    return out;
}

// Turns the script's key=value lines into a map. The split is at the first '=', so a value may
// itself contain one; lines without '=' are dropped.
std::map<std::string, std::string> Oracle(const fs::path& file)
{
    std::string out;
    ruvo::test::Run("/usr/bin/python3 " + ShellQuote(kOracle) + " read " + ShellQuote(file.string()), &out);
    std::map<std::string, std::string> values;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (size_t eq = line.find('='); eq != std::string::npos)
            values[line.substr(0, eq)] = line.substr(eq + 1);
    return values;
}

class TagSetFormats : public ::testing::TestWithParam<Format> {
protected:
    void SetUp() override
    {
        // A skip here ends SetUp and also keeps the test body from running, so no case meets a
        // half-made file.
        for (const char* t : {"ffmpeg", "lame", "flac", "oggenc"})
            if (!ruvo::test::HaveTool(t)) GTEST_SKIP() << t << " missing";
        const fs::path wav = dir_ / "in.wav";
        file_ = dir_ / (std::string("file.") + GetParam().ext);
        ASSERT_EQ(
            ruvo::test::Run("ffmpeg -v quiet -y -f lavfi -i sine=d=1 -ac 2 " + ShellQuote(wav.string())), 0);
        // The paths are quoted before they go into the template, which itself has no quotes around
        // {in} and {out}.
        ASSERT_EQ(ruvo::test::Run(Subst(Subst(GetParam().make, "{in}", ShellQuote(wav.string())), "{out}",
                                        ShellQuote(file_.string()))),
                  0);
        ASSERT_EQ(
            ruvo::test::Run("/usr/bin/python3 " + ShellQuote(kOracle) + " tag " + ShellQuote(file_.string())),
            0);
        // The save comes on a line of its own, so extra must be made of complete Python
        // statements; the mp3 one starts with an import.
        Py(std::string(GetParam().extra) + "\nf.save()", file_);
    }
    ruvo::test::TempDir dir_;
    fs::path file_;
};

TEST_P(TagSetFormats, FlaggedFieldsChangeTheRestStays)
{
    auto before = Oracle(file_);
    TSetInfo set;
    set.Title = u"Новое название";
    set.SetTitle = true;
    set.Track = 9;
    set.SetTrack = true;
    set.Artist = u"not written";  // not flagged
    std::string error;
    ASSERT_TRUE(WriteTagSet(Utf8ToWide(file_.string()), set, &error)) << error;
    auto after = Oracle(file_);
    EXPECT_EQ(after["title"], "Новое название");
    EXPECT_EQ(after["track"], "9");
    // Besides the tags, the decoded length, sample rate and channel count must match, which shows
    // that the audio still decodes as before.
    for (const char* kept :
         {"artist", "album", "genre", "year", "comment", "decoded_ms", "samplerate", "channels"})
        EXPECT_EQ(after[kept], before[kept]) << kept;
    EXPECT_EQ(Py(GetParam().check, file_), "calm\n");  // the field no one models is kept

    // The reader sees what was written.
    RegisterStandardInfoReaders();
    TFullInfo info;
    ASSERT_TRUE(ReadFileInfo(Utf8ToWide(file_.string()), info));
    EXPECT_EQ(info.Title, u"Новое название");
    // The unary plus hands the macro a plain number, not a reference to the field.
    EXPECT_EQ(+info.Numbers.Track, 9);
}

TEST_P(TagSetFormats, NothingFlaggedLeavesTheFileAsItWas)
{
    const auto bytes = ReadBytes(file_);
    TSetInfo set;
    // The title is set but SetTitle is not: the flag alone decides, and a set without flags counts
    // as success.
    set.Title = u"ignored";
    std::string error;
    ASSERT_TRUE(WriteTagSet(Utf8ToWide(file_.string()), set, &error)) << error;
    EXPECT_EQ(ReadBytes(file_), bytes);
}

TEST_P(TagSetFormats, ReadOnlyFileIsRefused)
{
    const auto bytes = ReadBytes(file_);
    fs::permissions(file_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::replace);
    TSetInfo set;
    set.Title = u"x";
    set.SetTitle = true;
    std::string error;
    EXPECT_FALSE(WriteTagSet(Utf8ToWide(file_.string()), set, &error));
    EXPECT_NE(error.find("read-only"), std::string::npos) << error;
    // The refusal must come before any change, so the comparison is of the whole file and not of
    // its tags.
    EXPECT_EQ(ReadBytes(file_), bytes);
}

INSTANTIATE_TEST_SUITE_P(Formats, TagSetFormats, ::testing::ValuesIn(kFormats),
                         [](const auto& p) { return std::string(p.param.ext); });

TEST(TagSet, MpegWithoutTagsGetsBoth)
{
    if (!ruvo::test::HaveTool("lame")) GTEST_SKIP();
    ruvo::test::TempDir dir;
    const fs::path wav = dir / "in.wav", mp3 = dir / "plain.mp3";
    // lame runs only if ffmpeg has succeeded, and the one status covers both.
    ASSERT_EQ(ruvo::test::Run("ffmpeg -v quiet -y -f lavfi -i sine=d=1 " + ShellQuote(wav.string()) +
                              " && lame --quiet -b 64 " + ShellQuote(wav.string()) + " " +
                              ShellQuote(mp3.string())),
              0);
    TSetInfo set;
    set.Genre = u"Jazz";
    set.SetGenre = true;
    set.Track = 300;  // beyond the ID3v1 track byte: ID3v2 keeps it whole, ID3v1 has none
    set.SetTrack = true;
    std::string error;
    ASSERT_TRUE(WriteTagSet(Utf8ToWide(mp3.string()), set, &error)) << error;
    // Python's print puts a space between the two frames, hence "Jazz 300".
    EXPECT_EQ(Py("print(f.tags['TCON'], f.tags['TRCK'])", mp3), "Jazz 300\n");
    const auto bytes = ReadBytes(mp3);
    ASSERT_GE(bytes.size(), 128u);
    // An ID3v1 tag is the last 128 bytes of the file and starts with these three letters.
    EXPECT_EQ(std::string(bytes.end() - 128, bytes.end() - 125), "TAG");
    EXPECT_EQ(bytes[bytes.size() - 1], 8);  // the genre byte of Jazz
    // The track would sit in the byte before the genre. 300 does not fit in one byte, and cutting
    // it to 8 bits would leave 44, a wrong track, so zero is expected.
    EXPECT_EQ(bytes[bytes.size() - 2], 0);  // no track byte
}

TEST(TagSet, FormatsItCannotWriteAreAnError)
{
    ruvo::test::TempDir dir;
    TSetInfo set;
    set.Title = u"x";
    set.SetTitle = true;
    // The contents are plain text in each case; three names have extensions the writer does not
    // handle and one has none.
    for (const char* name : {"a.aac", "a.wav", "a.ape", "noext"}) {
        const fs::path file = dir / name;
        ruvo::test::WriteText(file, "some bytes that stay");
        std::string error;
        EXPECT_FALSE(WriteTagSet(Utf8ToWide(file.string()), set, &error)) << name;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(ruvo::test::ReadText(file), "some bytes that stay");
    }
    EXPECT_TRUE(IsTaggableFile(u"a.aac"));  // taggable, yet nothing is written
    std::string error;
    // Here the extension is one the writer handles, and the missing file alone makes the write
    // fail.
    EXPECT_FALSE(WriteTagSet(Utf8ToWide((dir / "missing.mp3").string()), set, &error));
}

// A file whose content is another format than its name says is refused with
// that format named, and left byte for byte; its information is left to the
// readers of its own kind.
TEST(TagSet, MisnamedFilesAreRefusedUntouched)
{
    ruvo::test::TempDir dir;
    // The container is forced with -f, so the content follows it and not the extension: "wav.mp3"
    // is a WAV file. The last member is the format name the error must give.
    const struct {
        const char* codec;
        const char* container;
        const char* named;
        const char* format;
    } cases[] = {
        {"pcm_s16le", "wav", "wav.mp3", "WAV"},         {"libvorbis", "ogg", "ogg.mp3", "Ogg Vorbis"},
        {"flac", "flac", "flac.mp3", "FLAC"},           {"aac", "ipod", "m4a.mp3", "MP4"},
        {"pcm_s16le", "wav", "wav.ogg", "WAV"},         {"flac", "flac", "flac.wma", "FLAC"},
        {"libvorbis", "ogg", "ogg.flac", "Ogg Vorbis"},
    };
    RegisterStandardInfoReaders();
    TSetInfo set;
    set.Artist = u"x";
    set.SetArtist = true;
    for (const auto& c : cases) {
        const fs::path file = dir / c.named;
        ASSERT_EQ(ruvo::test::Run(std::string("ffmpeg -v quiet -y -f lavfi -i sine=d=0.5 -c:a ") + c.codec +
                                  " -f " + c.container + " " + ShellQuote(file.string())),
                  0);
        const auto bytes = ReadBytes(file);
        std::string error;
        EXPECT_FALSE(WriteTagSet(Utf8ToWide(file.string()), set, &error)) << c.named;
        // For "m4a.mp3" the message must contain "holds MP4", and the next check wants the full
        // path in it too.
        EXPECT_NE(error.find(std::string("holds ") + c.format), std::string::npos) << error;
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        EXPECT_EQ(ReadBytes(file), bytes) << c.named;
        TFullInfo info;
        // Only the files named .mp3 are expected to give no information; nothing is asserted about
        // reading the others.
        if (std::string(c.named).ends_with(".mp3")) {
            EXPECT_FALSE(ReadFileInfo(file.u16string(), info)) << c.named;
        }
    }
}

TEST(TagSet, TrackMustBeANumberOrNumberSlashTotal)
{
    // Accepted are an empty text, digits, or digits on both sides of one slash. Spaces, signs,
    // letters and a missing side are refused. This table runs before the tool check, so it is
    // tested even without lame.
    for (const auto& [text, ok] : std::initializer_list<std::pair<WideString, bool>>{{u"", true},
                                                                                     {u"3", true},
                                                                                     {u"3/12", true},
                                                                                     {u"abc", false},
                                                                                     {u"3/", false},
                                                                                     {u"/3", false},
                                                                                     {u"3a", false},
                                                                                     {u" 3", false},
                                                                                     {u"-1", false}})
        EXPECT_EQ(IsTrackText(text), ok) << WideToUtf8(text);
    if (!ruvo::test::HaveTool("lame")) GTEST_SKIP();
    ruvo::test::TempDir dir;
    const fs::path mp3 = test::MakeMp3(dir, "a.mp3");
    TSetInfo set;
    set.Track = 3, set.TrackText = u"3/9", set.SetTrack = true;
    ASSERT_TRUE(WriteTagSet(mp3.u16string(), set));
    const auto bytes = ReadBytes(mp3);
    // SetTrack is still on from the write above, so the bad text reaches the writer, which must
    // refuse the whole save and leave "3/9" in place.
    set.Track = 0, set.TrackText = u"abc";
    std::string error;
    EXPECT_FALSE(WriteTagSet(mp3.u16string(), set, &error));
    EXPECT_EQ(ReadBytes(mp3), bytes);
}

// An MPEG save is one change: when the file may not grow, neither the ID3v2
// tag nor the trailer is left half-written, in place or rebuilt.
TEST(TagSet, FailedMpegSaveLeavesTheOriginal)
{
    ruvo::test::TempDir dir;
    const fs::path mp3 = test::MakeMp3(dir, "a.mp3");
    TSetInfo set;
    set.Title = u"first", set.SetTitle = true;
    ASSERT_TRUE(WriteTagSet(mp3.u16string(), set));  // a padded tag and an ID3v1 tag
    const auto tagged = ReadBytes(mp3);
    // The limit lies below the trailer: a short tag goes in place (the ID3v2
    // part is written, then the trailer fails and the old bytes go back), a
    // long one is rebuilt through a temporary that cannot be written.
    for (size_t length : {size_t(100), size_t(8000)}) {
        // Both fields get the same length, so the two rounds ask for 200 and 16000 characters of
        // text.
        TSetInfo big;
        big.Title = WideString(length, u'T'), big.SetTitle = true;
        big.Comment = WideString(length, u'C'), big.SetComment = true;
        // One byte less than the file already has, so a write that reaches the end of the trailer
        // fails.
        const int rc = test::RunWithFileSizeLimit(tagged.size() - 1,
                                                  [&] { return WriteTagSet(mp3.u16string(), big) ? 0 : 1; });
        EXPECT_EQ(rc, 1) << length;
        // The second round starts from the file the first one left, so it too relies on the old
        // bytes being back.
        EXPECT_EQ(ReadBytes(mp3), tagged) << length;
        // The folder must list this one name, which shows that the rebuild has removed its
        // temporary.
        EXPECT_EQ(ruvo::test::FolderNames(dir.path()), std::vector<std::string>{"a.mp3"}) << length;
    }
}

// Fields that are not flagged keep their bytes in the ID3v1 tag and the
// Lyrics3 block: setting the album does not put the extended title there.
TEST(TagSet, MpegFieldsNotFlaggedKeepTheirBytes)
{
    ruvo::test::TempDir dir;
    const fs::path mp3 = test::CopyFixture(dir, "ape_lyrics3.mp3");
    const auto before = ReadBytes(mp3);
    TSetInfo set;
    set.Album = u"New album", set.SetAlbum = true;
    ASSERT_TRUE(WriteTagSet(mp3.u16string(), set));
    const auto after = ReadBytes(mp3);
    ASSERT_GE(after.size(), 128u);
    // Takes n bytes at offset at, counted from the start of the 128-byte ID3v1 tag: field(after,
    // 63, 9) gives bytes 63 to 71, where the album begins.
    auto field = [](const std::vector<uint8_t>& b, size_t at, size_t n) {
        return std::string(b.end() - 128 + long(at), b.end() - 128 + long(at + n));
    };
    EXPECT_EQ(field(after, 3, 30), field(before, 3, 30));    // title
    EXPECT_EQ(field(after, 33, 30), field(before, 33, 30));  // artist
    // 97 plus 31 is 128, so this stretch runs to the very end of the file and takes in the genre
    // byte.
    EXPECT_EQ(field(after, 97, 31), field(before, 97, 31));  // comment, track, genre
    EXPECT_EQ(field(after, 63, 9), "New album");
    // The album must have reached the ID3v2 tag as well as the ID3v1 field checked above.
    EXPECT_EQ(
        test::Py(std::string(test::kMutagenId3) + "print(ID3(" + ShellQuote(mp3.string()) + ")['TALB'])"),
        "New album\n");
}

}  // namespace
}  // namespace ruvo::tags
