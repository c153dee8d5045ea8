// Pictures added, replaced and removed in every format that holds them, each
// result read back by mutagen; the other tags and the audio must not change.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <random>

#include "ruvo/common/Unicode.h"
#include "ruvo/tags/Pictures.h"
#include "ruvo/tags/UserFields.h"
#include "vorbis_support.h"

namespace ruvo::tags {
namespace {

using namespace ruvo::test;
namespace fs = std::filesystem;

// Puts pictures and user fields into mp3, flac, ogg and wma files and lets an outside Python
// script say what each file then holds. Every PictureTest case starts from a new ffmpeg-made file
// in its own temporary folder, where the script, not the code under test, has put the first cover.
// Reading is thus checked on a tag that another program wrote. The cases note the listing, the
// other fields or the audio checksum before a change and compare them after it. The last test
// works in memory, turning one picture into its FLAC, APIC, WM and Base64 forms and back.
std::string PictureOracle(const std::string& args)
{
    return MustRun(std::string("/usr/bin/python3 ") + RUVO_TEST_DATA "/picture_oracle.py " + args);
}

std::vector<uint8_t> Noise(size_t size, unsigned seed)
{
    // The output of mt19937 is fixed by the standard, so one seed gives the same bytes in each
    // run, and the covers with seeds 1, 2 and 3 differ from each other.
    std::mt19937 gen(seed);
    std::vector<uint8_t> b(size);
    for (uint8_t& x : b) x = uint8_t(gen());
    return b;
}

std::string Sha256(const std::vector<uint8_t>& data, const fs::path& scratch)
{
    WriteBytes(scratch, data);
    const std::string out = MustRun("sha256sum " + ShellQuote(scratch.string()));
    fs::remove(scratch);
    // sha256sum prints 64 hex digits, then the file name; only the digits are kept.
    return out.substr(0, 64);
}

// The name serves as file extension and as test name suffix, and codec is passed to ffmpeg as it
// stands.
struct Format {
    const char* name;
    const char* codec;
};

class PictureTest : public ::testing::TestWithParam<Format> {
protected:
    void SetUp() override
    {
        // ffmpeg is given no container option, so it picks the container from this extension.
        file = dir / (std::string("song.") + GetParam().name);
        MakeAudio(file, GetParam().codec, 1);
        cover = Noise(3000, 1);
        WriteBytes(dir / "cover.bin", cover);
        PictureOracle("add " + ShellQuote(file.string()) + " " + ShellQuote((dir / "cover.bin").string()) +
                      " 3 image/jpeg 'Обложка'");
        fs::remove(dir / "cover.bin");
    }
    std::string Listed() { return PictureOracle("list " + ShellQuote(file.string())); }
    // The names in except go unquoted, so that the shell splits "A B" into two arguments.
    std::string Others(const std::string& except = "")
    {
        return PictureOracle("others " + ShellQuote(file.string()) + " " + except);
    }
    std::string Get(const std::string& key)
    {
        return PictureOracle("get " + ShellQuote(file.string()) + " " + key);
    }
    // Builds the line the script prints for a picture, keys in alphabetical order. Nothing is
    // escaped, so a description used here must hold no quote or backslash.
    std::string Line(const TPicture& p)
    {
        return "{\"desc\": \"" + WideToUtf8(p.Description) + "\", \"mime\": \"" + p.MimeType +
               "\", \"sha256\": \"" + Sha256(p.Data, dir / "hash.bin") +
               "\", \"size\": " + std::to_string(p.Data.size()) + ", \"type\": " + std::to_string(p.Type) +
               "}\n";
    }

    TempDir dir;
    fs::path file;
    std::vector<uint8_t> cover;
};

TEST_P(PictureTest, ReadsAddsReplacesAndRemovesLosslessly)
{
    const WideString name = Utf8ToWide(file.string());
    std::vector<TPicture> pictures;
    std::string error;
    ASSERT_TRUE(ReadPictures(name, pictures, &error)) << error;
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].Type, 3u);
    EXPECT_EQ(pictures[0].MimeType, "image/jpeg");
    EXPECT_EQ(pictures[0].Description, u"Обложка");
    EXPECT_EQ(pictures[0].Data, cover);

    const std::string others = Others(), audio = AudioMd5(file), first = Listed();
    // The emoji lies outside the 16-bit range and takes two UTF-16 units, so the description also
    // tests surrogate pairs.
    TPicture back{4, "image/png", u"Back 🎉", 0, 0, 0, 0, Noise(20000, 2)};
    ASSERT_TRUE(AddPicture(name, back, &error)) << error;
    EXPECT_EQ(Listed(), first + Line(back));

    TPicture front{3, "image/png", u"Front", 0, 0, 0, 0, Noise(500, 3)};
    ASSERT_TRUE(ReplacePicture(name, 0, front, &error)) << error;
    // The new front cover takes the place of the old one at index 0; removing and appending would
    // list it after the back cover.
    EXPECT_EQ(Listed(), Line(front) + Line(back));
    ASSERT_TRUE(ReadPictures(name, pictures, &error)) << error;
    // The vector still held one picture from the first read, so a count of 2 also shows that
    // reading replaces its contents and does not append.
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].Data, front.Data);
    EXPECT_EQ(pictures[1], back);

    ASSERT_TRUE(RemovePicture(name, 0, &error)) << error;
    EXPECT_EQ(Listed(), Line(back));
    EXPECT_FALSE(RemovePicture(name, 1, &error));
    // Indexes count from 0 but the message counts from 1: index 1, with one picture left, is
    // "picture 2".
    EXPECT_NE(error.find("no picture 2"), std::string::npos) << error;

    // Lyrics, ReplayGain, private frames and the audio are as they were.
    EXPECT_EQ(Others(), others);
    EXPECT_EQ(AudioMd5(file), audio);
}

