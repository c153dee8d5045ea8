// The WAV reader over headers built in memory, one fact per row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ruvo/tags/FileInfo.h"

namespace ruvo::tags {
namespace {

void Put32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& b, uint16_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void PutId(std::vector<uint8_t>& b, const char* id)
{
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(id[i]));
}

struct WavSpec {
    uint16_t channels = 2;
    uint32_t rate = 44100;
    uint32_t byteRate = 176400;
    uint32_t fmtSize = 16;
    std::vector<std::pair<std::string, uint32_t>> chunks;  // after fmt: id and stated size
    size_t audioBytes = 0;  // bytes actually present after the last chunk header
};

std::vector<uint8_t> Build(const WavSpec& s)
{
    std::vector<uint8_t> b;
    PutId(b, "RIFF");
    Put32(b, 0);
    PutId(b, "WAVE");
    PutId(b, "fmt ");
    Put32(b, s.fmtSize);
    Put16(b, 1);
    Put16(b, s.channels);
    Put32(b, s.rate);
    Put32(b, s.byteRate);
    Put16(b, uint16_t(s.channels * 2));
    Put16(b, 16);
    b.resize(20 + std::min<uint32_t>(s.fmtSize, 18));  // a larger size is stated only
    for (size_t i = 0; i < s.chunks.size(); ++i) {
        PutId(b, s.chunks[i].first.c_str());
        Put32(b, s.chunks[i].second);
        // every chunk but the last holds its stated bytes
        if (i + 1 < s.chunks.size()) b.resize(b.size() + s.chunks[i].second + (s.chunks[i].second & 1), 'x');
    }
    b.resize(b.size() + s.audioBytes);
    const uint32_t riff = uint32_t(b.size() - 8);
    std::memcpy(b.data() + 4, &riff, 4);
    return b;
}

TEST(WavInfo, FactsFromTheHeaders)
{
    struct Row {
        const char* what;
        WavSpec spec;
        uint32_t duration;
        int64_t dataSize;
        uint32_t bitrate;
    } rows[] = {
        {"plain: data right after fmt",
         {2, 44100, 176400, 16, {{"data", 176400}}, 176400},
         1000,
         176400,
         1411},
        {"a LIST chunk is not audio",
         {2, 44100, 176400, 16, {{"LIST", 26}, {"data", 88200}}, 88200},
         500,
         88200,
         1411},
        {"an odd chunk is padded",
         {1, 8000, 16000, 16, {{"junk", 3}, {"data", 16000}}, 16000},
         1000,
         16000,
         128},
        {"an 18-byte fmt chunk", {1, 22050, 44100, 18, {{"data", 44100}}, 44100}, 1000, 44100, 352},
        {"data said longer than the file: bounded",
         {2, 44100, 176400, 16, {{"data", 0x7FFFFFF0}}, 17640},
         100,
         17640,
         1411},
        {"byte rate 0: no duration, still listed", {2, 44100, 0, 16, {{"data", 1000}}, 1000}, 0, 1000, 0},
        {"no data chunk: what follows the next chunk header",
         {2, 44100, 176400, 16, {{"LIST", 4000}}, 17640},
         100,
         17640,
         1411},
        {"fmt chunk said past the end: 0", {2, 44100, 176400, 100000, {}, 100}, 0, 0, 1411},
    };
    for (const Row& r : rows) {
        TRuvoMemoryStream s(Build(r.spec));
        TFullInfo info;
        ASSERT_TRUE(ReadWavInfo(s, info)) << r.what;
        const TFullInfoNumbers n = info.Numbers;
        EXPECT_EQ(+n.Duration, r.duration) << r.what;
        EXPECT_EQ(info.DataSize, r.dataSize) << r.what;
        EXPECT_EQ(+n.Bitrate, r.bitrate) << r.what;
        EXPECT_EQ(+n.Channels, r.spec.channels) << r.what;
        EXPECT_EQ(+n.SampleRate, r.spec.rate) << r.what;
        EXPECT_EQ(+n.FileSize, s.Size() - 44) << r.what;
        EXPECT_EQ(+n.Track, 0);
    }
}

TEST(WavInfo, PlainFileShowsFullCompressionRatio)
{
    TRuvoMemoryStream s(Build({2, 44100, 176400, 16, {{"data", 4410}}, 4410}));
    TFullInfo info;
    ASSERT_TRUE(ReadWavInfo(s, info));
    const TFullInfoNumbers n = info.Numbers;
    EXPECT_EQ(100 * +n.FileSize / info.DataSize, 100);
}

TEST(WavInfo, RefusesWhatIsNotWave)
{
    const std::vector<uint8_t> good = Build({2, 44100, 176400, 16, {{"data", 100}}, 100});
    struct Bad {
        const char* what;
        size_t at;
        const char* bytes;
    } bad[] = {{"not RIFF", 0, "RIFX"},
               {"not WAVE", 8, "AVI "},
               {"no fmt first", 12, "LIST"},
               {"no channels", 22, "\0\0"}};
    for (const Bad& b : bad) {
        std::vector<uint8_t> bytes = good;
        for (size_t i = 0; i < (b.at == 22 ? 2u : 4u); ++i) bytes[b.at + i] = uint8_t(b.bytes[i]);
        TRuvoMemoryStream s(bytes);
        TFullInfo info;
        EXPECT_FALSE(ReadWavInfo(s, info)) << b.what;
    }
    TRuvoMemoryStream shortFile(std::vector<uint8_t>(good.begin(), good.begin() + 43));
    TFullInfo info;
    EXPECT_FALSE(ReadWavInfo(shortFile, info));
}

}  // namespace
}  // namespace ruvo::tags
