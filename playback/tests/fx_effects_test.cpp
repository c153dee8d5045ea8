// The four effects of TRuvo_FX on real channels of the audio library (null
// device): levels, parameters, and following the channel.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ruvo/audio/bass.h"
#include "ruvo/playback/Effects.h"

namespace ruvo::playback {
namespace {

// Drives one TRuvo_FX through level changes and channel changes, and asks the audio library itself
// whether the effects exist and what parameters they hold. A level is kept apart from its effect
// handle: the level survives without a channel, while the handle is 0 whenever no effect is set.
// AttachTo turns the kept levels into effects on the new channel, and DetachAll takes them off
// again without touching the levels.
DWORD Silence(HSTREAM, void* buffer, DWORD length, void*)
{
    std::memset(buffer, 0, length);
    return length;
}

class FxTest : public testing::Test {
protected:
    // Each test builds its fx as a local on the fixture's eq and norm, so fx is destroyed before
    // TearDown frees the library and before those two members go.
    void SetUp() override { ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr)) << BASS_ErrorGetCode(); }
    void TearDown() override { BASS_Free(); }
    // Flags of 0 make a 16-bit channel, which the tests that expect the equalizer to attach depend
    // on.
    HSTREAM NewChannel() { return BASS_StreamCreate(44100, 2, 0, &Silence, nullptr); }

    TRuvoEqualizer eq;
    TRuvo_AutoNormalize norm;
};

TEST_F(FxTest, LevelsSetOneParameterEach)
{
    // Effects start at level 10 and each parameter grows linearly from there. At 55, 45 steps up,
    // echo is 10 + 45 * 0.3 = 23.5, reverb 45 * 10 + 0.001, chorus 45 / 9 = 5 and flanger 45 * 0.3
    // = 13.5. The last row returns to 0 to show that running effects are removed.
    struct Row {
        int level;
        bool on;
        float echoWetDry, reverbTime, chorusFrequency, flangerDepth;
    } rows[] = {
        {9, false, 0, 0, 0, 0},
        {10, true, 10, 0.001f, 0, 0},
        {55, true, 23.5f, 450.001f, 5, 13.5f},
        {100, true, 37, 900.001f, 10, 27},
        {0, false, 0, 0, 0, 0},
    };
    TRuvo_FX fx(eq, norm);
    fx.AttachTo(NewChannel());
    for (const Row& r : rows) {
        SCOPED_TRACE(r.level);
        fx.SetEcho(r.level);
        fx.SetReverb(r.level);
        fx.SetChorus(r.level);
        fx.SetFlanger(r.level);
        EXPECT_EQ(fx.EchoLevel, r.level);
        for (HFX h : {fx.EchoFX, fx.ReverbFX, fx.ChorusFX, fx.FlangerFX}) EXPECT_EQ(h != 0, r.on);
        // Below the threshold the handles are 0, so there are no parameters to read.
        if (!r.on) continue;
        BASS_FXECHO echo{};
        BASS_FXREVERB reverb{};
        BASS_FXCHORUS chorus{};
        BASS_FXFLANGER flanger{};
        ASSERT_TRUE(BASS_FXGetParameters(fx.EchoFX, &echo));
        ASSERT_TRUE(BASS_FXGetParameters(fx.ReverbFX, &reverb));
        ASSERT_TRUE(BASS_FXGetParameters(fx.ChorusFX, &chorus));
        ASSERT_TRUE(BASS_FXGetParameters(fx.FlangerFX, &flanger));
        EXPECT_FLOAT_EQ(echo.fWetDryMix, r.echoWetDry);
        EXPECT_FLOAT_EQ(reverb.fReverbTime, r.reverbTime);
        EXPECT_FLOAT_EQ(chorus.fFrequency, r.chorusFrequency);
        EXPECT_FLOAT_EQ(flanger.fDepth, r.flangerDepth);
        // Everything else keeps what the effect reported (its defaults).
        EXPECT_FLOAT_EQ(echo.fFeedback, 50);
        EXPECT_FLOAT_EQ(echo.fLeftDelay, 500);
        EXPECT_FLOAT_EQ(reverb.fInGain, 0);
        EXPECT_FLOAT_EQ(reverb.fReverbMix, 0);
        EXPECT_FLOAT_EQ(reverb.fHighFreqRTRatio, 0.001f);
        EXPECT_FLOAT_EQ(chorus.fDepth, 10);
        EXPECT_FLOAT_EQ(chorus.fDelay, 16);
        EXPECT_FLOAT_EQ(flanger.fFeedback, -50);
        EXPECT_FLOAT_EQ(flanger.fFrequency, 0.25f);
    }
}

