// The tag-set writer: flagged fields written, the rest kept, mutagen judging.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "ruvo/common/Unicode.h"
#include "ruvo/tags/FileInfo.h"
#include "ruvo/tags/TagSet.h"
#include "ruvo/testsupport.h"

namespace ruvo::tags {
namespace {

namespace fs = std::filesystem;
using ruvo::test::ReadBytes;
using ruvo::test::ShellQuote;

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

std::string Subst(std::string s, const std::string& key, const std::string& value)
{
    for (size_t p; (p = s.find(key)) != std::string::npos;) s.replace(p, key.size(), value);
    return s;
}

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
        for (const char* t : {"ffmpeg", "lame", "flac", "oggenc"})
            if (!ruvo::test::HaveTool(t)) GTEST_SKIP() << t << " missing";
        const fs::path wav = dir_ / "in.wav";
        file_ = dir_ / (std::string("file.") + GetParam().ext);
        ASSERT_EQ(
            ruvo::test::Run("ffmpeg -v quiet -y -f lavfi -i sine=d=1 -ac 2 " + ShellQuote(wav.string())), 0);
        ASSERT_EQ(ruvo::test::Run(Subst(Subst(GetParam().make, "{in}", ShellQuote(wav.string())), "{out}",
                                        ShellQuote(file_.string()))),
                  0);
        ASSERT_EQ(
            ruvo::test::Run("/usr/bin/python3 " + ShellQuote(kOracle) + " tag " + ShellQuote(file_.string())),
            0);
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
    for (const char* kept :
         {"artist", "album", "genre", "year", "comment", "decoded_ms", "samplerate", "channels"})
        EXPECT_EQ(after[kept], before[kept]) << kept;
    EXPECT_EQ(Py(GetParam().check, file_), "calm\n");  // the field no one models is kept

    // The reader sees what was written.
    RegisterStandardInfoReaders();
    TFullInfo info;
    ASSERT_TRUE(ReadFileInfo(Utf8ToWide(file_.string()), info));
    EXPECT_EQ(info.Title, u"Новое название");
    EXPECT_EQ(+info.Numbers.Track, 9);
}

TEST_P(TagSetFormats, NothingFlaggedLeavesTheFileAsItWas)
{
    const auto bytes = ReadBytes(file_);
    TSetInfo set;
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
    EXPECT_EQ(ReadBytes(file_), bytes);
}

INSTANTIATE_TEST_SUITE_P(Formats, TagSetFormats, ::testing::ValuesIn(kFormats),
                         [](const auto& p) { return std::string(p.param.ext); });

TEST(TagSet, MpegWithoutTagsGetsBoth)
{
    if (!ruvo::test::HaveTool("lame")) GTEST_SKIP();
    ruvo::test::TempDir dir;
    const fs::path wav = dir / "in.wav", mp3 = dir / "plain.mp3";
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
    EXPECT_EQ(Py("print(f.tags['TCON'], f.tags['TRCK'])", mp3), "Jazz 300\n");
    const auto bytes = ReadBytes(mp3);
    ASSERT_GE(bytes.size(), 128u);
    EXPECT_EQ(std::string(bytes.end() - 128, bytes.end() - 125), "TAG");
    EXPECT_EQ(bytes[bytes.size() - 1], 8);  // the genre byte of Jazz
    EXPECT_EQ(bytes[bytes.size() - 2], 0);  // no track byte
}

TEST(TagSet, FormatsItCannotWriteAreAnError)
{
    ruvo::test::TempDir dir;
    TSetInfo set;
    set.Title = u"x";
    set.SetTitle = true;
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
    EXPECT_FALSE(WriteTagSet(Utf8ToWide((dir / "missing.mp3").string()), set, &error));
}

}  // namespace
}  // namespace ruvo::tags
