// Winamp input modules through the emulated output and the audio library: a
// sine module in C plays 8, 16 and 32-bit data sample for sample, seeks,
// ends as published modules end, is restarted once by the watchdog and
// refused when it never opens its output.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "AddonTestHost.h"
#include "PluginTestSupport.h"
#include "ruvo/audio/bass.h"
#include "ruvo/common/Posting.h"
#include "ruvo/plugins/PluginManager.h"
#include "ruvo/plugins/WinampInput.h"
#include "ruvo/plugins/WinampWindow.h"

namespace ruvo {
namespace {

using namespace ruvo::test;
using Clock = std::chrono::steady_clock;

// Plays a Winamp input module written in C through the emulated output and compares what comes out
// of the audio library with the module's own sine. A test writes a small text file that gives the
// sample bits, the seconds and sometimes a special mode, opens it as a decode-only stream and
// pulls the samples. The module decodes on its own thread and reports its end by a posted message,
// so Pull has to read data and drain posted calls in turn. Counters exported by the module show
// how often it was started and stopped.
class WinampInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("RUVO_AUDIO_DEVICE", "null", 1);
        ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
        InstallWinampInputHooks(&window);
        dir.Add("input_sine");
        ASSERT_TRUE(reg.Load(u"input_sine.so"));
        module = reg.Items(0)->Module;
        value = PluginExport<double(long)>(module, "TestSineValue");
    }
    void TearDown() override
    {
        // The module goes while the audio library is still up, since its streams are channels of
        // that library.
        reg.Unload(u"input_sine.so");
        BASS_Free();
        // The hooks are global and were installed with this fixture's window, so they are cleared
        // before the window is destroyed.
        PluginHooks() = TRuvoPluginHooks{};
    }
    WideString File(const std::string& name, const std::string& text)
    {
        WriteText(dir / name, text);
        return W(dir / name);
    }
    uint32_t Open(const WideString& path)
    {
        bool emulated = false;
        // With the decode flag nothing plays by itself; data moves only when a test asks for it.
        return reg.CreatePluginStream(path, entry, false, emulated, BASS_STREAM_DECODE);
    }
    // Every sample until the stream ends (the module's end arrives as a
    // posted window message), at most `limit`.
    std::vector<int16_t> Pull(uint32_t ch, size_t limit = SIZE_MAX)
    {
        std::vector<int16_t> out;
        ended = false;
        int16_t block[1024];
        // A stream that never ends makes the checks fail after ten seconds instead of hanging the
        // run.
        const auto until = Clock::now() + std::chrono::seconds(10);
        while (out.size() < limit && Clock::now() < until) {
            // Asks for no more than the limit leaves, in bytes: 800 samples are 1600 bytes. The
            // channel's position then matches what the test has taken.
            const DWORD want = static_cast<DWORD>(std::min<size_t>(1024, limit - out.size()) * 2);
            const DWORD got = BASS_ChannelGetData(ch, block, want);
            if (got == static_cast<DWORD>(-1)) {
                // -1 is also the library's answer to other errors, so the end counts only if the
                // channel has really stopped.
                ended = BASS_ChannelIsActive(ch) == BASS_ACTIVE_STOPPED;
                break;
            }
            out.insert(out.end(), block, block + got / 2);
            DrainPostedCalls();
            // No bytes means the module's thread has not delivered yet, not that the stream is
            // over.
            if (got == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return out;
    }
    void Counts(int& plays, int& stops, int& refused)
    {
        PluginExport<void(int*, int*, int*)>(module, "TestSineCounts")(&plays, &stops, &refused);
    }

    TestHost host;
    TRuvoClassicCTRL ctl;
    TRuvoWinampWindow window{ctl, true};
    PluginFolder dir;
    TRuvoPluginManager reg{TRuvoPluginVariant::Player, dir.Folder(), u"cRuvo"};
    void* module = nullptr;
    // The module's sine at a sample number, before it is scaled to a sample size.
    double (*value)(long) = nullptr;
    TRuvoPlaylistEntry entry;
    bool ended = false;  // the last Pull reached the stream's end
};

TEST_F(WinampInputTest, EverySampleSizePlaysAsTheModuleWroteIt)
{
    struct Case {
        int bits;
        int16_t (*expected)(double v);
    };
    // For v = 0.5 the three rows expect 50 x 256 = 12800, then 6000, then 0.625 x 32768 = 20480.
    const Case cases[] = {
        // Unsigned 8-bit: 128 is silence.
        {8, [](double v) { return static_cast<int16_t>(static_cast<int>(100.0 * v) * 256); }},
        {16, [](double v) { return static_cast<int16_t>(12000.0 * v); }},
        {32,
         [](double v) {
             // The sine goes past full scale here: v = 1 gives 1.25 x 32768 = 40960, which must be
             // clipped to 32767 and not wrap.
             const double s = std::trunc(static_cast<double>(static_cast<float>(1.25 * v)) * 32768.0);
             return static_cast<int16_t>(std::clamp(s, -32768.0, 32767.0));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        const uint32_t ch = Open(File("a.wsine", std::to_string(c.bits) + " 1"));
        ASSERT_NE(ch, 0u) << BASS_ErrorGetCode();
        const auto pcm = Pull(ch);
        EXPECT_TRUE(ended);  // the module's end arrived once its last bytes were heard
        // One second at 8000 mono samples, whatever the sample size.
        ASSERT_EQ(pcm.size(), 8000u);
        long wrong = 0;
        for (long n = 0; n < 8000; ++n) wrong += pcm[static_cast<size_t>(n)] != c.expected(value(n));
        EXPECT_EQ(wrong, 0);
        BASS_StreamFree(ch);
    }
}

TEST_F(WinampInputTest, SeeksThroughFlushAndWritesNeverOverrunTheBuffer)
{
    const uint32_t ch = Open(File("b.wsine", "16 3"));
    ASSERT_NE(ch, 0u);
    // Three seconds x 8000 samples x 2 bytes = 48000.
    EXPECT_EQ(BASS_ChannelGetLength(ch), uint64_t{3 * 8000 * 2});
    ASSERT_EQ(Pull(ch, 800).size(), 800u);
    ASSERT_TRUE(BASS_ChannelSetPosition(ch, 8000 * 2));
    EXPECT_EQ(BASS_ChannelGetPosition(ch), uint64_t{8000 * 2});
    // Samples still buffered from before the seek, from number 800 on, would show up here in place
    // of number 8000.
    const auto pcm = Pull(ch, 400);
    ASSERT_EQ(pcm.size(), 400u);
    for (long i = 0; i < 400; ++i)
        ASSERT_EQ(pcm[static_cast<size_t>(i)], static_cast<int16_t>(12000.0 * value(8000 + i))) << i;

    // A block that does not fit is refused, not written past the end.
    Out_Module* out = EmulatedOutput();
    // One 16-bit sample more than fits. No data is pulled before the Write, so no space is freed
    // for it in between.
    std::vector<char> big(static_cast<size_t>(out->CanWrite()) + 2, 0);
    EXPECT_GE(big.size(), 2u);
    EXPECT_EQ(out->Write(big.data(), static_cast<int>(big.size())), 1);
    BASS_StreamFree(ch);
}

TEST_F(WinampInputTest, AModuleThatNeverOpensIsRefusedAndASlowOneRestartedOnce)
{
    const auto start = Clock::now();
    EXPECT_EQ(Open(File("c.wsine", "16 1 noopen")), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_DEVICE);  // 23
    // The refusal has to come from waiting for the module to open its output, not at once.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(1000));

    int plays = 0, stops = 0, refused = 0;
    Counts(plays, stops, refused);
    // The counters run on over all opens, the refused one included, so only differences are
    // compared.
    const int before = plays;
    const uint32_t ch = Open(File("d.wsine", "16 1 slow"));
    ASSERT_NE(ch, 0u);
    const auto pcm = Pull(ch);
    Counts(plays, stops, refused);
    // The first start and the one restart. The 8000 samples checked next show that the restart
    // neither lost nor repeated data.
    EXPECT_EQ(plays - before, 2);
    ASSERT_EQ(pcm.size(), 8000u);
    EXPECT_EQ(pcm[100], static_cast<int16_t>(12000.0 * value(100)));
    BASS_StreamFree(ch);
}

TEST_F(WinampInputTest, AStreamWithoutALengthStopsItsModuleWhenFreed)
{
    const uint32_t ch = Open(File("e.wsine", "16 60 live"));
    ASSERT_NE(ch, 0u);
    ASSERT_EQ(Pull(ch, 100).size(), 100u);
    int plays = 0, stops = 0, refused = 0;
    Counts(plays, stops, refused);
    const int before = stops;
    BASS_StreamFree(ch);
    Counts(plays, stops, refused);
    // Only 100 samples were taken, so the module had not ended by itself. The count is read
    // without draining posted calls, so the stop must happen inside BASS_StreamFree.
    EXPECT_EQ(stops, before + 1);  // its decoding thread ended
}

TEST_F(WinampInputTest, FileInformationKeeps255BytesOfTheTitle)
{
    const WideString path = File("f.wsine", "16 2");
    std::string title;
    int length = 0;
    ASSERT_TRUE(InputModuleFileInfo(path, title, length));
    EXPECT_EQ(title.size(), 255u);
    EXPECT_EQ(title.substr(0, 4), "Sine");
    EXPECT_EQ(length, 2000);
    EXPECT_FALSE(InputModuleFileInfo(u"/m/song.flac", title, length));

    bool emulated = false;
    TRuvoPlaylistEntry info;
    // The fourth argument asks for information only; here a result other than 0 means success.
    EXPECT_NE(reg.CreatePluginStream(path, info, true, emulated), 0u);
    EXPECT_EQ(info.Numbers.Duration, 2000u);
    // The list alternates patterns and descriptions, each ended by a NUL. Descriptions are
    // dropped, a pattern entry is split at its semicolons, and the extensions come out in lower
    // case.
    EXPECT_EQ(InputModuleMasks("MP3;mp2\0MPEG Audio\0ogg\0Ogg Vorbis\0"), "*.mp3;*.mp2;*.ogg;");
}

}  // namespace
}  // namespace ruvo
