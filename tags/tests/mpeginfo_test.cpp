// The MPEG audio reader: the merge rule of ID3v1, ID3v2 and APEv2 values,
// lengths from the frame headers (memory and files past 4 GB and 24 hours).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>

#include "TagText.h"
#include "id3_test_util.h"
#include "ruvo/audio/bass.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/tags/FileInfo.h"
#include "ruvo/tags/ID3v2.h"

namespace ruvo::tags {
namespace {

using namespace ruvo::tags::test;

TEST(MergeRule, LongerWinsTheEarlierKeepsATie)
{
    struct Row {
        const char16_t *earlier, *later, *result;
    } rows[] = {
        {u"", u"later", u"later"},         {u"earlier", u"", u"earlier"},
        {u"abc", u"xyz", u"abc"},           // a tie keeps the earlier value
        {u"ab", u"xyz", u"xyz"},            // strictly longer replaces
        {u"abcd", u"xyz", u"abcd"},         // shorter never replaces
        {u"??????", u"Привет", u"Привет"},  // the lossy 8-bit copy yields to its Unicode source
        {u"Caf?", u"Café", u"Caf?"},        // é fits the tag code page: not a lossy copy of it
        {u"?bc", u"abc", u"?bc"},           // a real "?" is no loss
    };
    for (const Row& r : rows) {
        WideString v = r.earlier;
        MergeTagValue(v, r.later);
        EXPECT_EQ(v, r.result) << WideToUtf8(r.earlier) << " / " << WideToUtf8(r.later);
    }
}

// ID3v1 is read first in an MPEG file, then ID3v2: the table of what shows.
TEST(MergeRule, Id3v1AgainstId3v2InAnMp3)
{
    RegisterStandardInfoReaders();
    const WideString t30(30, u'a'), t45(45, u'b'), e20a(20, u'c'), e20b(20, u'd');
    struct Row {
        const char* what;
        WideString v1Title, v2Title, shown;
        uint8_t v1Track;
        const char16_t* v2Track;
        int32_t track;
    } rows[] = {
        {"30 against 45 characters: ID3v2", t30, t45, t45, 0, u"", 0},
        {"equal lengths: ID3v1", e20a, e20b, e20a, 0, u"", 0},
        {"only ID3v1", t30, u"", t30, 4, u"", 4},
        {"only ID3v2", u"", t45, t45, 0, u"3/12", 3},
        {"the larger track", u"x", u"x", u"x", 5, u"3/12", 5},
        {"the larger track, from ID3v2", u"x", u"x", u"x", 2, u"9", 9},
    };
    for (const Row& r : rows) {
        ruvo::test::TempDir dir;
        const fs::path file = MakeMp3(dir, "merge.mp3");
        if (!r.v2Title.empty() || r.v2Track[0]) {
            TID3v2 v2;
            ASSERT_TRUE(v2.ReadTag(file.string()));
            v2.Title = r.v2Title;
            v2.TrackText = r.v2Track;
            v2.Track = uint16_t(std::max(0L, LeadingNumber(r.v2Track)));
            ASSERT_TRUE(v2.WriteTag(file.string())) << v2.LastError();
        }
        if (!r.v1Title.empty()) {
            TID3v1Info v1;
            v1.Title = r.v1Title;
            v1.Track = r.v1Track;
            WriteID3v1(file.string(), v1, false);
        }
        TFullInfo info;
        ASSERT_TRUE(ReadFileInfo(Utf8ToWide(file.string()), info)) << r.what;
        EXPECT_EQ(info.Title, r.shown) << r.what;
        EXPECT_EQ(+info.Numbers.Track, r.track) << r.what;
    }
}

// A 2 s stereo MP3 at 128 kbit/s made by lame (with its Info header).
std::vector<uint8_t> LameMp3(const ruvo::test::TempDir& dir, bool infoHeader)
{
    const fs::path wav = dir / "a.wav", mp3 = dir / "a.mp3";
    EXPECT_EQ(
        ruvo::test::Run("ffmpeg -v quiet -y -f lavfi -i sine=d=2 -ar 44100 -ac 2 " +
                        ShellQuote(wav.string()) + " && lame --quiet -b 128 " + (infoHeader ? "" : "-t ") +
                        ShellQuote(wav.string()) + " " + ShellQuote(mp3.string())),
        0);
    return ReadBytes(mp3);
}

// A file past 4 GB (sparse) whose info header counts more than a day of
// frames: the duration is the true one, sizes are 64-bit.
// An APEv2 tag on an MPEG file (before Lyrics3 and ID3v1) is merged after
// both ID3 tags: its longer values win, a tie keeps the ID3 value.
TEST(MergeRule, ApeTagOnAnMp3RanksAfterTheId3Tags)
{
    // The fixture's tags after real MPEG audio (its own audio is 1,028 bytes that only look like it).
    ruvo::test::TempDir dir;
    const fs::path mp3 = dir / "ape.mp3";
    std::vector<uint8_t> bytes = PlainMp3();
    const std::vector<uint8_t> fixture = ReadBytes(Fixture("ape_lyrics3.mp3"));
    bytes.insert(bytes.end(), fixture.begin() + 1028, fixture.end());
    WriteBytes(mp3, bytes);
    RegisterStandardInfoReaders();
    TFullInfo info;
    ASSERT_TRUE(ReadFileInfo(mp3.u16string(), info));
    EXPECT_EQ(info.Album, WideString(300, u'A'));                       // APE, longer than "V1 album"
    EXPECT_EQ(info.Artist, u"APE artist");                              // APE, one longer than "V1 artist"
    EXPECT_EQ(info.Title, u"Long title beyond thirty bytes of ID3v1");  // Lyrics3, longer than APE's
    EXPECT_EQ(info.Year, u"1999");                                      // a tie: ID3v1 keeps it
    EXPECT_EQ(Py("import sys\nfrom mutagen.apev2 import APEv2\nt = APEv2(" + ShellQuote(mp3.string()) +
                 ")\nprint(t['Artist'])"),
              "APE artist\n");
}

TEST(MpegInfo, FilesOverFourGigabytesAndADay)
{
    RegisterStandardInfoReaders();
    ruvo::test::TempDir dir;
    std::vector<uint8_t> b = LameMp3(dir, true);
    const size_t info = 4 + 32;  // header + stereo MPEG-1 side information
    ASSERT_EQ(std::memcmp(b.data() + info, "Info", 4), 0);
    b.resize(417 * 3);                  // the Info frame and two more are enough to know the stream
    const uint32_t frames = 4'000'000;  // 1152 samples each at 44.1 kHz: 29 hours
    for (int i = 0; i < 4; ++i) b[info + 8 + i] = uint8_t(frames >> (24 - 8 * i));
    // No encoder delay or padding, so the count is exact.
    for (size_t i = 0; i + 24 < 417; ++i)
        if (!std::memcmp(b.data() + i, "LAME", 4)) b[i + 21] = b[i + 22] = b[i + 23] = 0;
    const fs::path file = dir / "long.mp3";
    WriteBytes(file, b);
    const int64_t size = int64_t{5} << 30;
    fs::resize_file(file, uintmax_t(size));
    TFullInfo fi;
    ASSERT_TRUE(ReadFileInfo(Utf8ToWide(file.string()), fi));
    const TFullInfoNumbers n = fi.Numbers;
    EXPECT_EQ(+n.FileSize, size);
    EXPECT_EQ(+n.Duration, uint32_t(int64_t(frames) * 1152 * 1000 / 44100));
    EXPECT_GT(+n.Duration, 24u * 3600 * 1000);
    EXPECT_EQ(fi.DataSize, int64_t(frames) * 1152 * 4);
    EXPECT_EQ(+n.Bitrate, uint32_t(std::nearbyint(8.0 * double(size) / (+n.Duration / 1000.0) / 1000)));
}

QWORD LengthOf(const std::vector<uint8_t>& bytes)
{
    const HSTREAM h = BASS_StreamCreateFile(TRUE, bytes.data(), 0, bytes.size(), BASS_STREAM_DECODE);
    if (!h) return 0;
    const QWORD len = BASS_ChannelGetLength(h);
    BASS_StreamFree(h);
    return len;
}

// Without an info header the frames are counted from their headers: a cut
// last frame does not count, a damaged stretch is skipped.
TEST(MpegInfo, FrameScanWithoutAnInfoHeader)
{
    ruvo::test::TempDir dir;
    const fs::path wav = dir / "a.wav", mp3 = dir / "a.mp3";
    ASSERT_EQ(ruvo::test::Run("ffmpeg -v quiet -y -f lavfi -i sine=d=2 -ar 44100 -ac 2 " +
                              ShellQuote(wav.string()) + " && lame --quiet -b 128 -t " +
                              ShellQuote(wav.string()) + " " + ShellQuote(mp3.string())),
              0);
    const std::vector<uint8_t> whole = ReadBytes(mp3);
    // 128 kbit/s at 44.1 kHz: frames of 417 or 418 bytes, 1152 samples each.
    size_t frames = 0;
    for (size_t p = 0; p + 4 <= whole.size(); ++frames) p += 144 * 128000 / 44100 + ((whole[p + 2] >> 1) & 1);
    EXPECT_EQ(LengthOf(whole), QWORD(frames) * 1152 * 4);
    std::vector<uint8_t> cut(whole.begin(), whole.end() - 100);
    EXPECT_EQ(LengthOf(cut), QWORD(frames - 1) * 1152 * 4);
    std::vector<uint8_t> damaged = whole;
    damaged.insert(damaged.begin() + 417 * 10, 333, uint8_t(0x55));
    EXPECT_EQ(LengthOf(damaged), QWORD(frames) * 1152 * 4);
    // The real decoder agrees with the count.
    const HSTREAM h = BASS_StreamCreateFile(TRUE, whole.data(), 0, whole.size(), BASS_STREAM_DECODE);
    ASSERT_NE(h, 0u);
    std::vector<char> buf(1 << 16);
    QWORD decoded = 0;
    for (DWORD got; (got = BASS_ChannelGetData(h, buf.data(), DWORD(buf.size()))) != DWORD(-1) && got > 0;)
        decoded += got;
    EXPECT_EQ(decoded, QWORD(frames) * 1152 * 4);
    BASS_StreamFree(h);
}

// A VBRI header in the first frame gives the frame count.
TEST(MpegInfo, VbriHeaderGivesTheFrameCount)
{
    ruvo::test::TempDir dir;
    std::vector<uint8_t> b = LameMp3(dir, false);
    const uint8_t vbri[18] = {'V', 'B', 'R', 'I', 0, 1, 0, 0,    0,
                              50,  0,   0,   0,   0, 0, 0, 0x03, 0xE8};  // 1000 frames
    std::memcpy(b.data() + 36, vbri, sizeof vbri);
    EXPECT_EQ(LengthOf(b), QWORD(1000) * 1152 * 4);
}

}  // namespace
}  // namespace ruvo::tags
