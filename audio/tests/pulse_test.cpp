// The PulseAudio output against a private sound server with a null sink
// (never the user's server): what the library plays arrives at the sink.
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <thread>

#include "AudioTestUtil.h"
#include "PulseServer.h"

namespace ruvo::audio::test {
namespace {

TEST(PulseOutput, PlaysToTheSoundServer)
{
    if (!ruvo::test::HaveTool("pulseaudio") || !ruvo::test::HaveTool("parec"))
        GTEST_SKIP() << "no pulseaudio";
    PulseServer server;
    ASSERT_TRUE(server.ok());
    const auto tone = server.dir() / "tone.wav";
    Make(
        "ffmpeg -v quiet -y -f lavfi -i sine=frequency=1000:duration=1:sample_rate=44100 -ac 2 -c:a "
        "pcm_s16le " +
        ShellQuote(tone.string()));
    // Record the sink's monitor while the library plays into it.
    const auto rec = server.dir() / "rec.raw";
    std::string pid;
    ruvo::test::Run(server.env() +
                        "parec -d test_sink.monitor --latency-msec=20 --raw --format=s16le --rate=44100 "
                        "--channels=2 " +
                        ShellQuote(rec.string()) + " >/dev/null 2>&1 & echo $!",
                    &pid);
    setenv("RUVO_AUDIO_DEVICE", "", 1);  // the real devices: here, the private server's
    BASS_SetConfig(BASS_CONFIG_UPDATEPERIOD, 20);
    BASS_SetConfig(BASS_CONFIG_BUFFER, 200);
    // Its one sink is device 2, after "No sound" and "Default".
    EXPECT_STREQ(BASS_GetDeviceDescription(1), "Default");
    ASSERT_NE(BASS_GetDeviceDescription(2), nullptr);
    EXPECT_EQ(BASS_GetDeviceDescription(3), nullptr);
    const bool init = BASS_Init(2, 44100, 0, nullptr, nullptr);
    setenv("RUVO_AUDIO_DEVICE", "null", 1);
    ASSERT_TRUE(init) << BASS_ErrorGetCode();
    const HSTREAM h = BASS_StreamCreateFile(FALSE, tone.c_str(), 0, 0, 0);
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(BASS_ChannelPlay(h, TRUE));
    // The server shows the stream by the name the owner gives, at once.
    EXPECT_NE(server.Pactl("list sink-inputs").find("media.name = \"Playback\""), std::string::npos);
    ASSERT_TRUE(BASS_SetConfigPtr(BASS_CONFIG_RUVO_MEDIANAME, "Artist - Title"));
    std::string inputs;
    for (int i = 0; i < 50 && inputs.find("Artist - Title") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        inputs = server.Pactl("list sink-inputs");
    }
    EXPECT_NE(inputs.find("media.name = \"Artist - Title\""), std::string::npos) << inputs;
    BASS_SetConfigPtr(BASS_CONFIG_RUVO_MEDIANAME, nullptr);
    for (int i = 0; i < 600 && BASS_ChannelIsActive(h) == BASS_ACTIVE_PLAYING; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(BASS_ChannelIsActive(h), DWORD{BASS_ACTIVE_STOPPED});
    EXPECT_EQ(BASS_ChannelGetPosition(h), BASS_ChannelGetLength(h));
    BASS_Free();
    kill(std::atoi(pid.c_str()), SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto bytes = ruvo::test::ReadBytes(rec);
    std::vector<int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    // The tone arrived (the server's volumes may scale it): about a second of
    // sound at 1 kHz, about 2000 zero crossings of the left side.
    int16_t peak = 0;
    for (int16_t v : s) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(v)));
    EXPECT_GT(peak, 1000);
    int crossings = 0;
    for (size_t i = 2; i < s.size(); i += 2)
        if ((s[i - 2] < 0) != (s[i] < 0) && std::abs(s[i] - s[i - 2]) > 100) ++crossings;
    EXPECT_NEAR(crossings, 2000, 100);
}

}  // namespace
}  // namespace ruvo::audio::test
