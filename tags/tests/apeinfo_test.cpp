// The Monkey's Audio reader: header layouts built in memory, and a file of
// the generator script read against mutagen.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ruvo/common/Unicode.h"
#include "ruvo/tags/FileInfo.h"
#include "ruvo/testsupport.h"

namespace ruvo::tags {
namespace {

using ruvo::test::ShellQuote;

// Appends the low bytes of v, lowest first: 3980 in two bytes becomes 8C 0F.
void Put(std::vector<uint8_t>& b, uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// The test rows fill this by position, so moving or inserting a field would silently change their
// meaning. Fields left out keep the defaults.
struct ApeSpec {
    uint16_t version;
    uint16_t level = 2000;
    uint16_t flags = 0;
    uint32_t frames = 3;
    uint32_t finalBlocks = 1000;
    uint32_t blocksPerFrame = 73728;  // new layout only
    uint32_t rate = 44100;
    uint16_t channels = 2;
    uint16_t bits = 16;             // new layout only
    uint32_t descriptorBytes = 52;  // new layout only
};

std::vector<uint8_t> Build(const ApeSpec& s)
{
    std::vector<uint8_t> b = {'M', 'A', 'C', ' '};
    Put(b, s.version, 2);
    // Versions below 3980 get one 32-byte header. Later ones get a descriptor followed by a
    // 24-byte header, which alone stores the blocks per frame and the bits.
    if (s.version < 3980) {
        Put(b, s.level, 2);
        Put(b, s.flags, 2);
        Put(b, s.channels, 2);
        Put(b, s.rate, 4);
        Put(b, 44, 4);
        Put(b, 0, 4);
        Put(b, s.frames, 4);
        Put(b, s.finalBlocks, 4);
    } else {
        Put(b, 0, 2);
        Put(b, s.descriptorBytes, 4);
        // Zero-fills the descriptor up to its declared length, so the header starts where that
        // length says. The row with 60 fails if a reader assumes 52.
        b.resize(s.descriptorBytes);
        Put(b, s.level, 2);
        Put(b, s.flags, 2);
        Put(b, s.blocksPerFrame, 4);
        Put(b, s.finalBlocks, 4);
        Put(b, s.frames, 4);
        Put(b, s.bits, 2);
        Put(b, s.channels, 2);
        Put(b, s.rate, 4);
    }
    b.resize(b.size() + 1000);  // stands in for the frames
    return b;
}

// All frames but the last are full, so three frames hold 2 * blocksPerFrame + finalBlocks: 2 *
// 73728 + 1000 = 148456. The old layout does not store the frame size, so the reader must derive
// it from version and level.
TEST(ApeInfo, HeaderLayoutsAndBlocksPerFrame)
{
    struct Row {
        const char* what;
        ApeSpec spec;
        int64_t totalBlocks;
        int bits;
    } rows[] = {
        // Frames grew to 294,912 blocks in 3.95, at every level (as mutagen reads them too).
        {"3.97 at level 4000: 294,912 blocks a frame", {3970, 4000}, 2 * 294912 + 1000, 16},
        {"3.90: 73,728", {3900}, 2 * 73728 + 1000, 16},
        {"3.95 and later: 294,912", {3950}, 2 * 294912 + 1000, 16},
        {"3.80 at level 4000: 73,728", {3800, 4000}, 2 * 73728 + 1000, 16},
        {"3.80 at level 3000: 9,216", {3800, 3000}, 2 * 9216 + 1000, 16},
        {"old layout, 8-bit flag", {3800, 2000, 1}, 2 * 9216 + 1000, 8},
        {"old layout, 24-bit flag", {3800, 2000, 8}, 2 * 9216 + 1000, 24},
        {"new layout", {3990, 2000, 0, 3, 1000, 73728, 48000, 1, 24}, 2 * 73728 + 1000, 24},
        {"new layout, longer descriptor skipped",
         {3990, 2000, 0, 3, 1000, 4096, 44100, 2, 16, 60},
         2 * 4096 + 1000,
         16},
    };
    for (const Row& r : rows) {
        TRuvoMemoryStream s(Build(r.spec));
        TFullInfo info;
        ASSERT_TRUE(ReadApeInfo(s, info)) << r.what;
        const TFullInfoNumbers n = info.Numbers;
        // 148456 blocks at 44100 Hz last 3366.35 ms, which rounds to 3366.
        const uint32_t ms = uint32_t(std::nearbyint(1000.0 * double(r.totalBlocks) / r.spec.rate));
        // The unary plus hands EXPECT_EQ a promoted copy, so no reference to the field itself is
        // bound.
        EXPECT_EQ(+n.Duration, ms) << r.what;
        EXPECT_EQ(+n.SampleRate, r.spec.rate) << r.what;
        EXPECT_EQ(+n.Channels, r.spec.channels) << r.what;
        // The expected size follows from the rounded milliseconds, not from the blocks: 3366 ms of
        // 16-bit stereo at 44100 Hz give 593762 bytes, where 148456 blocks would give 593824.
        EXPECT_EQ(info.DataSize,
                  int64_t(std::nearbyint(ms / 1000.0 * r.spec.rate * r.bits / 8 * r.spec.channels)))
            << r.what;
        EXPECT_EQ(+n.FileSize, s.Size());
    }
}

TEST(ApeInfo, InvalidHeadersAndZeroDuration)
{
    // Each row sets a single needed field to zero and leaves the rest usable, so a failure points
    // to that field. The channels row uses the old layout, the others the new one.
    struct Row {
        const char* what;
        ApeSpec spec;
    } invalid[] = {
        {"no frames", {3990, 2000, 0, 0}},
        {"no sample rate", {3990, 2000, 0, 3, 1000, 73728, 0}},
        {"no channels", {3800, 2000, 0, 3, 1000, 0, 44100, 0}},
        {"no bits", {3990, 2000, 0, 3, 1000, 73728, 44100, 2, 0}},
    };
    for (const Row& r : invalid) {
        TRuvoMemoryStream s(Build(r.spec));
        TFullInfo info;
        EXPECT_FALSE(ReadApeInfo(s, info)) << r.what;
    }
    std::vector<uint8_t> notApe = Build({3990});
    // Only the first signature byte is wrong; the same header is accepted in the tests around this
    // one.
    notApe[0] = 'X';
    TRuvoMemoryStream s(notApe);
    TFullInfo info;
    EXPECT_FALSE(ReadApeInfo(s, info));

    // One block: a duration of 0 ms gives a bit rate of 0, not a division by zero.
    TRuvoMemoryStream tiny(Build({3990, 2000, 0, 1, 1}));
    // 1 / 44100 s is about 0.02 ms and rounds to 0. Unlike a header without frames, this one must
    // still be accepted.
    ASSERT_TRUE(ReadApeInfo(tiny, info));
    const TFullInfoNumbers n = info.Numbers;
    EXPECT_EQ(+n.Duration, 0u);
    EXPECT_EQ(+n.Bitrate, 0u);
}

TEST(ApeInfo, HeaderAfterAnID3v2Tag)
{
    // The last byte is the tag's size without its own 10-byte header, so the APE data begins at 10
    // + 20 = 30.
    std::vector<uint8_t> b = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 20};
    b.resize(30);  // 20 bytes of padding
    const std::vector<uint8_t> ape = Build({3990});
    b.insert(b.end(), ape.begin(), ape.end());
    TRuvoMemoryStream s(b);
    TFullInfo info;
    ASSERT_TRUE(ReadApeInfo(s, info));
    EXPECT_EQ(+info.Numbers.SampleRate, 44100u);
}

// The generator's file: header facts and APEv2 values as mutagen reads them;
// where the ID3v1 tag holds a longer value (the album) it wins, and the
// track is the larger of "3/12" and 5.
TEST(ApeInfo, GeneratedFileAgainstMutagen)
{
    ruvo::test::TempDir dir;
    const std::string file = (dir / "fixture.ape").string();
    const std::string script = std::string(RUVO_SOURCE_DIR) + "/tags/tests/gen_ape_fixture.py";
    ASSERT_EQ(ruvo::test::Run("/usr/bin/python3 " + ShellQuote(script) + " " + ShellQuote(file)), 0);
    std::string out;
    // Prints three numbers on one line, then one value a line; the text built below must keep the
    // same order and spacing. Album and track are left out because there the expected result
    // differs from the APEv2 value.
    ASSERT_EQ(
        ruvo::test::Run(
            "/usr/bin/python3 -c " +
                ShellQuote("import sys\nfrom mutagen.monkeysaudio import MonkeysAudio\n"
                           "m = MonkeysAudio(sys.argv[1])\n"
                           "print(m.info.sample_rate, m.info.channels, round(m.info.length * 1000))\n"
                           "for k in ('Title', 'Artist', 'Year', 'Genre', 'Comment'): print(m.tags[k])") +
                " " + ShellQuote(file),
            &out),
        0);
    // The readers are registered before ReadFileInfo is called; the tests above call ReadApeInfo
    // directly and do without this.
    RegisterStandardInfoReaders();
    TFullInfo info;
    ASSERT_TRUE(ReadFileInfo(Utf8ToWide(file), info));
    const TFullInfoNumbers n = info.Numbers;
    std::ostringstream ours;
    // The cast makes the channel count print as a number even if its type is character-sized.
    ours << n.SampleRate << " " << int(n.Channels) << " " << n.Duration << "\n"
         << WideToUtf8(info.Title) << "\n"
         << WideToUtf8(info.Artist) << "\n"
         << WideToUtf8(info.Year) << "\n"
         << WideToUtf8(info.Genre) << "\n"
         << WideToUtf8(info.Comment) << "\n";
    EXPECT_EQ(ours.str(), out);
    EXPECT_EQ(WideToUtf8(info.Album), "Longer album");
    EXPECT_EQ(+n.Track, 5);
    EXPECT_EQ(info.DataSize, 441000 * 4);
}

}  // namespace
}  // namespace ruvo::tags