TEST_P(PictureTest, ReadOnlyFileIsRefusedWithTheWritersReasonAndLeftAlone)
{
    const auto before = ReadBytes(file);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
    std::string error;
    EXPECT_FALSE(
        AddPicture(Utf8ToWide(file.string()), TPicture{3, "image/png", u"", 0, 0, 0, 0, {1, 2}}, &error));
    EXPECT_NE(error.find("read-only"), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(file), before);
}

TEST_P(PictureTest, UserFieldsReplaceTheirItemsAndKeepTheRest)
{
    const WideString name = Utf8ToWide(file.string());
    // Both names are left out because both items change below.
    const std::string others = Others("REPLAYGAIN_TRACK_GAIN REPLAYGAIN_ALBUM_PEAK"), pictures = Listed(),
                      audio = AudioMd5(file);
    EXPECT_EQ(Get("REPLAYGAIN_TRACK_GAIN"), "-3.20 dB\n");
    // The lower-case name finds the upper-case item, so the lookup ignores case.
    EXPECT_EQ(ReadUserField(name, "replaygain_track_gain"), u"-3.20 dB");
    std::string error;
    ASSERT_TRUE(WriteUserFields(
        name, {{"REPLAYGAIN_TRACK_GAIN", u"-7.01 dB"}, {"REPLAYGAIN_ALBUM_PEAK", u"0.988831"}}, &error))
        << error;
    EXPECT_EQ(Get("REPLAYGAIN_TRACK_GAIN"), "-7.01 dB\n");
    EXPECT_EQ(Get("REPLAYGAIN_ALBUM_PEAK"), "0.988831\n");
    EXPECT_EQ(ReadUserField(name, "REPLAYGAIN_ALBUM_PEAK"), u"0.988831");
    // An empty value removes the item, after which the script prints nothing for it.
    ASSERT_TRUE(WriteUserFields(name, {{"REPLAYGAIN_ALBUM_PEAK", u""}}, &error)) << error;
    EXPECT_EQ(Get("REPLAYGAIN_ALBUM_PEAK"), "");
    // Only the gain is left out this time: the peak is gone again, so it cannot make the two
    // listings differ.
    EXPECT_EQ(Others("REPLAYGAIN_TRACK_GAIN"), others);
    EXPECT_EQ(Listed(), pictures);
    EXPECT_EQ(AudioMd5(file), audio);
}

INSTANTIATE_TEST_SUITE_P(Formats, PictureTest,
                         ::testing::Values(Format{"mp3", "-c:a libmp3lame -b:a 64k"},
                                           Format{"flac", "-c:a flac"},
                                           Format{"ogg", "-c:a libvorbis -q:a 2"},
                                           Format{"wma", "-c:a wmav2 -b:a 64k"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PictureBodies, RoundTripAndRejectShortOrOverlongFields)
{
    const TPicture p{6, "image/gif", u"Ünïcode", 10, 20, 24, 0, {9, 8, 7, 6, 5}};
    TPicture q;
    ASSERT_TRUE(ParseFlacPicture(FlacPictureBody(p), q));
    EXPECT_EQ(q, p);
    std::vector<uint8_t> body;
    ASSERT_TRUE(Base64Decode(MetadataBlockPicture(p), body));
    EXPECT_EQ(body, FlacPictureBody(p));
    ASSERT_TRUE(ParseApicFrame(ApicFrameBody(p), q));
    // APIC frames and WM pictures have no place for the dimensions, so single fields are compared
    // here and not the whole picture.
    EXPECT_EQ(q.Data, p.Data);
    EXPECT_EQ(q.Description, p.Description);
    ASSERT_TRUE(ParseWmPicture(WmPictureValue(p), q));
    EXPECT_EQ(q.MimeType, p.MimeType);
    EXPECT_EQ(q.Data, p.Data);

    // A data length past the end of the body is refused, never read beyond it.
    std::vector<uint8_t> cut = FlacPictureBody(p);
    // The picture data comes last, so the body still announces 5 bytes but holds 4.
    cut.pop_back();
    EXPECT_FALSE(ParseFlacPicture(cut, q));
    std::vector<uint8_t> wm = WmPictureValue(p);
    wm.pop_back();
    EXPECT_FALSE(ParseWmPicture(wm, q));

    // A line break inside the text is skipped, while a foreign character or more text after the
    // padding is refused.
    for (const auto& [text, ok, decoded] :
         std::vector<std::tuple<std::string, bool, std::string>>{{"", true, ""},
                                                                 {"YQ==", true, "a"},
                                                                 {"YWI=", true, "ab"},
                                                                 {"YWJj\nZA==", true, "abcd"},
                                                                 {"YW*j", false, ""},
                                                                 {"YQ==YQ==", false, ""}}) {
        EXPECT_EQ(Base64Decode(text, body), ok) << text;
        if (ok) {
            EXPECT_EQ(std::string(body.begin(), body.end()), decoded) << text;
        }
    }
    EXPECT_EQ(Base64Encode(std::vector<uint8_t>{'a', 'b', 'c', 'd'}), "YWJjZA==");
}

}  // namespace
}  // namespace ruvo::tags
