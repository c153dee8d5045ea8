// The PCM converter against sox doing the same conversion, fed in blocks
// that split frames, so samples lost or doubled at the edges show.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "AudioTestUtil.h"
#include "ruvo/audio/WaveProcessor.h"

namespace ruvo::audio::test {
namespace {

// `bits` is either an integer sample width or the marker `kFloatBits`, which SoxFormat and
// SampleBytes turn into 32 bits and 4 bytes.
struct Format {
    int rate, bits, chans;
};

std::string SoxFormat(const Format& f)
{
    const std::string enc = f.bits == TWaveProcessor::kFloatBits ? "floating-point"
                            : f.bits == 8                        ? "unsigned-integer"
                                                                 : "signed-integer";
    const int bits = f.bits == TWaveProcessor::kFloatBits ? 32 : f.bits;
    return "-t raw -r " + std::to_string(f.rate) + " -b " + std::to_string(bits) + " -c " +
           std::to_string(f.chans) + " -e " + enc + " -L";
}

int SampleBytes(int bits)
{
    return bits == TWaveProcessor::kFloatBits ? 4 : bits / 8;
}

// Brings every width to the same scale, about -1 to 1, so one tolerance can be stated as a part of
// full scale. The result holds one value per channel sample, still interleaved, and leftover bytes
// short of a sample are dropped by the division.
std::vector<double> ToDouble(const std::vector<uint8_t>& b, int bits)
{
    const size_t n = static_cast<size_t>(SampleBytes(bits));
    std::vector<double> out(b.size() / n);
    for (size_t i = 0; i < out.size(); ++i) {
        const uint8_t* p = &b[i * n];
        if (bits == 8) {
            out[i] = (p[0] - 128) / 128.0;
        } else if (bits == 16) {
            out[i] = static_cast<int16_t>(p[0] | p[1] << 8) / 32768.0;
        } else if (bits == 24) {
            // The three bytes go into the top of a 32-bit word so that their sign bit becomes its
            // sign bit: 00 00 80 gives 0x80000000, which is -1.0.
            out[i] = static_cast<int32_t>(static_cast<uint32_t>(p[0] << 8 | p[1] << 16 | p[2] << 24)) /
                     2147483648.0;
        } else if (bits == 32) {
            int32_t v;
            std::memcpy(&v, p, 4);
            out[i] = v / 2147483648.0;
        } else {
            float v;
            std::memcpy(&v, p, 4);
            out[i] = v;
        }
    }
    return out;
}

struct Case {
    const char* name;
    Format src, dst;
    double tolerance;  // RMS difference against sox, as a part of full scale
};

TEST(WaveProcessor, ConversionsMatchSoxAndKeepEverySample)
{
    if (!ruvo::test::HaveTool("sox")) GTEST_SKIP() << "sox is not installed";
    const int F = TWaveProcessor::kFloatBits;
    // The tolerances follow the loss each conversion must have. One 8-bit step is 1/128, about
    // 8e-3, while 1e-4 is roughly three 16-bit steps; rows that change the rate get more room,
    // because two resamplers never agree exactly.
    const Case cases[] = {
        {"48 kHz to 44.1 kHz", {48000, 16, 2}, {44100, 16, 2}, 2e-3},
        {"16-bit to unsigned 8-bit", {44100, 16, 2}, {44100, 8, 2}, 8e-3},
        {"unsigned 8-bit mono to 16-bit stereo", {44100, 8, 1}, {44100, 16, 2}, 1e-4},
        {"22.05 kHz 8-bit mono to 44.1 kHz 16-bit stereo", {22050, 8, 1}, {44100, 16, 2}, 5e-3},
        {"24-bit stereo to 16-bit mono", {44100, 24, 2}, {44100, 16, 1}, 1e-4},
        {"32-bit 44.1 kHz to 24-bit 22.05 kHz", {44100, 32, 2}, {22050, 24, 2}, 2e-3},
        {"float to 16-bit", {44100, F, 2}, {44100, 16, 2}, 1e-4},
        {"16-bit to float at 32 kHz", {44100, 16, 2}, {32000, F, 2}, 2e-3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ruvo::test::TempDir dir;
        const auto src = dir / "src.raw", ref = dir / "ref.raw";
        Make("sox -n " + SoxFormat(c.src) + " " + ShellQuote(src.string()) +
             " synth 1 sine 1000 sine 300 gain -8");
        // `-D` turns dither off, as its random noise would add to the measured difference.
        Make("sox -D " + SoxFormat(c.src) + " " + ShellQuote(src.string()) + " " + SoxFormat(c.dst) + " " +
             ShellQuote(ref.string()));
        const auto in = ruvo::test::ReadBytes(src);
        TWaveProcessor wp;
        ASSERT_TRUE(wp.Setup(c.src.rate, c.src.bits, c.src.chans, c.dst.rate, c.dst.bits, c.dst.chans));
        EXPECT_TRUE(wp.Active());
        std::vector<uint8_t> ours;
        // For 16-bit stereo a block is 250 frames of 4 bytes and one byte over, so the converter
        // must carry the partial frame into the next call.
        for (size_t at = 0; at < in.size(); at += 1001) {  // blocks that split frames
            size_t n = std::min<size_t>(1001, in.size() - at);
            // `n` goes in as the bytes offered and comes back as the bytes produced. The output is
            // copied before the next call, so nothing here depends on how long the pointer stays
            // good.
            const uint8_t* p = wp.Convert(in.data() + at, n);
            ours.insert(ours.end(), p, p + n);
        }
        size_t n = 0;
        // Collects what the converter still holds after the last block; without it the end would
        // be missing from the count below.
        const uint8_t* p = wp.Flush(n);
        ours.insert(ours.end(), p, p + n);

        const auto a = ToDouble(ours, c.dst.bits), b = ToDouble(ruvo::test::ReadBytes(ref), c.dst.bits);
        // As many frames as sox gives, give or take the resampler's rounding.
        EXPECT_NEAR(static_cast<double>(a.size()), static_cast<double>(b.size()), 2.0 * c.dst.chans);
        // The lengths may differ by the two frames allowed above, so only the shared part is
        // compared. With no output at all the mean is 0/0, a NaN, and EXPECT_LT fails on that too.
        const size_t common = std::min(a.size(), b.size());
        double diff = 0;
        for (size_t i = 0; i < common; ++i) diff += (a[i] - b[i]) * (a[i] - b[i]);
        EXPECT_LT(std::sqrt(diff / static_cast<double>(common)), c.tolerance);
    }
}

TEST(WaveProcessor, SameFormatPassesThroughUntouched)
{
    TWaveProcessor wp;
    ASSERT_TRUE(wp.Setup(44100, 16, 2, 44100, 16, 2));
    EXPECT_FALSE(wp.Active());
    // Six bytes are one and a half 16-bit stereo frames, so even a partial frame must come
    // through.
    const uint8_t data[6] = {1, 2, 3, 4, 5, 6};
    size_t n = sizeof data;
    // Compares addresses, not contents: the caller's own buffer has to come back.
    EXPECT_EQ(wp.Convert(data, n), data);
    EXPECT_EQ(n, sizeof data);
}

TEST(WaveProcessor, UnknownFormatsAreRefusedAndChangeNothing)
{
    TWaveProcessor wp;
    ASSERT_TRUE(wp.Setup(22050, 8, 1, 44100, 16, 2));
    // Each entry spoils one field of a good format, and the loop tries it first as the target and
    // then as the source.
    const Format bad[] = {{44100, 12, 2}, {0, 16, 2}, {44100, 16, 0}, {44100, 16, 9}, {800000, 16, 2}};
    for (const auto& f : bad) {
        EXPECT_FALSE(wp.Setup(44100, 16, 2, f.rate, f.bits, f.chans));
        EXPECT_FALSE(wp.Setup(f.rate, f.bits, f.chans, 44100, 16, 2));
    }
    EXPECT_TRUE(wp.Active());  // still the first conversion
    // 128 is the middle of the unsigned 8-bit range, hence silence.
    const std::vector<uint8_t> silence(1000, 128);
    size_t n = silence.size();
    wp.Convert(silence.data(), n);
    size_t rest = 0;
    wp.Flush(rest);
    // 1000 mono frames become 2000 frames of 4 bytes, 8000 in all. Both calls are summed because
    // the resampler may hold some output back until Flush.
    EXPECT_EQ((n + rest) / 4, 2000u);  // mono 8-bit frames at twice the rate, stereo 16-bit
}

}  // namespace
}  // namespace ruvo::audio::test
