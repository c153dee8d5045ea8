// Loading and saving a 100,000-entry PLC and M3U playlist (and loading the
// same list as M3U8, PLS and XSPF), and sorting it by each mode.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "playlist_common.h"
#include "ruvo/playlist/PlsManager.h"

using namespace ruvo;

namespace {

// Times saving, loading and sorting on one shared set of generated entries. The first use of the
// set writes a file in each of the five formats, so the load benchmarks find their input whichever
// benchmark is run. Saves overwrite those files with the same entries, and sorting works on
// copies, so no benchmark changes what another one reads.
constexpr int kEntries = 100000;

// The entries own the data and the pointers only refer to it, in the form SaveEntries takes. Both
// live as long as the folder, which is deleted with them at exit.
struct Files {
    std::filesystem::path dir;
    std::vector<std::unique_ptr<TRuvoPlaylistEntry>> entries;
    std::vector<const TRuvoPlaylistEntry*> pointers;
    Files()
    {
        // The process number keeps two runs at the same time out of each other's folder.
        dir = std::filesystem::temp_directory_path() / ("ruvo-bench-playlist-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        entries = bench::MakeEntries(kEntries);
        for (const auto& e : entries) pointers.push_back(e.get());
        for (const char* name : {"list.plc", "list.m3u", "list.m3u8", "list.pls", "list.xspf"})
            SaveEntries(Path(name), pointers, true, true);
    }
    ~Files() { std::filesystem::remove_all(dir); }
    WideString Path(const char* name) const { return Utf8ToWide((dir / name).string()); }
};

Files& Shared()
{
    static Files files;
    return files;
}

void Save(benchmark::State& state, const char* name)
{
    Files& f = Shared();
    for (auto _ : state) benchmark::DoNotOptimize(SaveEntries(f.Path(name), f.pointers, true, true));
    state.SetItemsProcessed(state.iterations() * kEntries);
}

// Into a playlist document, with the line texts built: what the player does.
void Load(benchmark::State& state, const char* name)
{
    Files& f = Shared();
    for (auto _ : state) {
        TRuvoPlaylist pl;
        // Both the item list and the playlist are new on each pass, so freeing them is timed too.
        TPlaylistItems items;
        LoadPlaylist(f.Path(name), items, true);
        pl.AddList(items, -1, false);
        benchmark::DoNotOptimize(pl.Count());
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}

// Loads straight into the playlist with no item list in between, so its difference from Load shows
// what that extra step costs.
void LoadInto(benchmark::State& state, const char* name)
{
    Files& f = Shared();
    for (auto _ : state) {
        TRuvoPlaylist pl;
        LoadPlaylistInto(f.Path(name), pl, -1, false);
        benchmark::DoNotOptimize(pl.Count());
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}

void SortByMode(benchmark::State& state)
{
    Files& f = Shared();
    TRuvoPlaylist pl;
    // AddEntry takes ownership, so the playlist gets copies and the shared entries stay usable for
    // the other benchmarks.
    for (const auto& e : f.entries)
        pl.AddEntry(e->GetText(slFileName), std::make_unique<TRuvoPlaylistEntry>(*e), false);
    for (auto _ : state) {
        state.PauseTiming();
        pl.Sort(5);  // start each run from a shuffled order
        state.ResumeTiming();
        // The mode comes from the registered range, while the same title pattern is passed for
        // each mode.
        pl.Sort(static_cast<int>(state.range(0)), u"%a - %N");
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}

}  // namespace

BENCHMARK_CAPTURE(Save, plc, "list.plc")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Save, m3u, "list.m3u")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Load, plc, "list.plc")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Load, m3u, "list.m3u")->Unit(benchmark::kMillisecond);
// The other formats beside M3U: PLS goes through one pass over its lines.
BENCHMARK_CAPTURE(Load, m3u8, "list.m3u8")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Load, pls, "list.pls")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Load, xspf, "list.xspf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadInto, plc, "list.plc")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadInto, m3u, "list.m3u")->Unit(benchmark::kMillisecond);
// The range includes both ends, which makes eight runs, modes 0 to 7.
BENCHMARK(SortByMode)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
