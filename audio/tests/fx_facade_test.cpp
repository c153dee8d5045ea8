// The effects as callers reach them: BASS_ChannelSetFX on a channel, the
// parameter records through BASS_FXGetParameters/SetParameters, and the sound
// of a decode-only channel.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "AudioTestUtil.h"

namespace ruvo::audio::test {
namespace {

// A float stereo stream: one click at the start, then silence.
DWORD Click(HSTREAM, void* buffer, DWORD length, void* user)
{
    auto* sent = static_cast<bool*>(user);
    std::memset(buffer, 0, length);
    if (!*sent && length >= 8) {
        static_cast<float*>(buffer)[0] = 1.0f;
        static_cast<float*>(buffer)[1] = 1.0f;
        *sent = true;
    }
    return length;
}

std::vector<float> Read(HSTREAM h, size_t frames)
{
    std::vector<float> out(frames * 2);
    size_t got = 0;
    while (got < out.size()) {
        const DWORD n = BASS_ChannelGetData(h, out.data() + got, static_cast<DWORD>((out.size() - got) * 4));
        if (n == static_cast<DWORD>(-1) || n == 0) break;
        got += n / 4;
    }
    out.resize(got);
    return out;
}

TEST(FxFacade, EchoOnAChannelGivesTheDelayedCopy)
{
    bool sent = false;
    const HSTREAM h = BASS_StreamCreate(44100, 2, BASS_SAMPLE_FLOAT | BASS_STREAM_DECODE, &Click, &sent);
    ASSERT_NE(h, 0u);
    const HFX fx = BASS_ChannelSetFX(h, BASS_FX_ECHO, 1);
    ASSERT_NE(fx, 0u) << BASS_ErrorGetCode();
    BASS_FXECHO echo;
    ASSERT_TRUE(BASS_FXGetParameters(fx, &echo));
    EXPECT_EQ(echo.fLeftDelay, 500);  // the defaults first
    // As the effects window does: read, change fields, write back.
    echo.fWetDryMix = 40;
    echo.fFeedback = 0;
    echo.fLeftDelay = echo.fRightDelay = 100;
    ASSERT_TRUE(BASS_FXSetParameters(fx, &echo));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_OK);
    auto pcm = Read(h, 8820);
    ASSERT_EQ(pcm.size(), 2u * 8820);
    EXPECT_FLOAT_EQ(pcm[0], 0.6f);
    EXPECT_FLOAT_EQ(pcm[4410 * 2], 0.4f);
    EXPECT_FLOAT_EQ(pcm[4410 * 2 + 1], 0.4f);
    EXPECT_EQ(pcm[4411 * 2], 0.0f);
    BASS_StreamFree(h);
}

TEST(FxFacade, ErrorsOfTheEffectCalls)
{
    bool sent = false;
    const HSTREAM h = BASS_StreamCreate(44100, 2, BASS_SAMPLE_FLOAT | BASS_STREAM_DECODE, &Click, &sent);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(BASS_ChannelSetFX(h, BASS_FX_GARGLE, 1), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLTYPE);

    const HFX fx = BASS_ChannelSetFX(h, BASS_FX_REVERB, 1);
    ASSERT_NE(fx, 0u);
    BASS_FXREVERB before, bad, after;
    ASSERT_TRUE(BASS_FXGetParameters(fx, &before));
    bad = before;
    bad.fReverbTime = 5000;  // past 3000 ms
    EXPECT_FALSE(BASS_FXSetParameters(fx, &bad));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
    ASSERT_TRUE(BASS_FXGetParameters(fx, &after));
    EXPECT_EQ(std::memcmp(&before, &after, sizeof after), 0);

    // A removed effect is no longer live: getting its parameters fails, which
    // is how the effects window learns it must make a new one.
    ASSERT_TRUE(BASS_ChannelRemoveFX(h, fx));
    EXPECT_FALSE(BASS_FXGetParameters(fx, &after));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    EXPECT_FALSE(BASS_ChannelRemoveFX(h, fx));

    // Freeing the channel frees its effects.
    const HFX chorus = BASS_ChannelSetFX(h, BASS_FX_CHORUS, 1);
    ASSERT_NE(chorus, 0u);
    BASS_StreamFree(h);
    BASS_FXCHORUS c;
    EXPECT_FALSE(BASS_FXGetParameters(chorus, &c));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
}

TEST(FxFacade, EchoIsHeardThroughTheWavDeviceAtTheChannelsOwnRate)
{
    // The effect runs on the channel's PCM before it is resampled to the
    // output, so a 100 ms delay stays 100 ms whatever the channel's rate.
    for (DWORD rate : {44100u, 22050u}) {
        SCOPED_TRACE(rate);
        WavDevice dev;
        ASSERT_TRUE(dev.ok()) << BASS_ErrorGetCode();
        bool sent = false;
        const HSTREAM h = BASS_StreamCreate(rate, 2, BASS_SAMPLE_FLOAT, &Click, &sent);
        ASSERT_NE(h, 0u);
        const HFX fx = BASS_ChannelSetFX(h, BASS_FX_ECHO, 1);
        BASS_FXECHO echo{40, 0, 100, 100, 0};
        ASSERT_TRUE(BASS_FXSetParameters(fx, &echo));
        ASSERT_TRUE(BASS_ChannelPlay(h, TRUE));
        dev.Advance(300);
        const auto s = dev.Close();
        ASSERT_GE(s.size(), 2u * 13230);
        // The loudest left sample in each of two windows: the click and its echo.
        auto peak = [&](size_t from, size_t to) {
            size_t best = from;
            for (size_t f = from; f < to; ++f)
                if (std::abs(s[2 * f]) > std::abs(s[2 * best])) best = f;
            return best;
        };
        const size_t direct = peak(0, 2000);
        const size_t repeat = peak(direct + 2000, direct + 8000);
        EXPECT_NEAR(static_cast<double>(repeat - direct), 4410.0, 1.0);
        EXPECT_NEAR(static_cast<double>(s[2 * repeat]) / s[2 * direct], 0.4 / 0.6, 0.02);
    }
}

}  // namespace
}  // namespace ruvo::audio::test
