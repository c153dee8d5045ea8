// The normaliser's rules, block by block: waiting for a signal, following
// the peaks with a decay, the gain threshold, 8-bit and float blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ruvo/audio/bass.h"
#include "ruvo/playback/Effects.h"
#include "ruvo/testsupport.h"

#include "ruvo/playback/Normalizer.h"

namespace ruvo::playback {
namespace {

std::vector<int16_t> Block(size_t n, int16_t value)
{
    std::vector<int16_t> b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<int16_t>(i % 2 ? -value : value);
    return b;
}

struct Step16 {
    int16_t level;      // the block alternates +level / -level (100 samples)
    int32_t reference;  // Reference after the block
    int decay;          // DecayCount after the block
    bool waiting;       // WaitingForSignal after the block
    int16_t out;        // the first sample after the block
};

TEST(Normalize, SixteenBitRules)
{
    // Each row follows the previous one in the same normaliser.
    const Step16 rows[] = {
        // sum/bytes = level/2: 10/2 = 5 is not above 5, so it keeps waiting.
        {10, 16384, 0, true, 10},
        // 12/2 = 6: the signal starts. 12 < 16384: decay 1, reference
        // 16384 - 1 * (16384 - 12) / 1024 = 16369 (above PeakMax/2 = 6);
        // gain 32767/16369 = 2.0018.
        {12, 16369, 1, false, 24},
        // Decay 2: 16369 - 2 * (16369 - 1000) / 1024 = 16339.
        {1000, 16339, 2, false, 2005},
        // A peak at or above the reference takes it, and the counter restarts;
        // gain 32767/20000 = 1.638.
        {20000, 20000, 0, false, 32767},
        // 20000 - 1 * (20000 - 100) / 1024 = 19981; gain 1.6399.
        {100, 19981, 1, false, 163},
        // Full scale: a gain of 1 changes nothing.
        {32767, 32767, 0, false, 32767},
        // The decay rounds down to nothing here: 32767 - 1 * 67 / 1024.
        {32700, 32767, 1, false, 32700},
    };
    TRuvo_AutoNormalize n;
    n.Prepare(16);
    n.SetEnabled(true);
    for (const Step16& r : rows) {
        std::vector<int16_t> b = Block(100, r.level);
        n.Process(b.data(), b.size() * 2);
        EXPECT_EQ(n.Reference(), r.reference) << "level " << r.level;
        EXPECT_EQ(n.DecayCount(), r.decay) << "level " << r.level;
        EXPECT_EQ(n.WaitingForSignal(), r.waiting) << "level " << r.level;
        EXPECT_EQ(b[0], r.out) << "level " << r.level;
        EXPECT_EQ(b[1], -r.out) << "level " << r.level;
    }
    EXPECT_EQ(n.PeakMax(), 32767);
}

// A block is changed only when its gain is above 1.001.
TEST(Normalize, GainThreshold)
{
    struct Row {
        int16_t level;
        bool changed;
    } rows[] = {{32735, false} /* 1.00098 */, {32700, true} /* 1.00205 */, {16384, true}};
    for (const Row& r : rows) {
        TRuvo_AutoNormalize n;
        n.Prepare(16);
        n.SetEnabled(true);
        std::vector<int16_t> b = Block(10, r.level);
        n.Process(b.data(), b.size() * 2);
        EXPECT_EQ(n.Reference(), r.level);
        EXPECT_EQ(b[0] != r.level, r.changed) << r.level;
        if (r.changed) {
            EXPECT_GE(b[0], 32766) << r.level;
        }
    }
}

// The reference never falls below the block's peak, so normalised samples
// never pass full scale; the decay counter wraps after 255.
TEST(Normalize, DecayCounterWrapsAndSamplesStayInRange)
{
    TRuvo_AutoNormalize n;
    n.Prepare(16);
    n.SetEnabled(true);
    std::vector<int16_t> loud = Block(64, 30000);
    n.Process(loud.data(), loud.size() * 2);
    int wraps = 0;
    int previous = n.DecayCount();
    for (int i = 0; i < 600; ++i) {
        // Below PeakMax / 2, where the reference stops: the counter runs on.
        std::vector<int16_t> b = Block(64, 14000);
        n.Process(b.data(), b.size() * 2);
        if (n.DecayCount() < previous) {
            ++wraps;
            EXPECT_EQ(n.DecayCount(), 0);
        }
        previous = n.DecayCount();
        ASSERT_GE(n.Reference(), 15000);
        for (int16_t s : b) ASSERT_LE(std::abs(static_cast<int>(s)), 32767);
    }
    EXPECT_EQ(wraps, 2);
}

TEST(Normalize, DisabledResetAndFloatBlocksChangeNothing)
{
    TRuvo_AutoNormalize n;
    n.Prepare(16);
    std::vector<int16_t> b = Block(100, 1000);
    n.Process(b.data(), b.size() * 2);  // not enabled
    EXPECT_EQ(b[0], 1000);
    EXPECT_TRUE(n.WaitingForSignal());

    n.SetEnabled(true);
    n.Process(b.data(), b.size() * 2);
    EXPECT_FALSE(n.WaitingForSignal());
    // Switching off and on again starts over.
    n.SetEnabled(false);
    n.SetEnabled(true);
    std::vector<int16_t> quiet = Block(100, 4);
    n.Process(quiet.data(), quiet.size() * 2);
    EXPECT_TRUE(n.WaitingForSignal());
    EXPECT_EQ(n.Reference(), TRuvo_AutoNormalize::kResetReference);
    EXPECT_EQ(n.PeakMax(), 4);

    TRuvo_AutoNormalize f;
    f.Prepare(32);
    f.SetEnabled(true);
    std::vector<float> fb(100, 0.01f);
    f.Process(fb.data(), fb.size() * 4);
    EXPECT_EQ(fb[0], 0.01f);
    EXPECT_TRUE(f.WaitingForSignal());
}

// 8-bit samples are unsigned around 128: silence is 128 and stays so.
TEST(Normalize, EightBitRules)
{
    struct Row {
        int level;  // blocks of 128 + level / 128 - level
        int blocks;
        int32_t reference;
        bool waiting;
        int out;  // first sample of the last block
    } rows[] = {
        // sum * 256 / n = level * 256: 0 keeps waiting.
        {0, 1, 16384, true, 128},
        // 16384 - (16384 - 20) / 8 = 14339: the gain is below 1.
        {20, 1, 14339, false, 148},
        // The reference falls by an eighth of its distance per block and stays
        // at 27 (where that is under 1); gain 127 / 27.
        {20, 80, 27, false, 128 + 94},
        // A peak above the reference takes it: 127 / 120 (as a float, a hair
        // under, so 120 becomes 126).
        {120, 1, 120, false, 128 + 126},
        // 120 - (120 - 10) / 8 = 107, above PeakMax / 2 = 60.
        {10, 1, 107, false, 128 + 11},
    };
    TRuvo_AutoNormalize n;
    n.Prepare(8);
    n.SetEnabled(true);
    for (const Row& r : rows) {
        std::vector<uint8_t> b;
        for (int k = 0; k < r.blocks; ++k) {
            b.assign(50, 0);
            for (size_t i = 0; i < b.size(); ++i)
                b[i] = static_cast<uint8_t>(i % 2 ? 128 - r.level : 128 + r.level);
            n.Process(b.data(), b.size());
        }
        EXPECT_EQ(n.Reference(), r.reference) << "level " << r.level;
        EXPECT_EQ(n.WaitingForSignal(), r.waiting) << "level " << r.level;
        EXPECT_EQ(b[0], r.out) << "level " << r.level;
        EXPECT_EQ(b[1], 256 - r.out) << "level " << r.level;
    }
    // A silent block after the start: the peak is 0, nothing changes.
    std::vector<uint8_t> silent(50, 128);
    const int32_t before = n.Reference();
    n.Process(silent.data(), silent.size());
    EXPECT_EQ(n.Reference(), before);
    EXPECT_EQ(silent[0], 128);
}

// Heard: a quiet tone through the WAV-file device rises to full scale within a
// second and never passes it.
TEST(Normalize, QuietToneRisesToFullScale)
{
    test::TempDir dir;
    const auto path = dir / "out.wav";
    setenv("RUVO_AUDIO_DEVICE", ("wav:" + path.string()).c_str(), 1);
    BASS_SetConfig(BASS_CONFIG_RUVO_MANUALCLOCK, 1);
    BASS_SetConfig(BASS_CONFIG_UPDATEPERIOD, 10);
    ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
    struct Tone {
        size_t frame = 0;
        static DWORD Proc(HSTREAM, void* buffer, DWORD length, void* user)
        {
            auto* t = static_cast<Tone*>(user);
            auto* s = static_cast<int16_t*>(buffer);
            for (DWORD i = 0; i < length / 4; ++i, ++t->frame)
                s[2 * i] = s[2 * i + 1] =
                    static_cast<int16_t>(1000 * std::sin(2 * M_PI * 441 * t->frame / 44100.0));
            return length;
        }
    } tone;
    const HSTREAM h = BASS_StreamCreate(44100, 2, 0, &Tone::Proc, &tone);
    TRuvoEqualizer eq;
    TRuvo_AutoNormalize norm;
    TRuvo_FX fx(eq, norm);
    norm.SetEnabled(true);
    fx.AttachTo(h);
    BASS_ChannelPlay(h, FALSE);
    BASS_RuvoAdvanceClock(2000);
    BASS_Free();
    setenv("RUVO_AUDIO_DEVICE", "null", 1);
    const auto bytes = test::ReadBytes(path);
    ASSERT_GE(bytes.size(), 44u + 44100 * 4 * 2);
    std::vector<int16_t> s((bytes.size() - 44) / 2);
    std::memcpy(s.data(), bytes.data() + 44, s.size() * 2);
    int early = 0, late = 0;
    for (size_t f = 0; f < 4410; ++f) early = std::max(early, std::abs(static_cast<int>(s[2 * f])));
    for (size_t f = 44100; f < 88200; ++f) late = std::max(late, std::abs(static_cast<int>(s[2 * f])));
    EXPECT_LT(early, 8000);
    EXPECT_GT(late, 30000);
    EXPECT_LE(late, 32767);
}

}  // namespace
}  // namespace ruvo::playback
