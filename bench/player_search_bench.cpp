// Search over a 100,000-line playlist (aim: a quick-search keystroke within
// one frame, 16 ms, even when it reads every line).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "SearchDialogs.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playlist/Playlist.h"

namespace {

ruvo::TRuvoPlaylist& List()
{
    static ruvo::TRuvoPlaylist* list = [] {
        auto* pls = new ruvo::TRuvoPlaylist;
        pls->BeginUpdate();
        for (int i = 0; i < 100000; ++i) {
            auto e = std::make_unique<ruvo::TRuvoPlaylistEntry>();
            const std::string artist = "Artist " + std::to_string(i % 300);
            const std::u16string n =
                ruvo::Utf8ToWide("/music/" + artist + "/Album " + std::to_string(i % 900) + "/Track " +
                                 std::to_string(i) + ".mp3");
            e->SetTexts({{ruvo::slFileName, n},
                         {ruvo::slArtist, ruvo::Utf8ToWide(artist)},
                         {ruvo::slAlbum, ruvo::Utf8ToWide("Album " + std::to_string(i % 900))},
                         {ruvo::slGenre, u"Rock"},
                         {ruvo::slTitle,
                          ruvo::Utf8ToWide("A rather long title of track number " + std::to_string(i))}});
            pls->AddEntry(n, std::move(e), false);
        }
        pls->EndUpdate();
        return pls;
    }();
    return *list;
}

void BM_QuickSearchKeystrokeNoMatch(benchmark::State& state)
{
    const ruvo::TSearchQuery q{QStringLiteral("zqx"), {}};
    for (auto _ : state) benchmark::DoNotOptimize(ruvo::FindNextLine(List(), q, 0));
    state.counters["lines"] = List().Count();
}
BENCHMARK(BM_QuickSearchKeystrokeNoMatch)->Unit(benchmark::kMillisecond);

void BM_FullSearchEveryMatch(benchmark::State& state)
{
    const ruvo::TSearchQuery q{QStringLiteral("artist 12"), {}};
    size_t found = 0;
    for (auto _ : state) found = ruvo::FindLines(List(), q).size();
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_FullSearchEveryMatch)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
