// The equalizer as it is heard: user streams played through the WAV-file
// device on its manual clock with the effects object attached, and the
// written file measured.
#include <gtest/gtest.h>

#include <cmath>
#include <atomic>
#include <complex>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "ruvo/audio/bass.h"
#include "ruvo/playback/Effects.h"
#include "ruvo/testsupport.h"

namespace ruvo::playback {
namespace {

// The WAV-file device at a rate, written when it is freed.
class WavOut {
public:
    explicit WavOut(int rate) : rate_(rate)
    {
        path_ = dir_ / "out.wav";
        setenv("RUVO_AUDIO_DEVICE", ("wav:" + path_.string()).c_str(), 1);
        BASS_SetConfig(BASS_CONFIG_RUVO_MANUALCLOCK, 1);
        BASS_SetConfig(BASS_CONFIG_UPDATEPERIOD, 20);
        ok_ = BASS_Init(-1, static_cast<DWORD>(rate), 0, nullptr, nullptr) != 0;
    }
    ~WavOut()
    {
        if (ok_) BASS_Free();
        setenv("RUVO_AUDIO_DEVICE", "null", 1);
    }
    bool ok() const { return ok_; }
    // Frees the device; its stereo samples.
    std::vector<int16_t> Close()
    {
        if (ok_) BASS_Free();
        ok_ = false;
        const auto bytes = test::ReadBytes(path_);
        std::vector<int16_t> s(bytes.size() > 44 ? (bytes.size() - 44) / 2 : 0);
        if (!s.empty()) std::memcpy(s.data(), bytes.data() + 44, s.size() * 2);
        return s;
    }

private:
    test::TempDir dir_;
    std::filesystem::path path_;
    int rate_;
    bool ok_ = false;
};

// A user stream over fixed samples.
struct Samples {
    std::vector<uint8_t> bytes;
    size_t pos = 0;
    static DWORD Proc(HSTREAM, void* buffer, DWORD length, void* user)
    {
        auto* s = static_cast<Samples*>(user);
        const size_t n = std::min<size_t>(length, s->bytes.size() - s->pos);
        std::memcpy(buffer, s->bytes.data() + s->pos, n);
        s->pos += n;
        return static_cast<DWORD>(n) | (s->pos >= s->bytes.size() ? BASS_STREAMPROC_END : 0);
    }
};

template <typename T>
std::vector<uint8_t> AsBytes(const std::vector<T>& v)
{
    std::vector<uint8_t> b(v.size() * sizeof(T));
    std::memcpy(b.data(), v.data(), b.size());
    return b;
}

// The amplitude of a tone in one side of stereo samples, over a window of
// whole periods of every band centre (all are multiples of 10 Hz).
double Amplitude(const std::vector<int16_t>& stereo, int side, size_t first, size_t count, double freq,
                 int rate)
{
    std::complex<double> sum;
    for (size_t i = 0; i < count; ++i)
        sum += static_cast<double>(stereo[2 * (first + i) + side]) *
               std::polar(1.0, -2 * M_PI * freq * i / rate);
    return 2.0 * std::abs(sum) / static_cast<double>(count);
}

// One tone per band centre, all at once, through the chain with every band at
// 100, at 0, or alternating between them (which tells the bands apart): each
// tone's gain matches the chain computed from the formula, for mono and for
// each side of stereo alone (the other side stays silent), at 44.1 and 48
// kHz.
TEST(EqResponse, MeasuredGainMatchesTheFormulaAtEveryCentre)
{
    struct Layout {
        int channels;
        int side;  // the side that carries the tones
    } layouts[] = {{1, 0}, {2, 0}, {2, 1}};
    for (int rate : {44100, 48000}) {
        for (int curve = 0; curve < 4; ++curve) {
            TEqBands bands;
            for (int i = 0; i < kEqBandCount; ++i)
                bands[i] = curve == 0 ? 100 : curve == 1 ? 0 : (i + curve) % 2 ? 100 : 0;
            double gainSum = 0;
            for (float f : kEqCentres) gainSum += ChainGain(bands, 50, static_cast<float>(rate), f);
            const double amp = std::min(30000.0 / gainSum, 32000.0 / kEqBandCount);
            for (const Layout& l : layouts) {
                SCOPED_TRACE(testing::Message() << "rate " << rate << " curve " << curve << " channels "
                                                << l.channels << " side " << l.side);
                WavOut out(rate);
                ASSERT_TRUE(out.ok()) << BASS_ErrorGetCode();
                const size_t frames = static_cast<size_t>(rate);  // one second
                std::vector<int16_t> in(frames * l.channels, 0);
                for (size_t i = 0; i < frames; ++i) {
                    double v = 0;
                    for (float f : kEqCentres) v += amp * std::sin(2 * M_PI * f * i / rate);
                    in[i * l.channels + l.side] = static_cast<int16_t>(std::lround(v));
                }
                Samples src{AsBytes(in)};
                const HSTREAM h = BASS_StreamCreate(static_cast<DWORD>(rate), static_cast<DWORD>(l.channels),
                                                    0, &Samples::Proc, &src);
                ASSERT_NE(h, 0u);
                TRuvoEqualizer eq;
                TRuvo_AutoNormalize norm;
                TRuvo_FX fx(eq, norm);
                fx.SetBands(bands);
                ASSERT_TRUE(fx.SetEqOn(true));
                fx.AttachTo(h);
                ASSERT_TRUE(fx.EqAttached);
                ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
                BASS_RuvoAdvanceClock(1100);
                const std::vector<int16_t> s = out.Close();
                ASSERT_GE(s.size(), frames * 2);
                // Half a second once the filters have settled.
                const size_t first = frames * 4 / 10, count = frames / 2;
                const int heard = l.channels == 1 ? 0 : l.side;
                for (int i = 0; i < kEqBandCount; ++i) {
                    const double expected = ChainGain(bands, 50, static_cast<float>(rate), kEqCentres[i]);
                    const double measured = Amplitude(s, heard, first, count, kEqCentres[i], rate) / amp;
                    EXPECT_NEAR(20 * std::log10(measured / expected), 0.0, 0.5)
                        << "band " << i + 1 << " at " << kEqCentres[i] << " Hz";
                }
                if (l.channels == 2) {
                    for (size_t i = 0; i < frames; ++i)
                        ASSERT_EQ(s[2 * i + (1 - l.side)], 0) << "frame " << i;
                }
            }
        }
    }
}

TEST(EqResponse, AChannelFadingOutKeepsItsEqualizerAndNormaliser)
{
    WavOut out(44100);
    ASSERT_TRUE(out.ok()) << BASS_ErrorGetCode();
    // Four seconds of a quiet 990 Hz tone, which the normaliser raises.
    const size_t frames = 4 * 44100;
    std::vector<int16_t> in(frames * 2);
    for (size_t i = 0; i < frames; ++i)
        in[2 * i] = in[2 * i + 1] =
            static_cast<int16_t>(std::lround(300 * std::sin(2 * M_PI * 990.0 * i / 44100)));
    Samples tone{AsBytes(in)}, quiet{std::vector<uint8_t>(frames * 4, 0)};
    const HSTREAM old = BASS_StreamCreate(44100, 2, 0, &Samples::Proc, &tone);
    ASSERT_NE(old, 0u);
    TRuvoEqualizer eq;
    TRuvo_AutoNormalize norm;
    TRuvo_FX fx(eq, norm);
    TEqBands bands = FlatBands();
    bands[7] = 100;  // 990 Hz up
    fx.SetBands(bands);
    ASSERT_TRUE(fx.SetEqOn(true));
    norm.SetEnabled(true);
    fx.AttachTo(old);
    ASSERT_TRUE(BASS_ChannelPlay(old, FALSE));
    BASS_RuvoAdvanceClock(2000);
    // The next track (silent here) takes the program's processing, as at a
    // crossfade, while the old one plays on.
    const HSTREAM next = BASS_StreamCreate(44100, 2, 0, &Samples::Proc, &quiet);
    ASSERT_TRUE(BASS_ChannelPlay(next, FALSE));
    fx.AttachTo(next);
    EXPECT_EQ(eq.Channel(), next);
    EXPECT_EQ(norm.NormChannel(), next);
    BASS_RuvoAdvanceClock(1000);
    const std::vector<int16_t> s = out.Close();
    ASSERT_GE(s.size(), size_t{3 * 44100 * 2});
    const double before = Amplitude(s, 0, 44100 * 3 / 2, 22050, 990, 44100);
    const double after = Amplitude(s, 0, 44100 * 2 + 4410, 22050, 990, 44100);
    EXPECT_GT(before, 2 * 300.0);  // raised by the band and the normaliser
    // The old track sounds on as it did (its normaliser may go on rising).
    EXPECT_GT(20 * std::log10(after / before), -3.0);
}

// Curves and the normaliser switch change on the owner's thread while the
// mixer filters; once they settle, the tone has the last curve's gain.
TEST(EqResponse, CurvesChangeWhilePlaying)
{
    WavOut out(44100);
    ASSERT_TRUE(out.ok());
    const size_t frames = 44100 * 3;
    std::vector<int16_t> in(frames * 2);
    for (size_t i = 0; i < frames; ++i)
        in[2 * i] = in[2 * i + 1] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 990 * i / 44100.0));
    Samples src{AsBytes(in)};
    const HSTREAM h = BASS_StreamCreate(44100, 2, 0, &Samples::Proc, &src);
    TRuvoEqualizer eq;
    TRuvo_AutoNormalize norm;
    TRuvo_FX fx(eq, norm);
    fx.SetEqOn(true);
    fx.AttachTo(h);
    ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
    TEqBands a = FlatBands(), b = FlatBands();
    a[7] = 100;
    b[7] = 0;
    std::atomic<bool> stop{false};
    std::jthread owner([&] {
        for (int n = 0; !stop; ++n) {
            fx.SetBands(n % 2 ? a : b);
            norm.SetEnabled(n % 3 == 0);
        }
        fx.SetBands(a);
        norm.SetEnabled(false);
    });
    for (int i = 0; i < 150; ++i) BASS_RuvoAdvanceClock(10);
    stop = true;
    owner.join();
    BASS_RuvoAdvanceClock(1600);
    const std::vector<int16_t> s = out.Close();
    ASSERT_GE(s.size(), frames * 2);
    const size_t first = 44100 * 2, count = 44100 / 2;
    const double gain = Amplitude(s, 0, first, count, 990, 44100) / 8000;
    EXPECT_NEAR(20 * std::log10(gain / ChainGain(a, 50, 44100, 990)), 0.0, 0.5);
    EXPECT_EQ(Amplitude(s, 0, first, count, 990, 44100), Amplitude(s, 1, first, count, 990, 44100));
}

