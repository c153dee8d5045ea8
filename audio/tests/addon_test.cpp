// Decoder add-ons through BASS_PluginLoad, with a tiny add-on built for the
// tests.
#include <filesystem>

#include "AudioTestUtil.h"

namespace ruvo::audio::test {
namespace {

// Returns eight bytes: the letters TONE, then the frame count as 32 bits with the lowest byte
// first, so 1000 (0x3E8) ends in E8 03 00 00. No samples follow; those read back below are made by
// the add-on.
std::vector<uint8_t> ToneFile(uint32_t frames)
{
    std::vector<uint8_t> b = {'T', 'O', 'N', 'E'};
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(frames >> (8 * i)));
    return b;
}

TEST(Addons, LoadInfoStreamsAndFree)
{
    ruvo::test::TempDir dir;
    const auto file = dir / "a.tone";
    ruvo::test::WriteBytes(file, ToneFile(1000));
    // The same call must fail here, or its success after the load would not show that the add-on
    // did the decoding.
    EXPECT_EQ(BASS_StreamCreateFile(FALSE, file.c_str(), 0, 0, BASS_STREAM_DECODE), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);  // no add-on yet

    const HPLUGIN p = BASS_PluginLoad(RUVO_TEST_TONE_ADDON, 0);
    ASSERT_NE(p, 0u) << BASS_ErrorGetCode();
    // A second load of the same file gives 0, not the first handle again; p stays valid and is
    // used below.
    EXPECT_EQ(BASS_PluginLoad(RUVO_TEST_TONE_ADDON, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ALREADY);
    const BASS_PLUGININFO* info = BASS_PluginGetInfo(p);
    ASSERT_NE(info, nullptr);
    // Must hold before formats[0] is read.
    ASSERT_EQ(info->formatc, 1u);
    EXPECT_STREQ(info->formats[0].exts, "*.tone");
    EXPECT_STREQ(info->formats[0].name, "Test tone");

    const HSTREAM h = BASS_StreamCreateFile(FALSE, file.c_str(), 0, 0, BASS_STREAM_DECODE);
    ASSERT_NE(h, 0u) << BASS_ErrorGetCode();
    BASS_CHANNELINFO ci{};
    ASSERT_TRUE(BASS_ChannelGetInfo(h, &ci));
    // The stream names the add-on that made it, which ties the success to p.
    EXPECT_EQ(ci.plugin, p);
    EXPECT_EQ(ci.freq, 8000u);
    // 1000 frames of one 16-bit channel take 2000 bytes.
    EXPECT_EQ(BASS_ChannelGetLength(h), 2000u);
    // Positions count bytes, so frame 150 is at byte 300.
    ASSERT_TRUE(BASS_ChannelSetPosition(h, 2 * 150));
    int16_t s[2];
    ASSERT_EQ(BASS_ChannelGetData(h, s, 4), 4u);
    // Neighbouring frames differ by 256 (12800, then 13056), so a seek that lands one frame off is
    // noticed.
    EXPECT_EQ(s[0], 50 * 256);  // frame 150 of the ramp
    EXPECT_EQ(s[1], 51 * 256);
    BASS_StreamFree(h);

    // Memory goes to add-ons too.
    const auto bytes = ToneFile(10);
    // With TRUE the second argument is the data itself. The vector has to outlive the stream that
    // reads from it.
    const HSTREAM m = BASS_StreamCreateFile(TRUE, bytes.data(), 0, bytes.size(), BASS_STREAM_DECODE);
    ASSERT_NE(m, 0u);
    EXPECT_EQ(BASS_ChannelGetLength(m), 20u);
    BASS_StreamFree(m);

    // Both streams are freed by now, so none made by the add-on is left when it goes.
    ASSERT_TRUE(BASS_PluginFree(p));
    EXPECT_EQ(BASS_PluginGetInfo(p), nullptr);
    EXPECT_EQ(BASS_StreamCreateFile(FALSE, file.c_str(), 0, 0, BASS_STREAM_DECODE), 0u);
}

// The command-line tool over the library, when it is built.
TEST(Cli, DecodeWritesWhatTheStreamGivesAndPlayReportsEvents)
{
    const std::filesystem::path ruvo = std::filesystem::path(RUVO_PROGRAM_DIR) / "ruvo";
    if (!std::filesystem::exists(ruvo)) GTEST_SKIP() << "ruvo is not built";
    ruvo::test::TempDir dir;
    const auto ogg = dir / "t.ogg";
    // Half a second at 44100 Hz, which gives the length_ms of 500 in the start event below.
    Make("ffmpeg -v quiet -y -f lavfi -i sine=duration=0.5 -ac 2 -c:a libvorbis " + ShellQuote(ogg.string()));
    const auto out = dir / "out.wav";
    ASSERT_EQ(ruvo::test::Run(ShellQuote(ruvo.string()) + " decode " + ShellQuote(ogg.string()) + " -o " +
                              ShellQuote(out.string())),
              0);
    std::string probe;
    ruvo::test::Run(
        "ffprobe -v quiet -show_entries stream=sample_rate,channels,bits_per_sample -of csv=p=0 " +
            ShellQuote(out.string()),
        &probe);
    EXPECT_EQ(probe, "44100,2,16\n");
    // Decoded through the library ourselves, the same samples.
    const auto written = ReadWavSamples(out);
    const HSTREAM h = BASS_StreamCreateFile(FALSE, ogg.c_str(), 0, 0, BASS_STREAM_DECODE);
    // Sized from the WAV, so the read below asks for exactly as many samples as the tool wrote.
    std::vector<int16_t> ours(written.size());
    ASSERT_EQ(BASS_ChannelGetData(h, ours.data(), static_cast<DWORD>(ours.size() * 2)), ours.size() * 2);
    EXPECT_EQ(ours, written);
    BASS_StreamFree(h);

    std::string events;
    const auto heard = dir / "heard.wav";
    // The second file does not exist, so one run covers both a played file and a failed one. The
    // wav: device records the output for the comparison at the end.
    const int rc =
        ruvo::test::Run("RUVO_AUDIO_DEVICE= " + ShellQuote(ruvo.string()) + " play --json --device " +
                            ShellQuote("wav:" + heard.string()) + " " + ShellQuote(ogg.string()) + " " +
                            ShellQuote((dir / "none.mp3").string()),
                        &events);
    EXPECT_EQ(rc, 1);  // one file could not be played
    const std::string o = ogg.string(), n = (dir / "none.mp3").string();
    // The whole text is compared, which fixes the order of events and of their keys. The paths go
    // in as they are, so this relies on temporary paths that need no JSON escapes.
    EXPECT_EQ(events,
              "{\"event\":\"start\",\"file\":\"" + o +
                  "\",\"length_ms\":500,\"title\":\"\",\"artist\":\"\",\"rate\":44100,\"channels\":2}\n"
                  "{\"event\":\"end\",\"file\":\"" +
                  o + "\",\"reason\":\"eof\"}\n{\"event\":\"error\",\"file\":\"" + n +
                  "\",\"text\":\"no such file\"}\n");
    const auto s = ReadWavSamples(heard);
    // The recording may run on after the music, so only its start is compared. The size check
    // comes first because std::equal takes its length from written alone.
    ASSERT_GE(s.size(), written.size());
    EXPECT_TRUE(std::equal(written.begin(), written.end(), s.begin()));
}

}  // namespace
}  // namespace ruvo::audio::test
