// One page of the playlist view painted at each scroll position of a
// 100,000-line playlist, page by page to the end (aim: under 50 ms a page).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <cstdlib>
#include <memory>
#include <string>

#include "ruvo/common/Unicode.h"
#include "ruvo/player/PlaylistView.h"
#include "ruvo/playlist/Playlist.h"

namespace {

// Scrolls a playlist view one page at a time and paints each page into an image, with no screen
// needed. The playlist is built once, before the benchmarks start, and is never deleted, so the
// view can hold a plain pointer to it.
ruvo::TRuvoPlaylist& List()
{
    static ruvo::TRuvoPlaylist* list = [] {
        auto* pls = new ruvo::TRuvoPlaylist;
        pls->BeginUpdate();
        for (int i = 0; i < 100000; ++i) {
            auto e = std::make_unique<ruvo::TRuvoPlaylistEntry>();
            const std::u16string n = ruvo::Utf8ToWide("/music/Artist " + std::to_string(i % 300) + "/Track " +
                                                      std::to_string(i) + ".mp3");
            e->SetTexts({{ruvo::slFileName, n},
                         {ruvo::slArtist, ruvo::Utf8ToWide("Artist " + std::to_string(i % 300))},
                         {ruvo::slTitle,
                          ruvo::Utf8ToWide("A rather long title of track number " + std::to_string(i))},
                         {ruvo::slDuration, u"03:41"}});
            pls->AddEntry(n, std::move(e), false);
        }
        pls->EndUpdate();
        pls->SetPlayIndex(42);
        return pls;
    }();
    return *list;
}

void BM_PageToTheEnd(benchmark::State& state)
{
    ruvo::TPlaylistView view;
    // The size must be set before the pages are counted, since the number of visible lines follows
    // from it.
    view.resize(380, 420);
    view.SetPlaylist(&List());
    view.show();
    QImage page(view.viewport()->size(), QImage::Format_RGB32);
    // Whole pages only: with 30 visible lines this gives 3333 pages, and the last 10 lines get no
    // page of their own.
    const int pages = List().Count() / view.VisibleLineCount();
    int at = 0;
    for (auto _ : state) {
        view.verticalScrollBar()->setValue(at * view.VisibleLineCount());
        view.viewport()->render(&page);
        // Wraps to the top after the last page, so any number of iterations stays in range.
        at = (at + 1) % pages;
        benchmark::DoNotOptimize(page.bits());
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PageToTheEnd)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // The final 0 keeps a platform already set in the environment. This has to happen before
    // QApplication is made, which reads it.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    List();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
