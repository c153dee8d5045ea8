// Player plug-in streams through the audio library: playing to the WAV-file
// device, length, seeks (also while paused), early ends, refused sizes and a
// release while the mixer is inside the plug-in's Read.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "PluginTestSupport.h"
#include "ruvo/audio/bass.h"
#include "ruvo/common/Posting.h"
#include "ruvo/playlist/Entry.h"
#include "ruvo/plugins/InputStream.h"
#include "ruvo/plugins/PluginManager.h"

using namespace ruvo;
using namespace ruvo::test;

namespace {

constexpr int kRate = 44100;
constexpr int kFrameBytes = 4;
// A tone whose waveform repeats only after 147000 frames, so a run of its
// samples is found in one place only.
constexpr double kFreq = 441.3;

// The stereo frames of a 16-bit WAV file.
std::vector<int16_t> WavSamples(const std::filesystem::path& file)
{
    const auto bytes = ReadBytes(file);
    for (size_t at = 12; at + 8 <= bytes.size();) {
        uint32_t size;
        std::memcpy(&size, &bytes[at + 4], 4);
        if (std::memcmp(&bytes[at], "data", 4) == 0) {
            const size_t n = std::min<size_t>(size, bytes.size() - at - 8) / 2;
            std::vector<int16_t> out(n);
            std::memcpy(out.data(), &bytes[at + 8], n * 2);
            return out;
        }
        at += 8 + size + (size & 1);
    }
    return {};
}

class PlayerStream : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetPluginMessageHook([this](const WideString& m) { messages.push_back(WideToUtf8(m)); });
        dir.Add("player_sine");
        ASSERT_TRUE(reg.Load(u"player_sine.so"));
        stats = PluginExport<SineStats*()>(reg.Items(0)->Module, "sine_stats")();
        sample = PluginExport<int16_t(double, int64_t)>(reg.Items(0)->Module, "sine_sample");
    }
    void TearDown() override
    {
        BASS_Free();
        BASS_SetConfig(BASS_CONFIG_RUVO_MANUALCLOCK, 0);
        ::setenv("RUVO_AUDIO_DEVICE", "null", 1);
        SetPluginMessageHook(nullptr);
    }
    void Init(const std::filesystem::path& wav, bool manualClock = false)
    {
        ::setenv("RUVO_AUDIO_DEVICE", ("wav:" + wav.string()).c_str(), 1);
        BASS_SetConfig(BASS_CONFIG_RUVO_MANUALCLOCK, manualClock ? 1 : 0);
        ASSERT_TRUE(BASS_Init(-1, kRate, 0, nullptr, nullptr));
    }
    WideString Sine(const std::string& name, const std::string& text)
    {
        WriteText(dir / name, text);
        return W(dir / name);
    }
    uint32_t Open(const WideString& path, uint32_t flags = 0)
    {
        bool emulated = false;
        return reg.CreatePluginStream(path, entry, false, emulated, flags);
    }
    // Until the channel has ended and freed itself (the library frees it on
    // a thread of its own).
    static void WaitForEnd(uint32_t ch)
    {
        for (int i = 0; i < 3000 && (BASS_ChannelIsActive(ch) != BASS_ACTIVE_STOPPED || IsPluginStream(ch));
             ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Where the frames of the sine from `from` on begin in the samples, or -1.
    long Find(const std::vector<int16_t>& pcm, int64_t from, int frames = 500)
    {
        for (size_t at = 0; at + 2 * frames <= pcm.size(); ++at) {
            bool same = true;
            for (int i = 0; i < frames && same; ++i)
                same = std::abs(pcm[at + 2 * i] - sample(kFreq, from + i)) <= 1;
            if (same) return static_cast<long>(at / 2);
        }
        return -1;
    }
    // True when `frames` frames from frame `at` of the samples are the sine
    // from `from` on, both channels.
    bool Matches(const std::vector<int16_t>& pcm, long at, int64_t from, int64_t frames)
    {
        if (at < 0 || static_cast<size_t>(at + frames) * 2 > pcm.size()) return false;
        for (int64_t i = 0; i < frames; ++i) {
            const int16_t want = sample(kFreq, from + i);
            if (std::abs(pcm[2 * (at + i)] - want) > 1 || std::abs(pcm[2 * (at + i) + 1] - want) > 1)
                return false;
        }
        return true;
    }

    PluginFolder dir;
    TRuvoPluginManager reg{TRuvoPluginVariant::Player, dir.Folder(), u"cRuvo"};
    SineStats* stats = nullptr;
    int16_t (*sample)(double, int64_t) = nullptr;
    TRuvoPlaylistEntry entry;
    std::vector<std::string> messages;
};

}  // namespace

