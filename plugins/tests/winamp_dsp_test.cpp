// Winamp DSP plug-ins on a channel: what the module returns is what is
// heard, a module that returns twice and then half the frames keeps the
// stream continuous, and it follows a new channel or goes.
#include <gtest/gtest.h>

#include <cstdlib>

#include "PluginTestSupport.h"
#include "ruvo/audio/bass.h"
#include "ruvo/plugins/PluginManager.h"
#include "ruvo/plugins/WinampDSP.h"

namespace ruvo {
namespace {

using namespace ruvo::test;

int16_t Ramp(long i)
{
    return static_cast<int16_t>(i * 7 % 20000 - 10000);
}

DWORD RampProc(HSTREAM, void* buffer, DWORD length, void* user)
{
    auto* at = static_cast<long*>(user);
    auto* out = static_cast<int16_t*>(buffer);
    for (DWORD i = 0; i < length / 2; ++i) out[i] = Ramp((*at)++);
    return length & ~DWORD{1};
}

class WinampDspTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("RUVO_AUDIO_DEVICE", "null", 1);
        ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
        InstallWinampDSPHooks(nullptr);
        dir.Add("dsp_test");
        ASSERT_TRUE(reg.Load(u"dsp_test.so"));
        const auto dsps = reg.DSPPlugins();
        ASSERT_EQ(dsps.size(), 1u);
        EXPECT_EQ(dsps[0].first, "Test DSP Plug-in: Test DSP");
        dsp = reinterpret_cast<uintptr_t>(dsps[0].second->Record);
        mode = PluginExport<void(int)>(reg.Items(0)->Module, "TestDspMode");
        log = PluginExport<const short*(long*, int*, int*)>(reg.Items(0)->Module, "TestDspLog");
    }
    void TearDown() override
    {
        reg.Unload(u"dsp_test.so");
        BASS_Free();
        PluginHooks() = TRuvoPluginHooks{};
    }
    uint32_t Stream(long& at) { return BASS_StreamCreate(8000, 1, BASS_STREAM_DECODE, RampProc, &at); }
    std::vector<int16_t> Pull(uint32_t ch, size_t n)
    {
        std::vector<int16_t> out(n);
        size_t got = 0;
        while (got < n) {
            const DWORD r = BASS_ChannelGetData(ch, out.data() + got, static_cast<DWORD>((n - got) * 2));
            if (r == static_cast<DWORD>(-1) || r == 0) break;
            got += r / 2;
        }
        out.resize(got);
        return out;
    }

    PluginFolder dir;
    TRuvoPluginManager reg{TRuvoPluginVariant::Player, dir.Folder(), u"cRuvo"};
    uintptr_t dsp = 0;
    void (*mode)(int) = nullptr;
    const short* (*log)(long*, int*, int*) = nullptr;
};

TEST_F(WinampDspTest, TheModulesSamplesAreWhatIsHeardAndItFollowsTheChannel)
{
    mode(0);
    long a = 0;
    const uint32_t first = Stream(a);
    ASSERT_TRUE(StartWinampDSP(dsp, first));
    auto pcm = Pull(first, 4000);
    ASSERT_EQ(pcm.size(), 4000u);
    for (long i = 0; i < 4000; ++i) ASSERT_EQ(pcm[static_cast<size_t>(i)], Ramp(i) / 2) << i;

    // The next track: it moves to the new channel and leaves the old one.
    long b = 0;
    const uint32_t second = Stream(b);
    ASSERT_TRUE(StartWinampDSP(dsp, second));
    EXPECT_EQ(Pull(second, 100)[50], Ramp(50) / 2);
    EXPECT_EQ(Pull(first, 100)[50], Ramp(4050));
    // Chosen off: the stream is as it was.
    StopWinampDSP(dsp);
    EXPECT_EQ(Pull(second, 100)[50], Ramp(150));
    BASS_StreamFree(first);
    BASS_StreamFree(second);
    long n = 0;
    int inits = 0, quits = 0;
    log(&n, &inits, &quits);
    EXPECT_EQ(inits, 1);
}

TEST_F(WinampDspTest, TwiceThenHalfTheFramesKeepsTheStreamContinuous)
{
    mode(1);
    long a = 0;
    const uint32_t ch = Stream(a);
    ASSERT_TRUE(StartWinampDSP(dsp, ch));
    const auto pcm = Pull(ch, 20000);
    ASSERT_EQ(pcm.size(), 20000u);
    long n = 0;
    int inits = 0, quits = 0;
    const short* given = log(&n, &inits, &quits);
    ASSERT_GE(n, 20000);
    // Every sample the module gave, in order, and nothing else.
    for (long i = 0; i < 20000; ++i) ASSERT_EQ(pcm[static_cast<size_t>(i)], given[i]) << i;
    BASS_StreamFree(ch);
}

}  // namespace
}  // namespace ruvo