// A flat curve, heard: every sample only scaled by 32767/35000.
TEST(EqResponse, FlatCurveOnlyScales)
{
    WavOut out(44100);
    ASSERT_TRUE(out.ok());
    std::vector<int16_t> in;
    for (int v = -32768; v < 32768; v += 3) in.push_back(static_cast<int16_t>(v)), in.push_back(0);
    const size_t frames = in.size() / 2;
    Samples src{AsBytes(in)};
    const HSTREAM h = BASS_StreamCreate(44100, 2, 0, &Samples::Proc, &src);
    TRuvoEqualizer eq;
    TRuvo_AutoNormalize norm;
    TRuvo_FX fx(eq, norm);
    fx.SetEqOn(true);
    fx.AttachTo(h);
    ASSERT_TRUE(fx.EqAttached);
    BASS_ChannelPlay(h, FALSE);
    BASS_RuvoAdvanceClock(static_cast<DWORD>(frames * 1000 / 44100 + 100));
    const std::vector<int16_t> s = out.Close();
    ASSERT_GE(s.size(), in.size());
    for (size_t i = 0; i < frames; ++i) {
        const auto expected = static_cast<int16_t>(static_cast<float>(in[2 * i]) / 35000.0f * 32767.0f);
        ASSERT_EQ(s[2 * i], expected) << "input " << in[2 * i];
        ASSERT_EQ(s[2 * i + 1], 0);
    }
}

