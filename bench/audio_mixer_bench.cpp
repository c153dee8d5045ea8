// Mixer cost for one 44.1 kHz stereo channel with no effects: each iteration
// mixes one second of sound into the WAV-file device on its manual clock
// (written to /dev/null), so the time per iteration is the share of a core
// that real-time playback takes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "ruvo/audio/bass.h"

namespace {

DWORD Tone(HSTREAM, void* buffer, DWORD length, void* user)
{
    auto* phase = static_cast<double*>(user);
    auto* s = static_cast<int16_t*>(buffer);
    for (DWORD i = 0; i < length / 4; ++i) {
        const auto v = static_cast<int16_t>(12000 * std::sin(*phase));
        s[2 * i] = s[2 * i + 1] = v;
        *phase += 2 * M_PI * 440 / 44100;
    }
    return length;
}

void BM_MixOneChannelOneSecond(benchmark::State& state)
{
    setenv("RUVO_AUDIO_DEVICE", "wav:/dev/null", 1);
    BASS_SetConfig(BASS_CONFIG_RUVO_MANUALCLOCK, 1);
    BASS_SetConfig(BASS_CONFIG_UPDATEPERIOD, 100);
    if (!BASS_Init(-1, 44100, 0, nullptr, nullptr)) {
        state.SkipWithError("no WAV-file device");
        return;
    }
    double phase = 0;
    const HSTREAM h = BASS_StreamCreate(44100, 2, 0, &Tone, &phase);
    BASS_ChannelSetAttributes(h, -1, 80, -20);  // volume and pan at work
    BASS_ChannelPlay(h, TRUE);
    for (auto _ : state) BASS_RuvoAdvanceClock(1000);
    // Seconds per iteration is the fraction of a core: shown in percent.
    state.counters["core_percent"] = benchmark::Counter(
        state.iterations() / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    BASS_Free();
}
BENCHMARK(BM_MixOneChannelOneSecond)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