TEST_F(FxTest, AChangedLevelUpdatesTheSameEffect)
{
    TRuvo_FX fx(eq, norm);
    fx.AttachTo(NewChannel());
    fx.SetEcho(20);
    // The handle is kept aside because fx.EchoFX is cleared on removal, and the old value is
    // needed to ask the library about it.
    const HFX first = fx.EchoFX;
    fx.SetEcho(80);
    // Moving between two levels that are both on rewrites the parameters in place; the handle
    // stays the same.
    EXPECT_EQ(fx.EchoFX, first);
    fx.SetEcho(9);
    EXPECT_EQ(fx.EchoFX, 0u);
    BASS_FXECHO r;
    EXPECT_FALSE(BASS_FXGetParameters(first, &r));  // removed from the channel
    // Levels above 100 are clamped.
    fx.SetEcho(250);
    EXPECT_EQ(fx.EchoLevel, 100);
}

TEST_F(FxTest, EverythingFollowsTheChannel)
{
    TRuvo_FX fx(eq, norm);
    std::vector<int> events;
    fx.OnAddonEvent = [&](int e) { events.push_back(e); };
    fx.SetReverb(40);  // no channel yet: only the level is kept
    EXPECT_EQ(fx.ReverbFX, 0u);
    ASSERT_TRUE(fx.SetEqOn(true));
    norm.SetEnabled(true);

    const HSTREAM a = NewChannel(), b = NewChannel();
    fx.AttachTo(a);
    EXPECT_EQ(fx.FxChannel, a);
    EXPECT_NE(fx.ReverbFX, 0u);
    EXPECT_TRUE(fx.EqAttached);
    EXPECT_EQ(norm.NormChannel(), a);
    EXPECT_TRUE(norm.Enabled());
    const HFX onA = fx.ReverbFX;
    fx.AttachTo(a);  // the same channel: nothing happens
    EXPECT_EQ(fx.ReverbFX, onA);
    // The settings made before attaching and the repeated AttachTo raise no event; only the real
    // change of channel does.
    EXPECT_EQ(events, std::vector<int>{6});

    fx.AttachTo(b);
    EXPECT_EQ(events, (std::vector<int>{6, 6}));
    EXPECT_NE(fx.ReverbFX, onA);
    EXPECT_EQ(eq.Channel(), b);
    EXPECT_EQ(norm.NormChannel(), b);
    EXPECT_TRUE(norm.Enabled());
    // The new effect is on b; a keeps its own until it is freed.
    EXPECT_TRUE(BASS_ChannelRemoveFX(b, fx.ReverbFX));
    // A removal succeeds only on the channel that owns the effect, so these two calls show where
    // each one sits. They also leave fx holding a handle that no longer exists.
    EXPECT_TRUE(BASS_ChannelRemoveFX(a, onA));

    // A channel that is gone: the handles are refused harmlessly.
    BASS_StreamFree(b);
    fx.SetReverb(60);
    EXPECT_EQ(fx.ReverbFX, 0u);
    fx.DetachAll();
    EXPECT_FALSE(fx.EqAttached);
    const HSTREAM c = NewChannel();
    fx.AttachTo(c);
    EXPECT_NE(fx.ReverbFX, 0u);
    BASS_FXREVERB r;
    ASSERT_TRUE(BASS_FXGetParameters(fx.ReverbFX, &r));
    // The level set while the channel was gone is the one that reaches the new channel.
    EXPECT_FLOAT_EQ(r.fReverbTime, ReverbTimeMs(60));
}

TEST_F(FxTest, DetachAllRemovesEverything)
{
    TRuvo_FX fx(eq, norm);
    fx.SetEqOn(true);
    const HSTREAM a = NewChannel();
    fx.AttachTo(a);
    fx.SetEcho(50), fx.SetReverb(50), fx.SetChorus(50), fx.SetFlanger(50);
    const std::vector<HFX> handles = {fx.EchoFX, fx.ReverbFX, fx.ChorusFX, fx.FlangerFX};
    fx.DetachAll();
    EXPECT_FALSE(fx.EqAttached);
    EXPECT_FALSE(eq.Attached());
    for (HFX h : handles) {
        BASS_FXECHO any;
        EXPECT_FALSE(BASS_FXGetParameters(h, &any));
    }
    // The OR is 0 only if all four handles are 0.
    EXPECT_EQ(fx.EchoFX | fx.ReverbFX | fx.ChorusFX | fx.FlangerFX, 0u);
    EXPECT_EQ(fx.EchoLevel, 50);  // the levels stay for the next channel
}

}  // namespace
}  // namespace ruvo::playback
