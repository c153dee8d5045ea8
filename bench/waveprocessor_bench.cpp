// Ten minutes of 48 kHz 16-bit stereo converted to 44.1 kHz by TWaveProcessor,
// fed in 10240-byte blocks as the capture writers and encoders do.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "ruvo/audio/WaveProcessor.h"

namespace {

const std::vector<int16_t>& TenMinutes()
{
    // Filled on the first call, which comes before the timed loop; 600 * 48000 * 2 gives
    // 57,600,000 samples.
    static const std::vector<int16_t> pcm = [] {
        std::vector<int16_t> s(static_cast<size_t>(600) * 48000 * 2);
        uint32_t noise = 1;
        for (size_t i = 0; i < s.size(); ++i) {
            // Unsigned arithmetic wraps, and the fixed seed gives every run the same input.
            noise = noise * 1664525u + 1013904223u;
            // The shifted noise spans 0 to 4095, so the sum stays within about ±10048 and fits 16
            // bits.
            s[i] = static_cast<int16_t>(8000 * std::sin(i * 0.01) + static_cast<int32_t>(noise >> 20) - 2048);
        }
        return s;
    }();
    return pcm;
}

void BM_TenMinutes48kTo44k(benchmark::State& state)
{
    const auto& pcm = TenMinutes();
    const auto* bytes = reinterpret_cast<const uint8_t*>(pcm.data());
    const size_t total = pcm.size() * 2;
    for (auto _ : state) {
        // A fresh converter per pass keeps one pass's leftover samples out of the next.
        ruvo::audio::TWaveProcessor wp;
        wp.Setup(48000, 16, 2, 44100, 16, 2);
        size_t out = 0;
        for (size_t at = 0; at < total; at += 10240) {
            // Convert takes the input size in n and leaves the output size there, so n is set anew
            // for each block.
            size_t n = std::min<size_t>(10240, total - at);
            benchmark::DoNotOptimize(wp.Convert(bytes + at, n));
            out += n;
        }
        size_t rest = 0;
        wp.Flush(rest);
        benchmark::DoNotOptimize(out + rest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * total));
}
BENCHMARK(BM_TenMinutes48kTo44k)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
