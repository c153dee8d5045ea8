// The effects as callers reach them: BASS_ChannelSetFX on a channel, the
// parameter records through BASS_FXGetParameters/SetParameters, and the sound
// of a decode-only channel.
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

}  // namespace
}  // namespace ruvo::audio::test