TEST_F(PlayerStream, PlaysThroughTheWavDeviceWithItsLength)
{
    const auto wav = dir / "out.wav";
    Init(wav);
    const uint32_t ch = Open(Sine("a.sine", "441.3 0.5"));
    ASSERT_NE(ch, 0u);
    EXPECT_TRUE(IsPluginStream(ch));
    EXPECT_EQ(BASS_ChannelGetLength(ch), uint64_t{kRate / 2 * kFrameBytes});
    EXPECT_EQ(stats->paused, 0);  // told that it plays when opened
    // The facts the plug-in reported reach the entry.
    EXPECT_EQ(+entry.Numbers.Duration, 500u);
    EXPECT_EQ(+entry.Numbers.SampleRate, 44100u);
    EXPECT_EQ(entry.GetText(slTitle), u"Sine");

    ASSERT_TRUE(BASS_ChannelPlay(ch, FALSE));
    WaitForEnd(ch);
    EXPECT_EQ(PluginStreamCount(), 0);  // released at its end
    EXPECT_EQ(stats->closes, 1);
    EXPECT_EQ(stats->overlaps, 0);
    EXPECT_EQ(stats->calls_after_close, 0);
    BASS_Free();

    const auto pcm = WavSamples(wav);
    const long start = Find(pcm, 0);
    ASSERT_GE(start, 0);
    EXPECT_TRUE(Matches(pcm, start, 0, kRate / 2));
    // Silence after the end: the whole length and no more.
    for (size_t i = static_cast<size_t>(start + kRate / 2) * 2; i < pcm.size(); ++i)
        ASSERT_EQ(pcm[i], 0) << i;
}

TEST_F(PlayerStream, AStreamThatCannotBeMadeClosesTheHandleOnce)
{
    // No output device is initialised, so the library refuses a playing
    // stream after the plug-in has opened the file.
    const uint32_t ch = Open(Sine("a.sine", "441.3 0.5 free"));
    EXPECT_EQ(ch, 0u);
    EXPECT_EQ(stats->opens, 1);
    EXPECT_EQ(stats->closes, 1);
    EXPECT_EQ(PluginStreamCount(), 0);
}

TEST_F(PlayerStream, SeeksWhilePaused)
{
    const auto wav = dir / "seek.wav";
    Init(wav, true);
    const uint32_t ch = Open(Sine("b.sine", "441.3 1.5"));
    ASSERT_NE(ch, 0u);
    ASSERT_TRUE(BASS_ChannelPlay(ch, FALSE));
    ASSERT_TRUE(BASS_RuvoAdvanceClock(100));
    ASSERT_TRUE(BASS_ChannelPause(ch));
    EXPECT_TRUE(SetPluginStreamPaused(ch, true));
    EXPECT_EQ(stats->paused, 1);

    const uint64_t to = kRate / 2 * kFrameBytes;
    ASSERT_TRUE(BASS_ChannelSetPosition(ch, to));
    EXPECT_EQ(stats->last_seek, static_cast<int64_t>(to));

    EXPECT_TRUE(SetPluginStreamPaused(ch, false));
    ASSERT_TRUE(BASS_ChannelPlay(ch, FALSE));
    EXPECT_EQ(BASS_ChannelGetPosition(ch), to);
    ASSERT_TRUE(BASS_RuvoAdvanceClock(1300));
    WaitForEnd(ch);
    BASS_Free();

    const auto pcm = WavSamples(wav);
    EXPECT_EQ(Find(pcm, 0), 0);
    // After the pause the sine goes on from the new position to its end.
    const long resumed = Find(pcm, kRate / 2);
    ASSERT_GT(resumed, 0);
    EXPECT_TRUE(Matches(pcm, resumed, kRate / 2, kRate));
}

