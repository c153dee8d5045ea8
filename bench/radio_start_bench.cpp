// How long a station takes to be heard, from the call that opens it to the
// first frame the output plays, on a private Icecast server on 127.0.0.1
// (a 440 Hz MP3 source at 128 and 32 kbit/s, no bit-rate header, Icecast's
// burst of 32 KiB on connect): through the library (BASS_StreamCreateURL at
// its default pre-buffer, 75 % of 5 s) and through the engine (Open at the
// player's default PreBuf of 5000 ms), each beside ffmpeg's time to its first
// decoded audio from the same mount. Aim: audible within the pre-buffer time
// plus 300 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "../audio/tests/icecast_fixture.h"
#include "ruvo/audio/bass.h"
#include "ruvo/common/Posting.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playback/Player.h"
#include "ruvo/playback/Radio.h"
#include "ruvo/testsupport.h"

// The tests' helpers keep their temporary folders under the test main's
// home; the benchmark has no such main.
const std::filesystem::path& ruvo::test::TestHome()
{
    static const std::filesystem::path home = std::filesystem::temp_directory_path();
    return home;
}

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using ruvo::audio::test::IcecastServer;

// The server and its two stations, started once for every benchmark and
// stopped at exit; null when they could not be started.
IcecastServer* Server()
{
    static const std::unique_ptr<IcecastServer> ice = [] {
        auto s = std::make_unique<IcecastServer>();
        const bool ok = IcecastServer::Missing().empty() && s->Start().empty() &&
                        s->StartSource("/s128.mp3", "Bench", "Test", "", 128) &&
                        s->StartSource("/s32.mp3", "Bench", "Test", "", 32);
        return ok ? std::move(s) : nullptr;
    }();
    return ice.get();
}

std::string Mount(const benchmark::State& state)
{
    return "/s" + std::to_string(state.range(0)) + ".mp3";
}

// Waits until the channel's first frame has been played (10 s at most).
bool UntilHeard(HCHANNEL h)
{
    const auto end = Clock::now() + 10s;
    while (BASS_ChannelGetPosition(h) == 0)
        if (Clock::now() > end)
            return false;
        else
            std::this_thread::sleep_for(1ms);
    return true;
}

double Seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

void BM_StationHeardThroughTheLibrary(benchmark::State& state)
{
    IcecastServer* ice = Server();
    if (!ice) return state.SkipWithError("no private Icecast server");
    setenv("RUVO_AUDIO_DEVICE", "null", 1);
    BASS_Init(-1, 44100, 0, nullptr, nullptr);
    const std::string url = ice->Url(Mount(state));
    for (auto _ : state) {
        const auto start = Clock::now();
        const HSTREAM h = BASS_StreamCreateURL(url.c_str(), 0, 0, nullptr, nullptr);
        if (!h || !BASS_ChannelPlay(h, FALSE) || !UntilHeard(h)) {
            BASS_StreamFree(h);
            return state.SkipWithError("the station was not heard");
        }
        state.SetIterationTime(Seconds(start));
        BASS_StreamFree(h);
    }
    BASS_Free();
}
BENCHMARK(BM_StationHeardThroughTheLibrary)
    ->Arg(128)
    ->Arg(32)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_StationHeardThroughTheEngine(benchmark::State& state)
{
    IcecastServer* ice = Server();
    if (!ice) return state.SkipWithError("no private Icecast server");
    setenv("RUVO_AUDIO_DEVICE", "null", 1);
    ruvo::TRuvoPlaylistEntry entry;
    entry.SetText(ruvo::slFileName, ruvo::Utf8ToWide(ice->Url(Mount(state))));
    for (auto _ : state) {
        ruvo::TRuvoClassicPlayer player;
        ruvo::TRuvoStreamingSettings settings;  // PreBuf 5000 ms
        auto radio = std::make_shared<ruvo::playback::TRuvoRadio>(player, settings);
        ruvo::playback::InstallRadio(player, radio);
        const auto start = Clock::now();
        if (player.Open(&entry) != 0 || !UntilHeard(player.Channel)) {
            player.Stop(true);
            return state.SkipWithError("the station was not heard");
        }
        state.SetIterationTime(Seconds(start));
        player.Stop(true);
        ruvo::DrainPostedCalls();
    }
}
BENCHMARK(BM_StationHeardThroughTheEngine)
    ->Arg(128)
    ->Arg(32)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The peer: ffmpeg connecting, probing and decoding its first audio.
void BM_FfmpegFirstAudio(benchmark::State& state)
{
    IcecastServer* ice = Server();
    if (!ice) return state.SkipWithError("no private Icecast server");
    const std::string cmd =
        "ffmpeg -nostdin -v quiet -i " + ice->Url(Mount(state)) + " -frames:a 1 -f null - >/dev/null 2>&1";
    for (auto _ : state) {
        const auto start = Clock::now();
        if (ruvo::test::Run(cmd) != 0) return state.SkipWithError("ffmpeg failed");
        state.SetIterationTime(Seconds(start));
    }
}
BENCHMARK(BM_FfmpegFirstAudio)
    ->Arg(128)
    ->Arg(32)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