// 8-bit and float channels get no equalizer, even with the switch on; a
// 16-bit channel after them does.
TEST(EqResponse, OnlySixteenBitChannelsGetTheEqualizer)
{
    WavOut out(44100);
    ASSERT_TRUE(out.ok());
    Samples silence{std::vector<uint8_t>(4096, 0)};
    TRuvoEqualizer eq;
    TRuvo_AutoNormalize norm;
    TRuvo_FX fx(eq, norm);
    ASSERT_TRUE(fx.SetEqOn(true));
    for (DWORD flags : {DWORD{BASS_SAMPLE_8BITS}, DWORD{BASS_SAMPLE_FLOAT}}) {
        const HSTREAM h = BASS_StreamCreate(44100, 2, flags, &Samples::Proc, &silence);
        fx.AttachTo(h);
        EXPECT_FALSE(fx.EqAttached) << flags;
        EXPECT_FALSE(eq.Attached()) << flags;
        EXPECT_EQ(norm.SampleBits(), flags == BASS_SAMPLE_8BITS ? 8 : 32);
    }
    const HSTREAM h16 = BASS_StreamCreate(48000, 1, 0, &Samples::Proc, &silence);
    fx.AttachTo(h16);
    EXPECT_TRUE(fx.EqAttached);
    EXPECT_EQ(eq.Channel(), h16);
    EXPECT_EQ(eq.SampleRate(), 48000);
    EXPECT_EQ(norm.SampleBits(), 16);
    // Switched off, the DSP goes; on again, it comes back.
    EXPECT_TRUE(fx.SetEqOn(false));
    EXPECT_FALSE(eq.Attached());
    EXPECT_TRUE(fx.SetEqOn(true));
    EXPECT_TRUE(eq.Attached());
}

}  // namespace
}  // namespace ruvo::playback