// A negative Seek result refuses and leaves the position; otherwise the
// position the plug-in reached is the stream's.
TEST_F(PlayerStream, SeeksTakeThePositionThePluginReached)
{
    const uint32_t refusing = Open(Sine("n.sine", "441.3 1 noseek"), BASS_STREAM_DECODE);
    ASSERT_NE(refusing, 0u);
    std::vector<int16_t> buf(200);
    ASSERT_EQ(BASS_ChannelGetData(refusing, buf.data(), 400), 400u);
    EXPECT_FALSE(BASS_ChannelSetPosition(refusing, 2000 * kFrameBytes));
    EXPECT_EQ(BASS_ChannelGetPosition(refusing), uint64_t{400});
    ASSERT_EQ(BASS_ChannelGetData(refusing, buf.data(), 400), 400u);
    EXPECT_EQ(buf[0], sample(kFreq, 100));  // it went on where it was

    const uint32_t coarse = Open(Sine("k.sine", "441.3 1 coarse"), BASS_STREAM_DECODE);
    ASSERT_NE(coarse, 0u);
    ASSERT_TRUE(BASS_ChannelSetPosition(coarse, 2500 * kFrameBytes));
    EXPECT_EQ(BASS_ChannelGetPosition(coarse), uint64_t{2000 * kFrameBytes});
    ASSERT_EQ(BASS_ChannelGetData(coarse, buf.data(), 400), 400u);
    EXPECT_EQ(buf[0], sample(kFreq, 2000));
    BASS_StreamFree(refusing);
    BASS_StreamFree(coarse);
}

TEST_F(PlayerStream, TheLastBlockDeliveredWithTheEndIsKept)
{
    const uint32_t ch = Open(Sine("t.sine", "441.3 0.1 tail"), BASS_STREAM_DECODE);
    ASSERT_NE(ch, 0u);
    std::vector<int16_t> pcm(2 * kRate);
    const DWORD got = BASS_ChannelGetData(ch, pcm.data(), static_cast<DWORD>(pcm.size() * 2));
    EXPECT_EQ(got, DWORD{kRate / 10 * kFrameBytes});
    BASS_StreamFree(ch);
}

TEST_F(PlayerStream, DecodeOnlyStreamsSeekToTheByte)
{
    const uint32_t ch = Open(Sine("c.sine", "441.3 1"), BASS_STREAM_DECODE);
    ASSERT_NE(ch, 0u);
    EXPECT_EQ(BASS_ChannelGetLength(ch), uint64_t{kRate * kFrameBytes});
    ASSERT_TRUE(BASS_ChannelSetPosition(ch, 1000 * kFrameBytes));
    std::vector<int16_t> pcm(2 * 2000);
    ASSERT_EQ(BASS_ChannelGetData(ch, pcm.data(), 2000 * kFrameBytes), DWORD{2000 * kFrameBytes});
    EXPECT_TRUE(Matches(pcm, 0, 1000, 2000));
    BASS_StreamFree(ch);
    EXPECT_EQ(stats->closes, 1);
    EXPECT_FALSE(IsPluginStream(ch));
    EXPECT_FALSE(SetPluginStreamPaused(ch, true));
}

