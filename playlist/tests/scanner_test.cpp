/*
 * Checks how a playlist is scanned in the background: a worker reads each line through the
 * installed track source, and its results are posted and reach the entries and totals only when
 * the owner drains the posted calls. The tests install a source, fill a playlist, start a scan and
 * drain until it is over, or break in halfway by stopping, inserting, deleting or destroying. One
 * test reads real WAV files, the others use fake sources that count or record their reads. After
 * most scans the running totals are compared with a fresh sum over the entries.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "TestSources.h"
#include "ruvo/common/Posting.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playlist/Playlist.h"
#include "ruvo/playlist/Settings.h"
#include "ruvo/testsupport.h"

using namespace ruvo;

namespace {

// Installs the source for one test. It must be declared before the playlist, which is then
// destroyed first; the destructor takes the source away and drains what is still posted, so no
// late result runs in the next test.
struct SourceScope {
    explicit SourceScope(std::shared_ptr<ITrackSource> s) { SetTrackSource(std::move(s)); }
    ~SourceScope()
    {
        SetTrackSource(nullptr);
        DrainPostedCalls();
    }
};

// The totals are kept up to date by differences, so a share counted twice or left behind by a
// deleted line shows up against this sum.
void ExpectExactTotals(const TRuvoPlaylist& pl)
{
    int64_t size = 0, duration = 0;
    for (int i = 0; i < pl.Count(); ++i) {
        size += pl.Entry(i)->Numbers.FileSize;
        duration += pl.Entry(i)->Numbers.Duration;
    }
    EXPECT_EQ(pl.TotalSize(), size);
    EXPECT_EQ(pl.TotalDuration(), duration);
}

}  // namespace

TEST(PlaylistScanner, FillsFiveThousandRealFilesWhileTheOwnerReadsAndInserts)
{
    ruvo::test::TempDir dir;
    auto source = std::make_shared<ruvo::test::WavSource>();
    SourceScope scope(source);
    constexpr int kFiles = 5000;
    TRuvoPlaylist pl;
    for (int i = 0; i < kFiles; ++i) {
        const auto file = dir / ("t" + std::to_string(i) + ".wav");
        // Lengths run from 20 to 69 ms and follow from the number in the name, so each result can
        // be checked against its own file wherever the line has moved.
        ruvo::test::WriteWav(file, 20 + i % 50);
        pl.AddEntry(Utf8ToWide(file.string()), nullptr, false);
    }
    pl.AddEntry(u"http://radio.example/live", nullptr, false);
    pl.AddEntry(u"HTTPS://radio.example/live.mp3?id=1", nullptr, false);
    pl.AddEntry(Utf8ToWide((dir / "missing.wav").string()), nullptr, false);
    std::vector<int> progress;
    // The end of the scan is recorded as -1, which must be the last call.
    pl.OnScanProgress = [&](bool scanning, int percent) { progress.push_back(scanning ? percent : -1); };
    pl.StartScan(0, false);
    int inserted = 0;
    int64_t seenLength = 0;
    ASSERT_TRUE(ruvo::test::DrainUntil([&] {
        // The owner keeps reading the document, and lines move under the scan.
        for (int i = 0; i < pl.Count(); i += 97) seenLength += pl.Entry(i)->GetText(slDisplay).size();
        seenLength += pl.TotalDuration() >= 0;
        // Up to 20 lines go in at indexes 0, 3, 6 and so on to 57, shifting the lines below while
        // their results are on the way. A result applied by line number would land on the wrong
        // entry.
        if (inserted < 20) pl.AddEntry(u"/nowhere/inserted.wav", nullptr, false, inserted++ * 3);
        return !pl.Scanning();
    }));
    EXPECT_GT(seenLength, 0);
    // Uses the actual number of inserts, since the scan may end before all 20 are made.
    ASSERT_EQ(pl.Count(), kFiles + 3 + inserted);
    int checked = 0;
    for (int i = 0; i < pl.Count(); ++i) {
        const TRuvoPlaylistEntry& e = *pl.Entry(i);
        const std::string name = std::filesystem::path(WideToUtf8(e.GetText(slFileName))).filename().string();
        // Passes over the inserted lines, the addresses and the missing file, whose last path
        // parts start with other letters.
        if (name[0] != 't') continue;
        const int n = std::stoi(name.substr(1));
        EXPECT_EQ(+e.Numbers.Duration, static_cast<uint32_t>(20 + n % 50)) << name;
        EXPECT_EQ(+e.Numbers.SampleRate, 8000u);
        // Even 20 ms is shown as one second, not as 00:00.
        EXPECT_EQ(e.GetText(slDuration), u"00:01");
        EXPECT_TRUE(e.Available);
        ++checked;
    }
    EXPECT_EQ(checked, kFiles);
    // Addresses cannot be scanned and stay playable, https ones too.
    for (const WideString address : {u"http://radio.example/live", u"HTTPS://radio.example/live.mp3?id=1"}) {
        // Searched by name because the inserts have moved the line.
        const int radio = [&] {
            for (int i = 0; i < pl.Count(); ++i)
                if (pl.Entry(i)->GetText(slFileName) == address) return i;
            return -1;
        }();
        ASSERT_GE(radio, 0);
        EXPECT_TRUE(pl.Entry(radio)->Available);
        EXPECT_EQ(pl.Entry(radio)->GetText(slDuration), u"Radio");
    }
    // The inserts all go in near the top, so the missing file is still the last line.
    EXPECT_FALSE(pl.Entry(pl.Count() - 1)->Available);
    ExpectExactTotals(pl);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), -1);
}

TEST(PlaylistScanner, StopsPromptlyAndReadsNothingAfterwards)
{
    auto source = std::make_shared<ruvo::test::FakeSource>();
    // The delay makes a full scan take long enough for the stop to fall in the middle of it.
    source->delay = std::chrono::milliseconds(1);
    SourceScope scope(source);
    TRuvoPlaylist pl;
    for (int i = 0; i < 5000; ++i) {
        const WideString name = u"/m/" + AsciiToWide(std::to_string(i)) + u".mp3";
        source->durations[name] = 1000 + i;
        pl.AddEntry(name, nullptr, false);
    }
    pl.StartScan(0, false);
    ASSERT_TRUE(ruvo::test::DrainUntil([&] { return source->reads.load() >= 20; }));
    const auto before = std::chrono::steady_clock::now();
    pl.StopScan();
    const auto took = std::chrono::steady_clock::now() - before;
    // The stop may wait for a read in progress but not for the thousands of lines left.
    EXPECT_LT(took, std::chrono::milliseconds(100));
    EXPECT_FALSE(pl.Scanning());
    const int reads = source->reads.load();
    EXPECT_LT(reads, 5000);
    // Results posted before the stop may still be queued; once they are drained the totals must
    // agree with the entries.
    DrainPostedCalls();
    ExpectExactTotals(pl);
    // A later scan picks up where this one left off: scanned lines are skipped.
    int scanned = 0;
    for (int i = 0; i < pl.Count(); ++i) scanned += !pl.Entry(i)->TextEmpty(slDuration);
    EXPECT_GT(scanned, 0);
    source->delay = std::chrono::milliseconds(0);
    pl.StartScan(0, false);
    ASSERT_TRUE(ruvo::test::DrainUntil([&] { return !pl.Scanning(); }));
    // Only lines without a duration text are read again. If 30 reads had filled 28 lines, the
    // second scan would add 5000 - 28 reads, including the two whose results were lost.
    EXPECT_EQ(source->reads.load(), reads + 5000 - scanned);
    ExpectExactTotals(pl);
    // Durations are 1000 + i for i from 0 to 4999: 5,000,000 + 12,497,500 = 17,497,500.
    EXPECT_EQ(pl.TotalDuration(), 5000LL * 1000 + 4999LL * 5000 / 2);
}

TEST(PlaylistScanner, RescanAllReplacesEachEntrysShareOfTheTotals)
{
    auto source = std::make_shared<ruvo::test::FakeSource>();
    SourceScope scope(source);
    TRuvoPlaylist pl;
    for (const char16_t* n : {u"/m/a.mp3", u"/m/b.mp3", u"/m/gone.mp3"}) {
        auto e = std::make_unique<TRuvoPlaylistEntry>();
        e->SetText(slFileName, n);
        // The entries arrive with information, so the totals start at 15000 and 2331, and a scan
        // has old shares to replace. The true passed to StartScan makes it read such lines again.
        e->Numbers.Duration = 5000;
        e->Numbers.FileSize = 777;
        e->Numbers.Rating = 5;
        pl.AddEntry(n, std::move(e), false);
    }
    source->durations[u"/m/a.mp3"] = 1000;
    source->durations[u"/m/b.mp3"] = 2000;
    pl.StartScan(0, true);
    ASSERT_TRUE(ruvo::test::DrainUntil([&] { return !pl.Scanning(); }));
    // 1000 + 2000: the file unknown to the source loses its old 5000 as well.
    EXPECT_EQ(pl.TotalDuration(), 3000);
    EXPECT_EQ(pl.TotalSize(), 30000);
    // The rating is not part of what a scan replaces.
    EXPECT_EQ(+pl.Entry(0)->Numbers.Rating, 5);
    EXPECT_EQ(pl.Entry(0)->GetText(slDisplay), u"Artist - Title /m/a.mp3");
    EXPECT_FALSE(pl.Entry(2)->Available);
    ExpectExactTotals(pl);
}

TEST(PlaylistScanner, ResultsForDeletedLinesAndDeadPlaylistsAreDropped)
{
    auto source = std::make_shared<ruvo::test::FakeSource>();
    SourceScope scope(source);
    for (int i = 0; i < 200; ++i) source->durations[u"/m/" + AsciiToWide(std::to_string(i))] = 10;
    {
        auto pl = std::make_unique<TRuvoPlaylist>();
        for (int i = 0; i < 200; ++i) pl->AddEntry(u"/m/" + AsciiToWide(std::to_string(i)), nullptr, false);
        // The wait below sleeps instead of draining, because draining would deliver the results;
        // they have to stay queued until the playlist is gone.
        pl->StartScan(0, false);
        while (source->reads.load() < 200) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        pl.reset();  // results are still queued
    }
    // More than zero calls ran after the playlist's end, so the case really occurred.
    EXPECT_GT(DrainPostedCalls(), 0);

    TRuvoPlaylist pl;
    for (int i = 0; i < 200; ++i) pl.AddEntry(u"/m/" + AsciiToWide(std::to_string(i)), nullptr, false);
    source->reads = 0;
    pl.StartScan(0, false);
    while (source->reads.load() < 200) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Every even line is deleted, so row i must hold name 2i + 1: row 0 is /m/1 and row 99 is
    // /m/199.
    for (int i = 0; i < 200; i += 2) pl.SetSelected(i, true);
    pl.Delete(0);  // stops the scan; its queued results find only their own entries
    DrainPostedCalls();
    ASSERT_EQ(pl.Count(), 100);
    for (int i = 0; i < pl.Count(); ++i)
        EXPECT_EQ(pl.Entry(i)->GetText(slFileName), u"/m/" + AsciiToWide(std::to_string(2 * i + 1)));
    ExpectExactTotals(pl);
}

TEST(PlaylistScanner, APlainDocumentHandsTheSourceTheNamesMask)
{
    // The engine reads an empty mask as "CD track" and fails a good file.
    struct MaskSource : ITrackSource {
        bool ReadTrackInfo(const WideString&, const WideString& mask, TRuvoPlaylistEntry& entry,
                           bool) override
        {
            // Reads come from the scanning thread, so the list is guarded while it grows; the test
            // looks at it only after the scan has ended.
            std::lock_guard<std::mutex> lock(mutex);
            masks.push_back(mask);
            entry.Numbers.Duration = 1000;
            // Fails on an empty mask as the engine does, which would leave the entry unavailable.
            return !mask.empty();
        }
        bool SourceExists(const WideString&, int) override { return true; }
        int SourceClass(const WideString&) override { return 0; }
        std::mutex mutex;
        std::vector<WideString> masks;
    };
    auto source = std::make_shared<MaskSource>();
    SourceScope scope(source);
    TRuvoPlaylist pl;
    pl.AddEntry(u"/m/a.MP3", nullptr, false);
    pl.AddEntry(u"/m/b.Ogg", nullptr, false);
    pl.StartScan(0, false);
    ASSERT_TRUE(ruvo::test::DrainUntil([&] { return !pl.Scanning(); }));
    // The mask is made from the extension in lower case: "a.MP3" gives "*.mp3;". The two also
    // arrive in line order.
    EXPECT_EQ(source->masks, (std::vector<WideString>{u"*.mp3;", u"*.ogg;"}));
    EXPECT_TRUE(pl.Entry(0)->Available);
    EXPECT_EQ(+pl.Entry(0)->Numbers.Duration, 1000u);
}
