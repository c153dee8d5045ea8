// Search over a 100,000-line playlist (aim: a quick-search keystroke within
// one frame, 16 ms, even when it reads every line).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "SearchDialogs.h"
#include "playlist_common.h"
#include "ruvo/playlist/Playlist.h"

namespace {

// Searches one shared playlist in two ways: for the next matching line from the top, and for all
// matching lines at once. The playlist is built on the first call and never deleted, and the
// searches leave it in place, so both benchmarks work on the same lines.
ruvo::TRuvoPlaylist& List()
{
    static ruvo::TRuvoPlaylist* list = [] {
        auto* pls = new ruvo::TRuvoPlaylist;
        pls->BeginUpdate();
        for (auto& e : ruvo::bench::MakeEntries(100000)) {
            // Copied out before the call, because the entry is moved away in the same argument
            // list.
            const std::u16string name = e->GetText(ruvo::slFileName);
            pls->AddEntry(name, std::move(e), false);
        }
        pls->EndUpdate();
        return pls;
    }();
    return *list;
}

void BM_QuickSearchKeystrokeNoMatch(benchmark::State& state)
{
    // No generated text contains these letters, so the search can't stop early.
    const ruvo::TSearchQuery q{QStringLiteral("zqx"), {}};
    for (auto _ : state) benchmark::DoNotOptimize(ruvo::FindNextLine(List(), q, 0));
    state.counters["lines"] = List().Count();
}
BENCHMARK(BM_QuickSearchKeystrokeNoMatch)->Unit(benchmark::kMillisecond);

void BM_FullSearchEveryMatch(benchmark::State& state)
{
    const ruvo::TSearchQuery q{QStringLiteral("artist name 12"), {}};
    size_t found = 0;
    for (auto _ : state) found = ruvo::FindLines(List(), q).size();
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_FullSearchEveryMatch)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