TEST_F(PlayerStream, AStreamWhoseReadEndsAtOnceOrOverrunsEndsImmediately)
{
    for (const char* mode : {"empty", "bad"}) {
        const uint32_t ch =
            Open(Sine(std::string(mode) + ".sine", std::string("441.3 1 ") + mode), BASS_STREAM_DECODE);
        ASSERT_NE(ch, 0u) << mode;
        std::vector<int16_t> pcm(2 * 1000);
        const DWORD got = BASS_ChannelGetData(ch, pcm.data(), 1000 * kFrameBytes);
        EXPECT_TRUE(got == 0 || got == static_cast<DWORD>(-1)) << mode << " gave " << got;
        EXPECT_EQ(BASS_ChannelIsActive(ch), DWORD{BASS_ACTIVE_STOPPED}) << mode;
        BASS_StreamFree(ch);
    }
    EXPECT_EQ(PluginStreamCount(), 0);
    DrainPostedCalls();
    ASSERT_EQ(messages.size(), 1u);  // the overrun, not the early end, is a fault
    EXPECT_NE(messages[0].find("bad.sine: the player plug-in delivered more bytes"), std::string::npos);
}

TEST_F(PlayerStream, ReleaseWaitsForARunningRead)
{
    Init(dir / "slow.wav");
    const WideString slow = Sine("slow.sine", "441.3 30 slow");
    for (int round = 0; round < 5; ++round) {
        const uint32_t ch = Open(slow);
        ASSERT_NE(ch, 0u);
        ASSERT_TRUE(BASS_ChannelPlay(ch, FALSE));
        const int reads = stats->reads;
        for (int i = 0; i < 2000 && stats->reads == reads; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        SetPluginStreamPaused(ch, true);
        ASSERT_TRUE(BASS_StreamFree(ch));
        EXPECT_EQ(stats->closes, round + 1);
    }
    EXPECT_EQ(stats->overlaps, 0);
    EXPECT_EQ(stats->calls_after_close, 0);
    EXPECT_EQ(PluginStreamCount(), 0);
}

TEST_F(PlayerStream, FileInformationIsCopiedFieldByField)
{
    bool emulated = false;
    ASSERT_NE(reg.CreatePluginStream(Sine("d.sine", "441.3 2"), entry, true, emulated), 0u);
    EXPECT_EQ(entry.GetText(slArtist), u"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");  // the full field, no NUL
    EXPECT_EQ(entry.GetText(slTitle), u"Sine");
    EXPECT_EQ(entry.GetText(slYear), u"2026");
    EXPECT_EQ(entry.GetText(slGenre), u"Test");
    EXPECT_EQ(+entry.Numbers.Rating, 3);  // the low byte only
    EXPECT_EQ(int64_t{entry.Numbers.FileSize}, 0x100000002LL);
    EXPECT_EQ(+entry.Numbers.Track, 7);
    EXPECT_EQ(+entry.Numbers.Duration, 2000u);
    EXPECT_EQ(+entry.Numbers.Channels, 2);
    EXPECT_EQ(stats->opens, 0);  // information only: nothing opened

    // A plug-in that changes the record's size field is not believed.
    TRuvoPlaylistEntry other;
    EXPECT_EQ(reg.CreatePluginStream(Sine("e.sine", "441.3 2 badinfo"), other, true, emulated), 0u);
    EXPECT_TRUE(other.GetText(slArtist).empty());
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().find("changed the size"), std::string::npos);
}

TEST_F(PlayerStream, UnloadingThePluginClosesItsStreamsFirst)
{
    const uint32_t a = Open(Sine("f.sine", "441.3 1"), BASS_STREAM_DECODE);
    const uint32_t b = Open(Sine("g.sine", "441.3 1"), BASS_STREAM_DECODE);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_EQ(PluginStreamCount(), 2);
    ASSERT_TRUE(reg.Unload(u"player_sine.so"));
    EXPECT_EQ(PluginStreamCount(), 0);
    EXPECT_EQ(stats->closes, 2);
    EXPECT_EQ(stats->releases, 1);
    EXPECT_EQ(stats->calls_after_release, 0);
    EXPECT_EQ(BASS_ChannelGetLength(a), static_cast<QWORD>(-1));  // the channels are gone
}
