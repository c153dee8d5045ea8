// The channel effects on synthetic blocks: each changes the signal as its
// parameters say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "../src/fx/Effect.h"
#include "ruvo/audio/bass_fx.h"

namespace ruvo::audio {
namespace {

// The default rate for ProcessAll. At 44100 Hz a millisecond is 44.1 frames, which is where the
// frame numbers in the tests come from.
constexpr int kRate = 44100;

// Uses EXPECT because an ASSERT can return only from a void function; a null result is reported
// here and still handed to the caller.
std::unique_ptr<Effect> Make(uint32_t type)
{
    auto fx = CreateEffect(type);
    EXPECT_NE(fx, nullptr) << "type " << type;
    return fx;
}

// Runs a whole buffer through in uneven blocks, as a mixer would.
void ProcessAll(Effect& fx, std::vector<float>& buf, int channels, int rate = kRate)
{
    // The buffer is interleaved, so its size must be a multiple of channels.
    const int frames = static_cast<int>(buf.size()) / channels;
    // Five sizes that repeat every 5555 frames. A delay line or oscillator has to carry its state
    // from one call to the next, or the results would show the block borders.
    const int blocks[] = {1, 441, 1000, 17, 4096};
    int done = 0;
    for (int i = 0; done < frames; ++i) {
        // Cuts the last block to what is left: of 44100 frames, 40344 are done after seven rounds
        // and four more blocks, so the next one has 3756 frames instead of 4096.
        const int n = std::min(blocks[i % 5], frames - done);
        // The effect works in place: the output overwrites the input that the test put there.
        fx.Process(buf.data() + static_cast<size_t>(done) * channels, n, channels, rate);
        done += n;
    }
}

// A single 1 in the first frame of one channel. What comes out is then the effect's response, and
// the frame where a value stands is its delay.
std::vector<float> Impulse(int frames, int channels, int channel = 0)
{
    std::vector<float> buf(static_cast<size_t>(frames) * channels, 0.0f);
    buf[channel] = 1.0f;
    return buf;
}

TEST(FxEffects, TypesWeBuildAndTheOthers)
{
    for (uint32_t type : {BASS_FX_CHORUS, BASS_FX_ECHO, BASS_FX_FLANGER, BASS_FX_REVERB})
        EXPECT_NE(CreateEffect(type), nullptr) << type;
    // A signed list because of the -1. Null is how CreateEffect says that it does not build a
    // type, for known ones and for numbers out of range alike.
    for (int type : {BASS_FX_COMPRESSOR, BASS_FX_DISTORTION, BASS_FX_GARGLE, BASS_FX_I3DL2REVERB,
                     BASS_FX_PARAMEQ, 9, -1})
        EXPECT_EQ(CreateEffect(type), nullptr) << type;
}

TEST(FxEffects, DefaultsAreTheDirectX8Ones)
{
    BASS_FXECHO echo;
    // The temporary effect lives until the end of the statement, long enough to fill the record.
    Make(BASS_FX_ECHO)->GetParameters(&echo);
    EXPECT_EQ(echo.fWetDryMix, 50);
    EXPECT_EQ(echo.fFeedback, 50);
    EXPECT_EQ(echo.fLeftDelay, 500);
    EXPECT_EQ(echo.fRightDelay, 500);
    EXPECT_EQ(echo.lPanDelay, 0);

    BASS_FXCHORUS chorus;
    Make(BASS_FX_CHORUS)->GetParameters(&chorus);
    EXPECT_EQ(chorus.fWetDryMix, 50);
    EXPECT_EQ(chorus.fDepth, 10);
    EXPECT_EQ(chorus.fFeedback, 25);
    // 1.1 has no exact float form, so this one is compared with a tolerance of a few units in the
    // last place; the whole numbers are compared exactly.
    EXPECT_FLOAT_EQ(chorus.fFrequency, 1.1f);
    EXPECT_EQ(chorus.lWaveform, 1u);
    EXPECT_EQ(chorus.fDelay, 16);
    // Phases are numbered in steps of 90 degrees from 0 for -180, so 3 is +90 and the flanger's 2
    // is no offset.
    EXPECT_EQ(chorus.lPhase, 3u);

    BASS_FXFLANGER flanger;
    Make(BASS_FX_FLANGER)->GetParameters(&flanger);
    EXPECT_EQ(flanger.fWetDryMix, 50);
    EXPECT_EQ(flanger.fDepth, 100);
    EXPECT_EQ(flanger.fFeedback, -50);
    EXPECT_FLOAT_EQ(flanger.fFrequency, 0.25f);
    EXPECT_EQ(flanger.lWaveform, 1u);
    EXPECT_EQ(flanger.fDelay, 2);
    EXPECT_EQ(flanger.lPhase, 2u);

    BASS_FXREVERB reverb;
    Make(BASS_FX_REVERB)->GetParameters(&reverb);
    EXPECT_EQ(reverb.fInGain, 0);
    EXPECT_EQ(reverb.fReverbMix, 0);
    EXPECT_EQ(reverb.fReverbTime, 1000);
    EXPECT_FLOAT_EQ(reverb.fHighFreqRTRatio, 0.001f);
}

// A record with one field changed from the defaults, and whether it is taken.
template <typename Record>
struct RangeCase {
    const char* what;
    // A plain function pointer is enough, as the lambdas in the tables capture nothing.
    void (*change)(Record&);
    bool accepted;
};

// Checks both halves of the contract of SetParameters: an accepted record reads back as it was
// set, and a refused one changes nothing.
template <typename Record>
void CheckRanges(uint32_t type, const std::vector<RangeCase<Record>>& cases)
{
    for (const auto& c : cases) {
        // A new effect for each row, so an accepted value cannot become the starting point of the
        // next row.
        auto fx = Make(type);
        Record before, r, after;
        fx->GetParameters(&before);
        // Starting from the defaults leaves one field at fault, so a refusal can be blamed on the
        // field that change touched.
        r = before;
        c.change(r);
        EXPECT_EQ(fx->SetParameters(&r), c.accepted) << c.what;
        fx->GetParameters(&after);
        // After a refusal the whole record must be the old one, which also rules out taking over
        // the valid fields and dropping the bad one.
        const Record& expected = c.accepted ? r : before;
        EXPECT_EQ(std::memcmp(&after, &expected, sizeof after), 0) << c.what;
    }
}

TEST(FxEffects, EchoRanges)
{
    using R = BASS_FXECHO;
    // The limits belong to the range and the next value beyond does not. NaN needs its own row: it
    // compares false with everything, so a check written as x < 0 or x > 100 would let it in.
    CheckRanges<R>(BASS_FX_ECHO, {
                                     {"wet/dry 0", [](R& r) { r.fWetDryMix = 0; }, true},
                                     {"wet/dry 100", [](R& r) { r.fWetDryMix = 100; }, true},
                                     {"wet/dry 101", [](R& r) { r.fWetDryMix = 101; }, false},
                                     {"wet/dry NaN", [](R& r) { r.fWetDryMix = NAN; }, false},
                                     {"feedback -1", [](R& r) { r.fFeedback = -1; }, false},
                                     {"feedback 100", [](R& r) { r.fFeedback = 100; }, true},
                                     {"left delay 1", [](R& r) { r.fLeftDelay = 1; }, true},
                                     {"left delay 0.5", [](R& r) { r.fLeftDelay = 0.5f; }, false},
                                     {"right delay 2000", [](R& r) { r.fRightDelay = 2000; }, true},
                                     {"right delay 2001", [](R& r) { r.fRightDelay = 2001; }, false},
                                     {"pan delay 1", [](R& r) { r.lPanDelay = 1; }, true},
                                     {"pan delay 2", [](R& r) { r.lPanDelay = 2; }, false},
                                 });
}

TEST(FxEffects, ChorusAndFlangerRanges)
{
    using R = BASS_FXCHORUS;
    // Rows run on the chorus. Both signs of the feedback and both ends of the phase are in range,
    // unlike the echo, whose feedback stops at 0.
    const std::vector<RangeCase<R>> shared = {
        {"depth 0", [](R& r) { r.fDepth = 0; }, true},
        {"depth -1", [](R& r) { r.fDepth = -1; }, false},
        {"feedback -99", [](R& r) { r.fFeedback = -99; }, true},
        {"feedback 99.5", [](R& r) { r.fFeedback = 99.5f; }, false},
        {"frequency 0", [](R& r) { r.fFrequency = 0; }, true},
        {"frequency 10", [](R& r) { r.fFrequency = 10; }, true},
        {"frequency 10.5", [](R& r) { r.fFrequency = 10.5f; }, false},
        {"triangle", [](R& r) { r.lWaveform = 0; }, true},
        {"waveform 2", [](R& r) { r.lWaveform = 2; }, false},
        {"phase -180", [](R& r) { r.lPhase = 0; }, true},
        {"phase 180", [](R& r) { r.lPhase = 4; }, true},
        {"phase 5", [](R& r) { r.lPhase = 5; }, false},
        {"delay 0", [](R& r) { r.fDelay = 0; }, true},
        {"delay 4", [](R& r) { r.fDelay = 4; }, true},
    };
    // The chorus takes delays up to 20, while the flanger below already refuses 4.5.
    auto chorus = shared;
    chorus.push_back({"delay 20", [](R& r) { r.fDelay = 20; }, true});
    chorus.push_back({"delay 21", [](R& r) { r.fDelay = 21; }, false});
    CheckRanges<R>(BASS_FX_CHORUS, chorus);

    using F = BASS_FXFLANGER;
    CheckRanges<F>(BASS_FX_FLANGER, {
                                        {"delay 4.5", [](F& r) { r.fDelay = 4.5f; }, false},
                                        {"depth 100", [](F& r) { r.fDepth = 100; }, true},
                                        {"phase 5", [](F& r) { r.lPhase = 5; }, false},
                                    });
}

TEST(FxEffects, ReverbRanges)
{
    using R = BASS_FXREVERB;
    // The time and the ratio have open corners: 0.001 is taken and 0 is not, 0.999 is taken and 1
    // is not.
    CheckRanges<R>(BASS_FX_REVERB, {
                                       {"in gain -96", [](R& r) { r.fInGain = -96; }, true},
                                       {"in gain 1", [](R& r) { r.fInGain = 1; }, false},
                                       {"mix -97", [](R& r) { r.fReverbMix = -97; }, false},
                                       {"time 0.001", [](R& r) { r.fReverbTime = 0.001f; }, true},
                                       {"time 0", [](R& r) { r.fReverbTime = 0; }, false},
                                       {"time 3000", [](R& r) { r.fReverbTime = 3000; }, true},
                                       {"time 3001", [](R& r) { r.fReverbTime = 3001; }, false},
                                       {"ratio 0.999", [](R& r) { r.fHighFreqRTRatio = 0.999f; }, true},
                                       {"ratio 1", [](R& r) { r.fHighFreqRTRatio = 1; }, false},
                                   });
}

TEST(FxEffects, EchoIsADelayedCopyAtTheSetDelayAndLevel)
{
    auto fx = Make(BASS_FX_ECHO);
    // 40 % wet, 50 % feedback, 100 ms on the left, 250 ms on the right, no swapping of sides.
    // Unequal delays show that each side has its own.
    BASS_FXECHO p{40, 50, 100, 250, 0};
    ASSERT_TRUE(fx->SetParameters(&p));
    auto buf = Impulse(kRate, 2);
    buf[1] = 1.0f;  // both sides
    ProcessAll(*fx, buf, 2);
    const size_t left = 4410, right = 11025;  // 100 and 250 ms
    // The dry part is what the wet mix leaves: 1 - 0.4 = 0.6.
    EXPECT_FLOAT_EQ(buf[0], 0.6f);
    EXPECT_FLOAT_EQ(buf[1], 0.6f);
    // The first repeat has the full wet level of 0.4; feedback takes effect from the second one
    // on.
    EXPECT_FLOAT_EQ(buf[left * 2], 0.4f);
    EXPECT_FLOAT_EQ(buf[right * 2 + 1], 0.4f);
    // Feedback 50 %: each repeat is half the one before.
    EXPECT_FLOAT_EQ(buf[2 * left * 2], 0.2f);
    // The third repeat, at frame 13230: 0.4, then 0.2, then 0.1.
    EXPECT_FLOAT_EQ(buf[3 * left * 2], 0.1f);
    EXPECT_FLOAT_EQ(buf[2 * right * 2 + 1], 0.2f);
    // Nothing anywhere else.
    double rest = 0;
    // Repeats can fall only on multiples of a side's delay, so the other frames are added up and
    // must be exactly zero. Both delays are whole numbers of frames, so nothing is spread over
    // neighbours.
    for (size_t f = 0; f < buf.size() / 2; ++f) {
        if (f % left != 0) rest += std::fabs(buf[f * 2]);
        if (f % right != 0) rest += std::fabs(buf[f * 2 + 1]);
    }
    EXPECT_EQ(rest, 0.0);
}

TEST(FxEffects, EchoPanDelaySwapsSidesAtEachRepeat)
{
    auto fx = Make(BASS_FX_ECHO);
    // With 100 % feedback the repeats do not fade, so each is 0.5 and only the place and the side
    // change. The impulse leaves the left line at frame 4410, the right one at 13230 and the left
    // one again at 17640.
    BASS_FXECHO p{50, 100, 100, 200, 1};
    ASSERT_TRUE(fx->SetParameters(&p));
    auto buf = Impulse(kRate, 2, 0);  // left only
    ProcessAll(*fx, buf, 2);
    EXPECT_FLOAT_EQ(buf[4410 * 2], 0.5f);               // first repeat: left, after the left delay
    EXPECT_FLOAT_EQ(buf[(4410 + 8820) * 2 + 1], 0.5f);  // second: right, after the right delay more
    // The second repeat has moved over, not been copied: the left side is silent at that frame.
    EXPECT_FLOAT_EQ(buf[(4410 + 8820) * 2], 0.0f);
    EXPECT_FLOAT_EQ(buf[(2 * 4410 + 8820) * 2], 0.5f);  // third: back on the left
}

TEST(FxEffects, WetDryZeroLeavesTheSignal)
{
    std::vector<float> signal(static_cast<size_t>(kRate) * 2);
    // The sine runs over the interleaved samples, so the two sides differ and a swap would be
    // seen.
    for (size_t i = 0; i < signal.size(); ++i) signal[i] = static_cast<float>(std::sin(i * 0.01) * 0.7);
    // The reverb is left out because its record starts with the input gain and sets its mix in
    // decibels.
    for (uint32_t type : {BASS_FX_ECHO, BASS_FX_CHORUS, BASS_FX_FLANGER}) {
        auto fx = Make(type);
        // The wet/dry mix is the first field of all three records.
        alignas(8) unsigned char record[64];
        // The other fields keep their defaults, so feedback and modulation are running while
        // nothing of them may be heard.
        fx->GetParameters(record);
        float zero = 0;
        std::memcpy(record, &zero, sizeof zero);
        ASSERT_TRUE(fx->SetParameters(record)) << type;
        auto buf = signal;
        ProcessAll(*fx, buf, 2);
        // Compared bit for bit: at 0 % wet the dry gain has to be exactly 1 and the wet part
        // exactly 0.
        EXPECT_EQ(buf, signal) << type;
    }
}

// Sends a slow ramp through a fully wet line without feedback: as linear
// interpolation is exact on a ramp, out = in(n - d(n)) gives the delay d(n)
// the oscillator set at every frame.
std::vector<std::vector<double>> MeasureDelays(uint32_t type, const BASS_FXCHORUS& p, int seconds)
{
    auto fx = Make(type);
    // The flanger is given a chorus record too, which works as long as the two records have the
    // same layout.
    EXPECT_TRUE(fx->SetParameters(&p));
    const int frames = kRate * seconds;
    // The rise per frame. Small enough that two seconds reach only 0.088, far inside full scale.
    const double k = 1e-6;
    std::vector<float> buf(static_cast<size_t>(frames) * 2);
    for (int f = 0; f < frames; ++f) buf[f * 2] = buf[f * 2 + 1] = static_cast<float>(f * k);
    ProcessAll(*fx, buf, 2);
    std::vector<std::vector<double>> delays(2);
    // Out is (f - d) * k, so d is f - out / k frames, and 882 frames make 20 ms. The first 1000
    // frames are skipped because the line is still filling: the longest delay measured here is
    // those 882 frames.
    for (int f = 1000; f < frames; ++f)
        for (int c = 0; c < 2; ++c) delays[c].push_back((f - buf[f * 2 + c] / k) * 1000.0 / kRate);  // ms
    return delays;
}

// Frames from the start of the measurement to the first maximum.
size_t FirstPeak(const std::vector<double>& d, size_t period)
{
    // Searches one period only, so a later and equally high peak cannot win; d must hold at least
    // period values.
    return std::max_element(d.begin(), d.begin() + period) - d.begin();
}

TEST(FxEffects, ChorusModulatesTheDelayAtTheSetFrequencyDepthAndPhase)
{
    struct Case {
        uint32_t type;
        BASS_FXCHORUS p;
        double lowMs, highMs;
        double phaseCycles;  // right behind left
    };
    // The depth is a percentage of the delay: 10 ms at 50 % swings from 5 to 15 ms.
    const Case cases[] = {
        // 2 Hz, 16 ms +- 25 %, right 90 degrees ahead of the left.
        {BASS_FX_CHORUS, {100, 25, 0, 2, BASS_FX_WAVE_SINE, 16, BASS_FX_PHASE_90}, 12, 20, 0.25},
        {BASS_FX_CHORUS, {100, 50, 0, 4, BASS_FX_WAVE_TRIANGLE, 10, BASS_FX_PHASE_180}, 5, 15, 0.5},
        {BASS_FX_FLANGER, {100, 50, 0, 1, BASS_FX_WAVE_SINE, 2, BASS_FX_PHASE_ZERO}, 1, 3, 0.0},
        {BASS_FX_FLANGER, {100, 50, 0, 2, BASS_FX_WAVE_SINE, 4, BASS_FX_PHASE_NEG_90}, 2, 6, -0.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " frequency " << c.p.fFrequency);
        // Two seconds are needed for the slowest row: at 1 Hz one cycle is 44100 frames, and
        // comparing a cycle with the next takes more than one.
        auto d = MeasureDelays(c.type, c.p, 2);
        for (int ch = 0; ch < 2; ++ch) {
            auto [lo, hi] = std::minmax_element(d[ch].begin(), d[ch].end());
            // 0.02 ms is a little under one frame.
            EXPECT_NEAR(*lo, c.lowMs, 0.02);
            EXPECT_NEAR(*hi, c.highMs, 0.02);
        }
        // One cycle later the delay repeats.
        const size_t period = static_cast<size_t>(std::lround(kRate / c.p.fFrequency));
        // Samples the cycle at every 997th frame rather than all of them.
        for (size_t i = 0; i + period < d[0].size(); i += 997) EXPECT_NEAR(d[0][i], d[0][i + period], 0.02);
        // Half a cycle later it is mirrored around the set delay (sine and
        // triangle are both odd).
        for (size_t i = 0; i + period / 2 < d[0].size(); i += 997)
            EXPECT_NEAR(d[0][i] - c.p.fDelay, c.p.fDelay - d[0][i + period / 2], 0.02);
        // The right side peaks the phase offset earlier than the left one.
        double shift = (static_cast<double>(FirstPeak(d[0], period)) - FirstPeak(d[1], period)) / period;
        // Peaks repeat, so the shift is known only up to whole cycles. This moves it next to the
        // expected value: -0.75 measured for 0.25 expected rounds to -1 and becomes 0.25.
        shift -= std::round(shift - c.phaseCycles);
        EXPECT_NEAR(shift, c.phaseCycles, 0.01);
    }
}

TEST(FxEffects, ChorusFeedbackAddsRepeats)
{
    auto fx = Make(BASS_FX_CHORUS);
    // Depth 0 and frequency 0 hold the delay still at 10 ms, or 441 frames, and 100 % wet removes
    // the dry impulse.
    BASS_FXCHORUS p{100, 0, -50, 0, BASS_FX_WAVE_SINE, 10, BASS_FX_PHASE_ZERO};
    ASSERT_TRUE(fx->SetParameters(&p));
    auto buf = Impulse(kRate / 10, 1);
    ProcessAll(*fx, buf, 1);
    // Every pass multiplies by -0.5, so the repeats change sign: 1, -0.5, 0.25.
    EXPECT_NEAR(buf[441], 1.0f, 1e-6);
    EXPECT_NEAR(buf[882], -0.5f, 1e-6);
    EXPECT_NEAR(buf[1323], 0.25f, 1e-6);
}

// Energy per 20 ms window after an impulse, in dB, and the fitted fall in dB
// per second over [from, to) seconds.
double DecayDbPerSecond(const std::vector<float>& mono, double from, double to)
{
    // 882 frames, 20 ms at kRate.
    const int win = kRate / 50;
    std::vector<double> t, db;
    // Takes whole windows only; a rest shorter than a window at the end is left out.
    for (int start = static_cast<int>(from * kRate); start + win <= static_cast<int>(to * kRate);
         start += win) {
        double e = 0;
        for (int i = start; i < start + win; ++i) e += static_cast<double>(mono[i]) * mono[i];
        t.push_back((start + win / 2.0) / kRate);
        // The tiny addition keeps the logarithm finite for a window of pure silence.
        db.push_back(10 * std::log10(e + 1e-300));
    }
    const double n = static_cast<double>(t.size());
    // Sums for a least-squares line through the points (time, dB).
    double st = 0, sd = 0, stt = 0, std_ = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        st += t[i];
        sd += db[i];
        stt += t[i] * t[i];
        std_ += t[i] * db[i];
    }
    // The slope with its sign turned, so a dying tail gives a positive number. At least two
    // windows are needed, as with one the divisor is zero.
    return -(n * std_ - st * sd) / (n * stt - st * st);
}

TEST(FxEffects, ReverbTailFollowsTheReverbTime)
{
    for (float time : {300.0f, 1000.0f, 2500.0f}) {
        SCOPED_TRACE(testing::Message() << "time " << time);
        auto fx = Make(BASS_FX_REVERB);
        // No gain change, and a ratio near 1 so that highs and lows die at nearly the same pace;
        // otherwise the tail would not be one straight line in dB.
        BASS_FXREVERB p{0, 0, time, 0.999f};
        ASSERT_TRUE(fx->SetParameters(&p));
        auto buf = Impulse(kRate * 3, 1);
        ProcessAll(*fx, buf, 1);
        // Fit over the part of the tail that is well above float noise.
        const double fall = DecayDbPerSecond(buf, 0.1, std::min(3.0, 0.1 + time / 1000.0));
        // The reverb time is the time to fall by 60 dB, so a fall of 60 dB per second means 1000
        // ms. The fit may be 15 % off.
        EXPECT_NEAR(60.0 / fall * 1000.0, time, time * 0.15);
    }
}

TEST(FxEffects, ReverbOfTheShortestTimeLeavesNoTail)
{
    // The effects window's lowest reverb level sets 0.001 ms.
    auto fx = Make(BASS_FX_REVERB);
    BASS_FXREVERB p{0, 0, 0.001f, 0.001f};
    ASSERT_TRUE(fx->SetParameters(&p));
    auto buf = Impulse(kRate, 2);
    ProcessAll(*fx, buf, 2);
    EXPECT_FLOAT_EQ(buf[0], 1.0f);
    // Starts at the right side of the first frame, which must be silent too as the impulse is on
    // the left.
    EXPECT_TRUE(std::all_of(buf.begin() + 1, buf.end(), [](float v) { return std::fabs(v) < 1e-6f; }));
}

TEST(FxEffects, ReverbHighFrequencyRatioShortensTheHighs)
{
    // Nyquist-rate content (alternating signs) dies much faster with a small
    // ratio; with a ratio near 1 it lasts about as long as the lows.
    auto highs = [](float ratio) {
        auto fx = Make(BASS_FX_REVERB);
        BASS_FXREVERB p{0, 0, 1000, ratio};
        EXPECT_TRUE(fx->SetParameters(&p));
        std::vector<float> buf(kRate, 0.0f);
        // Sixty-four samples of alternating sign are a short burst at half the sample rate, the
        // highest frequency there is.
        for (int i = 0; i < 64; ++i) buf[i] = (i & 1) ? -1.0f : 1.0f;
        ProcessAll(*fx, buf, 1);
        double e = 0;
        // Looks at the last half second alone, long after the burst, so only the tail is measured.
        for (int i = kRate / 2; i < kRate; ++i) {
            // Half the difference of neighbours: samples of +a and -a give a in size, while a
            // constant gives 0.
            const double hp = (buf[i] - buf[i - 1]) / 2;  // keeps the highs
            e += hp * hp;
        }
        return e;
    };
    // A factor of 1e4 in energy is 40 dB.
    EXPECT_GT(highs(0.999f), 1e4 * highs(0.1f));
}

TEST(FxEffects, ReverbMixAndInputGain)
{
    // Gives the first left sample, which is the direct sound, and the energy of everything after
    // the first frame, so the two controls can be told apart.
    auto tailEnergy = [](float inGain, float mix) {
        auto fx = Make(BASS_FX_REVERB);
        BASS_FXREVERB p{inGain, mix, 1000, 0.5f};
        EXPECT_TRUE(fx->SetParameters(&p));
        auto buf = Impulse(kRate / 2, 2);
        ProcessAll(*fx, buf, 2);
        double e = 0;
        for (size_t i = 2; i < buf.size(); ++i) e += static_cast<double>(buf[i]) * buf[i];
        return std::pair{buf[0], e};
    };
    auto [direct0, tail0] = tailEnergy(0, 0);
    EXPECT_FLOAT_EQ(direct0, 1.0f);
    EXPECT_GT(tail0, 0.0);
    // The mix sets the tail alone; the direct sound stays at 1.
    auto [direct1, tail1] = tailEnergy(0, -20);
    EXPECT_FLOAT_EQ(direct1, 1.0f);
    EXPECT_NEAR(tail1 / tail0, 0.01, 0.001);  // -20 dB is a hundredth of the energy
    auto [direct2, tail2] = tailEnergy(0, -96);
    EXPECT_FLOAT_EQ(direct2, 1.0f);
    // -96 means off rather than very quiet: as a plain gain it would be about 0.000016 and leave
    // some energy.
    EXPECT_EQ(tail2, 0.0);
    auto [direct3, tail3] = tailEnergy(-6, 0);
    // The input gain comes before both paths, so -6 dB scales the direct sound to 0.501 and the
    // tail's energy to the square of that, 0.251.
    EXPECT_NEAR(direct3, 0.501f, 0.001);
    EXPECT_NEAR(tail3 / tail0, 0.251, 0.002);
}

TEST(FxEffects, ResetForgetsTheTail)
{
    for (uint32_t type : {BASS_FX_ECHO, BASS_FX_CHORUS, BASS_FX_FLANGER, BASS_FX_REVERB}) {
        auto fx = Make(type);
        // A tenth of a second is shorter than the echo's default delay of 500 ms, so its repeat is
        // still waiting in the line when Reset comes.
        auto buf = Impulse(kRate / 10, 2);
        ProcessAll(*fx, buf, 2);
        fx->Reset();
        // One second of silence runs past that delay and would bring out whatever was left, in
        // stereo like the first pass.
        std::vector<float> silence(static_cast<size_t>(kRate) * 2, 0.0f);
        ProcessAll(*fx, silence, 2);
        EXPECT_TRUE(std::all_of(silence.begin(), silence.end(), [](float v) { return v == 0.0f; })) << type;
    }
}

TEST(FxEffects, FollowsAChangeOfRateAndChannels)
{
    // The same effect object moves to another format (a new channel format
    // after the first block): the delay is then counted at the new rate.
    auto fx = Make(BASS_FX_ECHO);
    // 10 ms are 441 frames at 44100 Hz and 480 at 48000 Hz. Without feedback there is one repeat,
    // so a delay still counted at the old rate would miss frame 480.
    BASS_FXECHO p{50, 0, 10, 10, 0};
    ASSERT_TRUE(fx->SetParameters(&p));
    auto first = Impulse(4410, 2);
    ProcessAll(*fx, first, 2);
    auto buf = Impulse(4800, 1);
    // No Reset in between: the effect has to notice the new rate and the single channel from the
    // arguments of Process.
    ProcessAll(*fx, buf, 1, 48000);
    EXPECT_FLOAT_EQ(buf[480], 0.5f);
}

}  // namespace
}  // namespace ruvo::audio
