// The 18-band equalizer with the normaliser on 44.1 kHz stereo.
//
//   bench_eq                      Google Benchmark: each iteration filters ten
//                                 minutes of pink noise in the mixer's block
//                                 size; the "core%" counter is the share of
//                                 one core that real-time playback takes.
//   bench_eq --wav IN OUT BANDS   filters a 16-bit stereo WAV file (for the
//                                 side-by-side run with sox and ffmpeg in
//                                 eq_vs_sox_ffmpeg.sh); BANDS is 18 values
//                                 0..100 separated by commas.
#include <benchmark/benchmark.h>

#include <atomic>
#include <ctime>
#include <cstdlib>
#include <new>
#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ruvo/playback/Equalizer.h"
#include "ruvo/playback/Normalizer.h"

using namespace ruvo::playback;

// Every allocation of the process is counted, so the benchmark can show that
// the callbacks' work allocates nothing.
static std::atomic<size_t> g_allocations{0};

// Not inlined: GCC would otherwise pair the inlined malloc and free wrongly
// and warn.
__attribute__((noinline)) void* operator new(size_t size)
{
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept
{
    std::free(p);
}
__attribute__((noinline)) void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}

namespace {

constexpr int kRate = 44100;
constexpr size_t kBlockFrames = kRate / 10;  // the mixer's 100 ms period

// "Rock": every band away from flat, so none is a plain pass-through.
constexpr TEqBands kRock = {0x45, 0x41, 0x3D, 0x22, 0x1F, 0x1C, 0x27, 0x2C, 0x31,
                            0x36, 0x3C, 0x42, 0x49, 0x4A, 0x4B, 0x4D, 0x4D, 0x4D};

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::vector<int16_t> PinkNoise(size_t frames)
{
    std::mt19937 rng(1);
    std::normal_distribution<float> white(0, 1);
    std::vector<int16_t> s(frames * 2);
    float b0 = 0, b1 = 0, b2 = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float w = white(rng);
        b0 = 0.99765f * b0 + w * 0.0990460f;
        b1 = 0.96300f * b1 + w * 0.2965164f;
        b2 = 0.57000f * b2 + w * 1.0526913f;
        s[i] = static_cast<int16_t>(std::max(-32768.0f, std::min(32767.0f, (b0 + b1 + b2) * 2000)));
    }
    return s;
}

void BM_EqualizerAndNormalizerTenMinutes(benchmark::State& state)
{
    // One minute of noise, filtered ten times per iteration, stands for ten
    // minutes of sound with the filter state running on.
    const std::vector<int16_t> minute = PinkNoise(size_t{kRate} * 60);
    std::vector<int16_t> block(kBlockFrames * 2);
    TRuvoEqualizer eq;
    TRuvo_AutoNormalize norm;
    eq.Prepare(kRate, 2);
    eq.SetCurve(kRock, 50);
    norm.Prepare(16);
    norm.SetEnabled(true);
    double seconds = 0;
    size_t allocations = 0;
    for (auto _ : state) {
        const size_t before = g_allocations.load();
        const double start = ThreadCpuSeconds();
        for (int m = 0; m < 10; ++m) {
            for (size_t f = 0; f + kBlockFrames <= minute.size() / 2; f += kBlockFrames) {
                std::memcpy(block.data(), minute.data() + f * 2, block.size() * 2);
                norm.Process(block.data(), block.size() * 2);
                eq.Process(block.data(), block.size());
                benchmark::DoNotOptimize(block.data());
            }
        }
        seconds += ThreadCpuSeconds() - start;
        allocations += g_allocations.load() - before;
    }
    // Allocations while filtering (0: the callbacks allocate nothing).
    state.counters["allocs"] = static_cast<double>(allocations);
    // The processor time per iteration over the 600 s of sound it stands for.
    state.counters["core%"] = 100.0 * seconds / static_cast<double>(state.iterations()) / 600.0;
}
BENCHMARK(BM_EqualizerAndNormalizerTenMinutes)->Unit(benchmark::kMillisecond)->UseRealTime();

// Ten minutes of silence once the chain has settled: every band is skipped.
void BM_EqualizerSilenceTenMinutes(benchmark::State& state)
{
    std::vector<int16_t> block(kBlockFrames * 2, 0);
    TRuvoEqualizer eq;
    eq.Prepare(kRate, 2);
    eq.SetCurve(kRock, 50);
    double seconds = 0;
    for (auto _ : state) {
        const double start = ThreadCpuSeconds();
        for (size_t f = 0; f < size_t{kRate} * 600; f += kBlockFrames) {
            eq.Process(block.data(), block.size());
            benchmark::DoNotOptimize(block.data());
        }
        seconds += ThreadCpuSeconds() - start;
    }
    state.counters["core%"] = 100.0 * seconds / static_cast<double>(state.iterations()) / 600.0;
}
BENCHMARK(BM_EqualizerSilenceTenMinutes)->Unit(benchmark::kMillisecond)->UseRealTime();

// WAV files as the sox/ffmpeg comparison writes them: a 44-byte header, then
// 16-bit stereo.
int FilterWav(const char* in, const char* out, const std::string& bandText)
{
    TEqBands bands = FlatBands();
    std::stringstream ss(bandText);
    std::string item;
    for (int i = 0; i < kEqBandCount && std::getline(ss, item, ','); ++i) bands[i] = std::stoi(item);
    FILE* fi = std::fopen(in, "rb");
    FILE* fo = std::fopen(out, "wb");
    if (!fi || !fo) {
        std::fprintf(stderr, "cannot open %s or %s\n", in, out);
        return 1;
    }
    char header[44];
    if (std::fread(header, 1, 44, fi) != 44) return 1;
    std::fwrite(header, 1, 44, fo);
    TRuvoEqualizer eq;
    TRuvo_AutoNormalize norm;
    eq.Prepare(kRate, 2);
    eq.SetCurve(bands, 50);
    norm.Prepare(16);
    norm.SetEnabled(true);
    std::vector<int16_t> block(kBlockFrames * 2);
    size_t n;
    while ((n = std::fread(block.data(), 4, kBlockFrames, fi)) > 0) {
        norm.Process(block.data(), n * 4);
        eq.Process(block.data(), n * 2);
        std::fwrite(block.data(), 4, n, fo);
    }
    std::fclose(fi);
    return std::fclose(fo) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--wav") == 0) return FilterWav(argv[2], argv[3], argv[4]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
