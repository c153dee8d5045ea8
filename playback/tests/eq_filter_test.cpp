// The equalizer's filter chain: against a plain sample-by-sample run of the
// documented chain, the flat curve, one filter state per channel, the band
// gains, and the hand-over of new coefficients to the mixing thread.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <thread>
#include <vector>

#include "ruvo/playback/Equalizer.h"

namespace ruvo::playback {
namespace {

// The chain as documented, one sample after the other, for one channel.
struct ReferenceChain {
    struct Band {
        TEqCoefficients k;
        float X1 = 0, X2 = 0, Y1 = 0, Y2 = 0;
    };
    std::array<Band, kEqBandCount> bands;

    ReferenceChain(const TEqBands& values, int preamp, float rate)
    {
        for (int i = 0; i < kEqBandCount; ++i)
            bands[i].k = BandCoefficients(values[i], preamp, kEqCentres[i], rate);
    }
    static bool Near0(float v) { return std::fabs(v) < 0.0001f; }
    int16_t Run(int16_t sample)
    {
        float x = static_cast<float>(sample) / 35000.0f;
        for (Band& b : bands) {
            if (Near0(x) && Near0(b.X1) && Near0(b.X2)) continue;
            const TEqCoefficients& q = b.k;
            const float y = (q.B0 * x + (q.B2 * b.X2 - q.A2 * b.Y2)) + (q.B1 * b.X1 - q.A1 * b.Y1);
            b.X2 = b.X1, b.X1 = x, b.Y2 = b.Y1, b.Y1 = y;
            x = y;
        }
        return static_cast<int16_t>(std::clamp(x * 32767.0f, -32768.0f, 32767.0f));
    }
};

// Noise with quiet stretches (where bands are skipped), tiny values and
// full-scale bursts (clamping).
std::vector<int16_t> TestSignal(size_t samples, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> loud(-32768, 32767), tiny(-3, 3), kind(0, 9);
    std::vector<int16_t> s(samples);
    int mode = 0;
    for (size_t i = 0; i < samples; ++i) {
        if (i % 997 == 0) mode = kind(rng);
        s[i] = static_cast<int16_t>(mode < 2 ? 0 : mode < 4 ? tiny(rng) : mode < 5 ? 32767 : loud(rng) / 4);
    }
    return s;
}

TEST(EqChain, MatchesTheDocumentedChainSampleForSample)
{
    const TEqBands rock = {0x45, 0x41, 0x3D, 0x22, 0x1F, 0x1C, 0x27, 0x2C, 0x31,
                           0x36, 0x3C, 0x42, 0x49, 0x4A, 0x4B, 0x4D, 0x4D, 0x4D};
    TEqBands extremes;
    for (int i = 0; i < kEqBandCount; ++i) extremes[i] = i % 2 ? 100 : 0;
    struct Case {
        TEqBands bands;
        int preamp;
        int rate;
        int channels;
        std::vector<size_t> blocks;      // frames per block, repeated
        bool silenceAfterSound = false;  // frames 10000..19999 silent
    } cases[] = {
        {rock, 50, 44100, 2, {4410}},
        {rock, 80, 48000, 1, {1, 2, 17, 18, 19, 300}},
        {extremes, 0, 44100, 2, {5, 1000, 16}},
        {extremes, 100, 22050, 6, {441}},
        {FlatBands(), 50, 44100, 2, {1024}},
        // Whole blocks of silence once the chain has settled.
        {rock, 50, 44100, 2, {441}, true},
        {extremes, 30, 48000, 1, {2000, 7}, true},
    };
    for (const Case& c : cases) {
        const size_t frames = 30000;
        std::vector<int16_t> input = TestSignal(frames * c.channels, c.rate + c.channels);
        if (c.silenceAfterSound)
            std::fill(input.begin() + 10000 * c.channels, input.begin() + 20000 * c.channels, int16_t{0});
        std::vector<int16_t> got = input;
        TRuvoEqualizer eq;
        eq.Prepare(c.rate, c.channels);
        eq.SetCurve(c.bands, c.preamp);
        size_t done = 0;
        for (size_t b = 0; done < frames; ++b) {
            const size_t n = std::min(c.blocks[b % c.blocks.size()], frames - done);
            eq.Process(got.data() + done * c.channels, n * c.channels);
            done += n;
        }
        for (int ch = 0; ch < c.channels; ++ch) {
            ReferenceChain ref(c.bands, c.preamp, static_cast<float>(c.rate));
            for (size_t f = 0; f < frames; ++f) {
                const size_t i = f * c.channels + ch;
                ASSERT_EQ(got[i], ref.Run(input[i]))
                    << "rate " << c.rate << " channels " << c.channels << " channel " << ch << " frame " << f;
            }
        }
    }
}

TEST(EqChain, FlatCurveOnlyScalesBy32767Over35000)
{
    std::vector<int16_t> s;
    for (int v = -32768; v <= 32767; v += 7) s.push_back(static_cast<int16_t>(v));
    s.push_back(32767);
    const std::vector<int16_t> input = s;
    TRuvoEqualizer eq;
    eq.Prepare(44100, 1);
    eq.SetCurve(FlatBands(), 50);
    eq.Process(s.data(), s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const auto expected = static_cast<int16_t>(static_cast<float>(input[i]) / 35000.0f * 32767.0f);
        ASSERT_EQ(s[i], expected) << "input " << input[i];
        ASSERT_NEAR(s[i], input[i] * 32767.0 / 35000.0, 1.0);
    }
}

// One filter state per channel: a silent channel stays silent beside a loud
// one, and each channel comes out as it would alone.
TEST(EqChain, EachChannelHasItsOwnState)
{
    TEqBands bands;
    for (int i = 0; i < kEqBandCount; ++i) bands[i] = static_cast<uint8_t>(i * 5);
    const size_t frames = 20000;
    std::vector<int16_t> tone(frames), stereo(frames * 2, 0);
    for (size_t f = 0; f < frames; ++f) {
        tone[f] = static_cast<int16_t>(12000 * std::sin(2 * M_PI * 1000 * f / 44100.0));
        stereo[2 * f + 1] = tone[f];  // left silent, tone on the right
    }
    TRuvoEqualizer mono, both;
    mono.Prepare(44100, 1);
    mono.SetCurve(bands, 50);
    both.Prepare(44100, 2);
    both.SetCurve(bands, 50);
    mono.Process(tone.data(), tone.size());
    both.Process(stereo.data(), stereo.size());
    for (size_t f = 0; f < frames; ++f) {
        ASSERT_EQ(stereo[2 * f], 0) << "frame " << f;
        ASSERT_EQ(stereo[2 * f + 1], tone[f]) << "frame " << f;
    }
}

// The peak gain of one band at its centre: (v - 50) tenths of a decibel,
// scaled by the pre-amplifier.
TEST(EqChain, CoefficientsAndOffCentreResponseMatchAnIndependentComputation)
{
    // The peaking filter of one octave written out again from its
    // definition, in double precision, and its response at any frequency.
    struct Biquad {
        double b0, b1, b2, a1, a2;
    };
    auto design = [](int v, int p, double f0, double fs) {
        const double A = std::sqrt(std::pow(10.0, (v - 50) / 200.0)) * ((p - 50) / 200.0 + 1);
        const double w0 = static_cast<float>(2 * M_PI * f0 / fs);
        const double sn = std::sin(w0), cs = std::cos(w0);
        const double alpha = std::fabs(sn) < 0.0001 ? 0 : sn * std::sinh(std::log(2.0) / 2 * w0 / sn);
        const double a0 = 1 + alpha / A;
        return Biquad{(1 + alpha * A) / a0, -2 * cs / a0, (1 - alpha * A) / a0, -2 * cs / a0,
                      (1 - alpha / A) / a0};
    };
    auto response = [](const Biquad& q, double f, double fs) {
        const std::complex<double> z1 = std::polar(1.0, -2 * M_PI * f / fs), z2 = z1 * z1;
        return std::abs((q.b0 + q.b1 * z1 + q.b2 * z2) / (1.0 + q.a1 * z1 + q.a2 * z2));
    };
    for (int preamp : {0, 30, 50, 85, 100}) {
        for (int v : {0, 20, 50, 77, 100}) {
            for (int band : {0, 6, 12, 17}) {
                const Biquad want = design(v, preamp, kEqCentres[band], 44100);
                const TEqCoefficients got = BandCoefficients(v, preamp, kEqCentres[band], 44100.0f);
                SCOPED_TRACE(testing::Message() << "preamp " << preamp << " value " << v << " band " << band);
                EXPECT_NEAR(got.B0, want.b0, 1e-5);
                EXPECT_NEAR(got.B1, want.b1, 1e-5);
                EXPECT_NEAR(got.B2, want.b2, 1e-5);
                EXPECT_NEAR(got.A1, want.a1, 1e-5);
                EXPECT_NEAR(got.A2, want.a2, 1e-5);
            }
        }
    }
    // A mixed curve between the centres (half an octave off, where the
    // bandwidth shows) with preamps other than the middle.
    TEqBands bands;
    for (int i = 0; i < kEqBandCount; ++i) bands[i] = (i * 37) % 101;
    for (int preamp : {15, 80}) {
        for (int i = 0; i < kEqBandCount; ++i) {
            const double f = kEqCentres[i] * std::sqrt(2.0);
            if (f >= 22050) continue;
            double want = 32767.0 / 35000.0;
            for (int k = 0; k < kEqBandCount; ++k)
                want *= response(design(bands[k], preamp, kEqCentres[k], 44100), f, 44100);
            // 0.05 dB: the filters keep 32-bit coefficients, felt at the lowest bands.
            EXPECT_NEAR(20 * std::log10(ChainGain(bands, preamp, 44100.0f, f) / want), 0.0, 0.05)
                << "preamp " << preamp << " at " << f << " Hz";
        }
    }
}

TEST(EqChain, BandGainAtItsCentre)
{
    struct Row {
        int value, preamp;
        double dB;
    } rows[] = {{100, 50, 5.0}, {0, 50, -5.0}, {75, 50, 2.5}, {50, 50, 0.0}};
    for (const Row& r : rows) {
        for (int i = 0; i < kEqBandCount; ++i) {
            for (float rate : {44100.0f, 48000.0f}) {
                TEqBands bands = FlatBands();
                bands[i] = static_cast<uint8_t>(r.value);
                const double gain = ChainGain(bands, r.preamp, rate, kEqCentres[i]) / (32767.0 / 35000.0);
                EXPECT_NEAR(20 * std::log10(gain), r.dB, 0.05) << "band " << i + 1 << " rate " << rate;
            }
        }
    }
    // The pre-amplifier at 100 scales A by 1.25 in every band.
    const TEqCoefficients k = BandCoefficients(50, 100, 1000, 44100);
    const TEqCoefficients flat = BandCoefficients(50, 50, 1000, 44100);
    EXPECT_GT(k.B0, flat.B0);
    EXPECT_FLOAT_EQ(k.B1, k.A1);
}

// A value is handed over whole: every slot the reader sees was written
// completely, and the values it sees never go back.
TEST(EqChain, NewValuesReachTheReaderWhole)
{
    struct Set {
        std::array<uint32_t, 90> v{};
    };
    TRuvoLatestValue<Set> latest;
    latest.Reset(Set{});
    constexpr uint32_t kLast = 200000;
    std::jthread writer([&] {
        for (uint32_t n = 1; n <= kLast; ++n) {
            Set& s = latest.Spare();
            for (auto& x : s.v) x = n;
            latest.Publish();
        }
    });
    uint32_t seen = 0;
    while (seen < kLast) {
        const Set& s = latest.Latest();
        for (uint32_t x : s.v) ASSERT_EQ(x, s.v[0]);
        ASSERT_GE(s.v[0], seen);
        seen = s.v[0];
    }
    writer.join();
}

// Without a curve (before a rate is known) the chain passes the input on,
// only scaled.
TEST(EqChain, NoCurveBeforeARateIsKnown)
{
    TRuvoEqualizer eq;
    eq.SetCurve(FlatBands(), 100);  // no rate yet: nothing computed
    eq.Prepare(44100, 2);
    std::vector<int16_t> s = {10000, -10000, 20000, 0};
    eq.Process(s.data(), s.size());
    EXPECT_EQ(s, (std::vector<int16_t>{9362, -9362, 18724, 0}));
}

}  // namespace
}  // namespace ruvo::playback
