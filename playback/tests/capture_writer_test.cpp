// The WAV capture writer and the names of capture files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playback/Capture.h"
#include "ruvo/testsupport.h"

namespace ruvo::playback {
namespace {

uint32_t U32(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

TEST(CaptureWav, HeaderAndSizesOfEachFormat)
{
    test::TempDir dir;
    struct Case {
        int rate, bits, chans;
        int storedBits;
        std::vector<uint8_t> block;
        std::vector<uint8_t> stored;
    };
    float f[2] = {0.5f, -1.0f};
    std::vector<uint8_t> floatBlock(8);
    std::memcpy(floatBlock.data(), f, 8);
    const Case cases[] = {
        {44100, 16, 2, 16, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
        {22050, 16, 1, 16, {9, 8, 7, 6}, {9, 8, 7, 6}},
        {8000, 8, 1, 8, {0x80, 0xff, 0x00}, {0x80, 0xff, 0x00}},
        // Float sound is stored as 16-bit.
        {48000, audio::TWaveProcessor::kFloatBits, 2, 16, floatBlock, {0x00, 0x40, 0x00, 0x80}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const auto path = dir / ("c" + std::to_string(n++) + ".wav");
        {
            TWAVStream w(Utf8ToWide(path.string()), c.rate, c.bits, c.chans);
            ASSERT_TRUE(w.Valid());
            EXPECT_EQ(w.Write(c.block.data(), static_cast<int64_t>(c.block.size())),
                      static_cast<int64_t>(c.block.size()));
            EXPECT_EQ(w.Write(c.block.data(), static_cast<int64_t>(c.block.size())),
                      static_cast<int64_t>(c.block.size()));
            char b[4];
            EXPECT_EQ(w.Read(b, 4), 0);
        }
        const auto b = test::ReadBytes(path);
        ASSERT_EQ(b.size(), 44 + 2 * c.stored.size()) << path;
        EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
        EXPECT_EQ(U32(b, 4), b.size() - 8);
        EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
        EXPECT_EQ(U32(b, 16), 16u);
        EXPECT_EQ(U16(b, 20), 1);
        EXPECT_EQ(U16(b, 22), c.chans);
        EXPECT_EQ(U32(b, 24), static_cast<uint32_t>(c.rate));
        const int block = c.chans * c.storedBits / 8;
        EXPECT_EQ(U32(b, 28), static_cast<uint32_t>(c.rate * block));
        EXPECT_EQ(U16(b, 32), block);
        EXPECT_EQ(U16(b, 34), c.storedBits);
        EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
        EXPECT_EQ(U32(b, 40), b.size() - 44);
        EXPECT_EQ(std::vector<uint8_t>(b.begin() + 44, b.begin() + 44 + static_cast<long>(c.stored.size())),
                  c.stored);
    }
    // ffprobe reads what the writer made.
    if (test::HaveTool("ffprobe")) {
        std::string out;
        test::Run("ffprobe -v error -show_entries stream=sample_rate,channels -of csv=p=0 " +
                      test::ShellQuote((dir / "c0.wav").string()),
                  &out);
        EXPECT_EQ(out, "44100,2\n");
    }
}

// Float sound in blocks of odd sizes: every whole frame reaches the file,
// what the converter holds at the end included.
TEST(CaptureWav, FloatSoundIsWrittenToItsLastFrame)
{
    test::TempDir dir;
    const auto path = dir / "float.wav";
    std::vector<float> pcm(2 * 1000);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<float>(i % 200) / 400.0f;
    const auto* bytes = reinterpret_cast<const uint8_t*>(pcm.data());
    {
        TWAVStream w(Utf8ToWide(path.string()), 44100, audio::TWaveProcessor::kFloatBits, 2);
        for (size_t at = 0; at < pcm.size() * 4; at += 1001)
            w.Write(bytes + at, static_cast<int64_t>(std::min<size_t>(1001, pcm.size() * 4 - at)));
    }
    const auto b = test::ReadBytes(path);
    EXPECT_EQ(b.size(), 44u + 1000 * 4);
    EXPECT_EQ(U32(b, 40), b.size() - 44);
}

TEST(CaptureWav, RefusesBlocksThatWouldPassTheSizeLimit)
{
    // The limit in use is 4 GiB less the header; a small one shows the rule.
    test::TempDir dir;
    const auto path = dir / "full.wav";
    std::vector<uint8_t> block(400, 7);
    {
        TWAVStream w(Utf8ToWide(path.string()), 44100, 16, 2, 1000);
        EXPECT_EQ(w.Write(block.data(), 400), 400);
        EXPECT_EQ(w.Write(block.data(), 400), 400);
        EXPECT_EQ(w.Write(block.data(), 400), 0);  // would make 1200
        EXPECT_EQ(w.Write(block.data(), 200), 200);
        EXPECT_EQ(w.DataBytes(), 1000u);
        EXPECT_EQ(w.Write(block.data(), 4), 0);
    }
    const auto b = test::ReadBytes(path);
    ASSERT_EQ(b.size(), 1044u);
    EXPECT_EQ(U32(b, 4), 1036u);
    EXPECT_EQ(U32(b, 40), 1000u);
    EXPECT_EQ(TWAVStream::kMaxDataBytes + 44, 0xFFFFFFFFull);
}

TEST(CaptureWav, SizesAreWrittenAboutOnceASecondSoACrashLeavesAPlayableFile)
{
    test::TempDir dir;
    const auto path = dir / "live.wav";
    TWAVStream w(Utf8ToWide(path.string()), 44100, 16, 2);
    const std::vector<uint8_t> tenth(17640, 1);  // 0.1 s
    for (int i = 0; i < 15; ++i) ASSERT_EQ(w.Write(tenth.data(), 17640), 17640);
    // Still open, as a crashed program would leave it.
    const auto b = test::ReadBytes(path);
    ASSERT_EQ(b.size(), 44u + 15 * 17640);
    EXPECT_EQ(U32(b, 40), 10u * 17640);  // the sizes of the first second
    EXPECT_EQ(U32(b, 4), 36u + 10 * 17640);
}

TEST(CaptureFiles, NamesStayInTheirFolderAndNeverReplaceAFile)
{
    test::TempDir dir;
    const WideString folder = Utf8ToWide(dir.path().string());
    struct Case {
        std::u16string title;
        std::u16string stem;  // before " at hh-mm-ss"
    };
    const Case cases[] = {
        {u"Artist - Song", u"[Artist - Song]"},
        {u"AC/DC: Back in Black?", u"[ACDC Back in Black]"},
        {u"<a|b>*\\c", u"[abc]"},
        {u"../../etc/passwd", u"[.etcpasswd]"},
        {u"tab\there", u"[tab_here]"},
        // Long titles are cut, so the name stays a valid file name.
        {std::u16string(300, u'\u00e9'), u"[" + std::u16string(100, u'\u00e9') + u"]"},
    };
    for (const Case& c : cases) {
        const WideString name = CaptureFileName(folder, c.title, u".wav");
        EXPECT_EQ(WideExtractFilePath(name), WideIncludeTrailingBackslash(folder)) << WideToUtf8(name);
        const WideString file = WideExtractFileName(name);
        EXPECT_EQ(file.substr(0, file.find(u" at ")), c.stem) << WideToUtf8(name);
        EXPECT_EQ(file.size() - file.find(u" at "), std::u16string(u" at hh-mm-ss.wav").size());
        // The name can be made.
        test::WriteText(WideToUtf8(name), "x");
        EXPECT_TRUE(WideFileExists(name)) << WideToUtf8(name);
    }
    // A file of the same name is kept; the capture gets another one.
    const WideString first = CaptureFileName(folder, u"Same", u".mp3");
    test::WriteText(WideToUtf8(first), "keep me");
    const WideString second = CaptureFileName(folder, u"Same", u".mp3");
    EXPECT_NE(second, first);
    EXPECT_NE(second.find(u" (2).mp3"), WideString::npos) << WideToUtf8(second);
    EXPECT_EQ(test::ReadText(WideToUtf8(first)), "keep me");
    // A name given out is taken at once (made empty), so the next capture
    // of the same second gets another even before anything is written.
    const WideString third = CaptureFileName(folder, u"Same", u".mp3");
    EXPECT_TRUE(WideFileExists(second));
    EXPECT_NE(third, second);
    EXPECT_EQ(CaptureBitrate(0), 96);
    EXPECT_EQ(CaptureBitrate(5), 320);
    EXPECT_EQ(CaptureBitrate(6), 128);
    EXPECT_EQ(CaptureBitrate(-1), 128);
}

}  // namespace
}  // namespace ruvo::playback
