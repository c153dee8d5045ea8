/*
 * Checks the playlist document and its play queue through their public calls: adding, scanning,
 * deleting, sorting, moving and clearing lines, and the hooks fired on the way. A typical test
 * fills a playlist with one-letter lines, marks a playing line, runs one operation, then compares
 * the order of the letters, the play indexes and the totals with values worked out by hand. The
 * playlist settings, the track source and the collation locale are shared between tests, so a test
 * that changes one of them puts it back before it ends. Edit modes are passed as bare numbers, and
 * the tables of expected results show what each one does.
 */
#include <gtest/gtest.h>

#include "TestSources.h"
#include "ruvo/testsupport.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Settings.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playlist/Playlist.h"
#include "ruvo/playlist/Queue.h"
#include "ruvo/playlist/Settings.h"

using namespace ruvo;

namespace {

// Lines "a".."e" with durations, sizes and selection given by the test.
struct Doc {
    TRuvoJump2File queue;  // outlives the playlist
    TRuvoPlaylist pl;
    // Each character of names becomes one line: "abc" gives /m/a.mp3, /m/b.mp3 and /m/c.mp3 with
    // 1000, 2000 and 3000 ms and 100, 200 and 300 bytes. The two masks hold one '0' or '1' per
    // line. A mask shorter than names leaves the remaining lines unselected but available.
    Doc(std::u16string names, std::string selected = {}, std::string available = {})
    {
        pl.Queue = &queue;
        for (size_t i = 0; i < names.size(); ++i) {
            auto e = std::make_unique<TRuvoPlaylistEntry>();
            const WideString name = u"/m/" + WideString(1, names[i]) + u".mp3";
            e->SetText(slFileName, name);
            e->SetText(slTitle, WideString(1, names[i]));
            e->Numbers.Duration = static_cast<uint32_t>(1000 * (i + 1));
            e->Numbers.FileSize = 100 * static_cast<int64_t>(i + 1);
            e->Available = available.size() <= i || available[i] == '1';
            pl.AddEntry(name, std::move(e), false);
        }
        // Selection is applied after the lines are in, because AddEntry clears the Selected flag
        // of the entry it is given.
        for (size_t i = 0; i < selected.size(); ++i)
            if (selected[i] == '1') pl.SetSelected(static_cast<int>(i), true);
    }
    std::string Titles() const
    {
        std::string s;
        for (int i = 0; i < pl.Count(); ++i) s += WideToUtf8(pl.Entry(i)->GetText(slTitle));
        return s;
    }
    // Sums the remaining lines afresh, so a test can check the playlist's totals after an edit
    // without working out its own figures.
    void ExpectExactTotals() const
    {
        int64_t size = 0, duration = 0;
        for (int i = 0; i < pl.Count(); ++i) {
            size += pl.Entry(i)->Numbers.FileSize;
            duration += pl.Entry(i)->Numbers.Duration;
        }
        EXPECT_EQ(pl.TotalSize(), size);
        EXPECT_EQ(pl.TotalDuration(), duration);
    }
};

}  // namespace

// The last AddEntry passes position 0 and so pushes the three earlier lines down by one: the song
// ends up at 1, the station at 2 and the ftp address at 3. Both network addresses get "Radio" as
// their duration text, and 61000 ms becomes "01:01". A line without an entry takes its display
// text from the file name, without folder and extension.
TEST(PlaylistDocument, AddEntryFromAFileBuildsTheLineTexts)
{
    TRuvoPlaylist pl;
    auto e = std::make_unique<TRuvoPlaylistEntry>();
    e->SetText(slFileName, u"/m/x.mp3");
    e->SetText(slArtist, u"Art");
    e->SetText(slTitle, u"Song");
    e->Numbers.Duration = 61000;
    e->Numbers.FileSize = 10;
    // Set on purpose: the line must arrive unselected even when the entry it is built from was
    // selected.
    e->Selected = true;
    pl.AddEntry(u"/m/x.mp3", std::move(e), true);
    auto radio = std::make_unique<TRuvoPlaylistEntry>();
    radio->SetText(slTitle, u"Station");
    pl.AddEntry(u"http://radio.example:8000/live", std::move(radio), true);
    pl.AddEntry(u"ftp://host/file.mp3", nullptr, true);
    pl.AddEntry(u"/m/plain name.ogg", nullptr, true, 0);

    ASSERT_EQ(pl.Count(), 4);
    EXPECT_EQ(pl.Entry(0)->GetText(slDisplay), u"plain name");
    EXPECT_TRUE(pl.Entry(0)->Available);
    EXPECT_EQ(pl.Entry(0)->GetText(slDuration), u"");
    EXPECT_EQ(pl.Entry(1)->GetText(slDisplay), u"Art - Song");
    EXPECT_EQ(pl.Entry(1)->GetText(slDuration), u"01:01");
    EXPECT_FALSE(pl.Entry(1)->Selected);
    EXPECT_EQ(pl.Entry(2)->GetText(slDisplay), u"Station");
    EXPECT_EQ(pl.Entry(2)->GetText(slDuration), u"Radio");
    EXPECT_EQ(pl.Entry(3)->GetText(slDuration), u"Radio");
    EXPECT_EQ(pl.LineFolder(1), u"m");
    EXPECT_EQ(pl.TotalDuration(), 61000);
    EXPECT_EQ(pl.TotalSize(), 10);
}

TEST(PlaylistDocument, NameWithTildeThatExistsIsStoredWhole)
{
    ruvo::test::TempDir dir;
    ruvo::test::WriteText(dir / "a~1.mp3", "x");
    TRuvoPlaylist pl;
    const WideString full = Utf8ToWide((dir / "a~1.mp3").string());
    // The path leaves the folder through ".." and enters it again by name, so it means the same
    // file as full but is spelled differently. The stored name must be the plain spelling.
    const WideString withDots = Utf8ToWide((dir / "." / ".." / dir.path().filename() / "a~1.mp3").string());
    pl.AddEntry(withDots, nullptr, false);
    // No such file exists, so the name has to stay exactly as given.
    pl.AddEntry(u"missing~1.mp3", nullptr, false);
    EXPECT_EQ(pl.Entry(0)->GetText(slFileName), full);
    EXPECT_EQ(pl.Entry(1)->GetText(slFileName), u"missing~1.mp3");
}

// A scan starts only when the caller's flag and the AutoScan setting are both on; the rows take
// one of them away at a time.
TEST(PlaylistDocument, AddListScansOnlyWithItsFlagAndAutoScan)
{
    auto source = std::make_shared<ruvo::test::FakeSource>();
    source->durations[u"/m/a.mp3"] = 1000;
    SetTrackSource(source);
    struct Row {
        bool flag, autoScan, scans;
    } rows[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    for (const Row& r : rows) {
        PlaylistSettings().AutoScan = r.autoScan;
        TRuvoPlaylist pl;
        TPlaylistItems items;
        items.push_back({u"/m/a.mp3", nullptr});
        pl.AddList(items, -1, r.flag);
        EXPECT_EQ(pl.Scanning(), r.scans);
        if (r.scans) {
            // The scan finishes later than AddList returns, so the test waits for it before
            // reading the duration. The fake source reports 1000 ms for this file.
            EXPECT_TRUE(ruvo::test::DrainUntil([&] { return !pl.Scanning(); }));
            // The unary plus hands the macro a copy of the number instead of a reference to the
            // field.
            EXPECT_EQ(+pl.Entry(0)->Numbers.Duration, 1000u);
        }
    }
    PlaylistSettings().AutoScan = true;
    SetTrackSource(nullptr);
}

// Three lines prove several things at once: b.MP3 matches in spite of its capitals, d.ogg is found
// in the subfolder, c.txt is left out, and the empty mask after the last semicolon adds nothing.
TEST(PlaylistDocument, AddFolderAddsMatchingFilesSorted)
{
    ruvo::test::TempDir dir;
    for (const char* n : {"b.MP3", "a.mp3", "c.txt"}) ruvo::test::WriteText(dir / n, "x");
    std::filesystem::create_directory(dir / "sub");
    ruvo::test::WriteText(dir / "sub" / "d.ogg", "x");
    TRuvoPlaylist pl;
    pl.AddFolder(Utf8ToWide(dir.path().string()), u"*.mp3;*.ogg;", false, -1, true);
    ASSERT_EQ(pl.Count(), 3);
    EXPECT_EQ(WideExtractFileName(pl.Entry(0)->GetText(slFileName)), u"a.mp3");
}

// Mode 0 removes the selected lines, 1 the unselected ones, 2 removes everything and 4 the
// unavailable lines. In the first row b and c go from above the playing d, so its index drops from
// 3 to 1. When the playing line itself goes, the play index becomes -1, while the saved index
// steps back to 2, so that the line after it is e, the one that followed d.
TEST(PlaylistDelete, EachModeWithPlayIndexBookkeeping)
{
    struct Row {
        int mode;
        std::string selected, available;
        int play;
        std::string left;
        int playAfter, savedAfter;
    } rows[] = {
        {0, "01100", "", 3, "ade", 1, 1},    // selected go; the playing line moves up
        {0, "00010", "", 3, "abce", -1, 2},  // the playing line itself: saved goes to the line before
        {1, "01100", "", 1, "bc", 0, 0},    {2, "", "", 2, "", -1, -1}, {4, "", "10101", 4, "ace", 2, 2},
    };
    for (const Row& r : rows) {
        Doc d(u"abcde", r.selected, r.available);
        d.pl.SetPlayIndex(r.play);
        d.pl.SetSavedPlayIndex(r.play);
        d.pl.Delete(r.mode);
        EXPECT_EQ(d.Titles(), r.left) << "mode " << r.mode;
        EXPECT_EQ(d.pl.PlayIndex(), r.playAfter) << "mode " << r.mode;
        EXPECT_EQ(d.pl.SavedPlayIndex(), r.savedAfter) << "mode " << r.mode;
        d.ExpectExactTotals();
    }
}

TEST(PlaylistDelete, MissingFilesAndExactDuplicates)
{
    auto source = std::make_shared<ruvo::test::FakeSource>();
    source->durations[u"/m/a.mp3"] = 1;
    source->durations[u"/m/c.mp3"] = 1;
    SetTrackSource(source);
    Doc d(u"abc");
    // Mode 3 drops the lines whose file the track source does not have. The fake source has a and
    // c, so b goes.
    d.pl.Delete(3);
    EXPECT_EQ(d.Titles(), "ac");
    SetTrackSource(nullptr);

    // Same name in another case is another file on Linux.
    TRuvoPlaylist pl;
    for (const char16_t* n : {u"/m/A.mp3", u"/m/a.mp3", u"/m/A.mp3", u"/m/b.mp3", u"/m/a.mp3"})
        pl.AddEntry(n, nullptr, false);
    // Mode 5 keeps the first line of each file name and removes later repeats: of A, a, A, b, a
    // the first, second and fourth remain, in their old order.
    pl.Delete(5);
    ASSERT_EQ(pl.Count(), 3);
    EXPECT_EQ(pl.Entry(0)->GetText(slFileName), u"/m/A.mp3");
    EXPECT_EQ(pl.Entry(1)->GetText(slFileName), u"/m/a.mp3");
    EXPECT_EQ(pl.Entry(2)->GetText(slFileName), u"/m/b.mp3");
}

// Mode 6 recycles the files of the selected lines after a question. The question lists the first
// three names and the last one under its own number, with "..." standing for the names between,
// here 4 and 5.
TEST(PlaylistDelete, RecycleAsksWithTheFirstThreeAndTheLastName)
{
    Doc d(u"abcdef", "111111");
    d.pl.SetPlayIndex(4);
    d.pl.SetSavedPlayIndex(4);
    WideString asked, caption;
    std::vector<WideString> recycled;
    std::vector<int> actions;
    std::vector<int> deleteKinds;
    // Action 1 with id 4 supplies the question and action 0 the caption. Other requests get an
    // empty text, so a wrong id would show up in the expected string.
    d.pl.OnAction = [&](int action, int id) -> WideString {
        actions.push_back(action);
        return action == 0 ? u"Caption" : action == 1 && id == 4 ? u"Delete these files?" : u"";
    };
    d.pl.OnConfirm = [&](const WideString& text, const WideString& cap) {
        asked = text;
        caption = cap;
        return true;
    };
    d.pl.OnRecycle = [&](const WideString& f) { recycled.push_back(f); };
    d.pl.OnDelete = [&](int, TRuvoDeletionType kind) { deleteKinds.push_back(kind); };
    d.pl.Delete(6);
    EXPECT_EQ(WideToUtf8(asked),
              "Delete these files?\r\n\r\n1. [a.mp3]\r\n2. [b.mp3]\r\n3. [c.mp3]\r\n...\r\n6. [f.mp3]");
    EXPECT_EQ(caption, u"Caption");
    EXPECT_EQ(d.pl.Count(), 0);
    ASSERT_EQ(recycled.size(), 6u);
    EXPECT_EQ(recycled.front(), u"/m/a.mp3");
    // The exact list also fixes the order: the question text is fetched before the caption, and
    // actions 2 and 3 follow.
    EXPECT_EQ(actions, (std::vector<int>{1, 0, 2, 3}));
    // Only the first and last notifications are fixed; the number of progress reports between them
    // is left open.
    ASSERT_GE(deleteKinds.size(), 2u);
    EXPECT_EQ(deleteKinds.front(), adtStart);
    EXPECT_EQ(deleteKinds.back(), adtEnd);
    EXPECT_EQ(d.pl.PlayIndex(), -1);

    // Four files: no "...", the fourth is the last line.
    Doc four(u"abcd", "1111");
    // This playlist has no OnAction hook, so the question is empty and the text begins with the
    // blank line before the names.
    four.pl.OnConfirm = [&](const WideString& text, const WideString&) {
        asked = text;
        return true;
    };
    four.pl.Delete(6);
    EXPECT_EQ(WideToUtf8(asked), "\r\n\r\n1. [a.mp3]\r\n2. [b.mp3]\r\n3. [c.mp3]\r\n4. [d.mp3]");
}

TEST(PlaylistDelete, CancelOfRecycleLeavesEverythingAndRestoresTheSavedIndex)
{
    // The masks are chosen so that both modes aim at a and b: mode 6 because they are selected,
    // mode 7 because they are unavailable. Deleting them would move the playing line from 2 to 0,
    // so an index still at 2 shows that the cancel came through.
    for (int mode : {6, 7}) {
        Doc d(u"abcd", "1100", "0011");
        d.pl.SetPlayIndex(2);
        d.pl.SetSavedPlayIndex(2);
        bool recycled = false;
        d.pl.OnConfirm = [](const WideString&, const WideString&) { return false; };
        d.pl.OnRecycle = [&](const WideString&) { recycled = true; };
        d.pl.Delete(mode);
        EXPECT_EQ(d.Titles(), "abcd");
        EXPECT_FALSE(recycled);
        EXPECT_EQ(d.pl.SavedPlayIndex(), 2);
        EXPECT_EQ(d.pl.PlayIndex(), 2);
    }
    // Without a window and without a confirmation hook nothing is deleted.
    Doc quiet(u"ab", "11");
    quiet.pl.Delete(6);
    EXPECT_EQ(quiet.Titles(), "ab");
    // Without the setting, no question is asked.
    PlaylistSettings().QueryAtFileDelete = false;
    Doc noAsk(u"abcd", "", "0101");
    noAsk.pl.SetPlayIndex(3);
    noAsk.pl.SetSavedPlayIndex(3);
    noAsk.pl.Delete(7);
    PlaylistSettings().QueryAtFileDelete = true;
    EXPECT_EQ(noAsk.Titles(), "bd");
    EXPECT_EQ(noAsk.pl.PlayIndex(), 1);
}

// The letters name the lines in their original order. Title (0), file name (1), artist (3) and the
// "%a" pattern (7) ignore case. Mode 4 reverses the list, and mode 6 puts the highest rating first
// and keeps c before d, which tie at 3. Mode 2 expects the 100-minute line first, although
// ordering by milliseconds would give bcda.
TEST(PlaylistSort, EachModeKeepsThePlayingEntry)
{
    struct Row {
        int mode;
        std::string expected;
    } rows[] = {{0, "bcad"}, {1, "dbac"}, {2, "abcd"}, {3, "cadb"}, {4, "dcba"}, {6, "cdba"}, {7, "cadb"}};
    for (const Row& r : rows) {
        TRuvoPlaylist pl;
        struct In {
            const char16_t *file, *title, *artist;
            uint32_t ms;
            uint8_t rating;
        } in[] = {{u"/m/c.mp3", u"C", u"b", 100 * 60000, 1},
                  {u"/m/b.mp3", u"a", u"z", 99 * 60000, 2},
                  {u"/m/d.mp3", u"B", u"A", 99 * 60000 + 1000, 3},
                  {u"/m/a.mp3", u"d", u"Y", 99 * 60000 + 2000, 3}};
        const char* titleLetter = "abcd";  // the lines' identity in the expectation
        for (int i = 0; i < 4; ++i) {
            auto e = std::make_unique<TRuvoPlaylistEntry>();
            e->SetText(slFileName, in[i].file);
            e->SetText(slTitle, in[i].title);
            e->SetText(slArtist, in[i].artist);
            e->Numbers.Duration = in[i].ms;
            e->Numbers.Rating = in[i].rating;
            e->SetText(slYear, AsciiToWide(std::string(1, titleLetter[i])));
            pl.AddEntry(in[i].file, std::move(e), false);
        }
        // The pointer identifies the playing entry across the sort, since sorting rearranges the
        // entries without recreating them.
        TRuvoPlaylistEntry* playing = pl.Entry(1);
        pl.SetPlayIndex(1);
        pl.Sort(r.mode, u"%a");
        std::string order;
        for (int i = 0; i < pl.Count(); ++i) order += WideToUtf8(pl.Entry(i)->GetText(slYear));
        EXPECT_EQ(order, r.expected) << "mode " << r.mode;
        EXPECT_EQ(pl.Entry(pl.PlayIndex()), playing);
        // Only the play index was set above; after a sort the saved index must agree with it.
        EXPECT_EQ(pl.SavedPlayIndex(), pl.PlayIndex());
    }
}

TEST(PlaylistSort, TitlesInTheOrderOfTheUsersLanguage)
{
    ASSERT_TRUE(SetCollationLocale("en_US.UTF-8"));
    TRuvoPlaylist pl;
    for (const char16_t* title :
         {u"Zoe", u"\u00c4rger", u"apple", u"\u00e9clair", u"Apple", u"eclair", u"Bach"}) {
        auto e = std::make_unique<TRuvoPlaylistEntry>();
        e->SetText(slFileName, u"/m/x.mp3");
        e->SetText(slTitle, title);
        pl.AddEntry(u"/m/x.mp3", std::move(e), false);
    }
    pl.Sort(0, u"");
    std::vector<WideString> order;
    for (int i = 0; i < pl.Count(); ++i) order.push_back(pl.Entry(i)->GetText(slTitle));
    // Case is ignored and equal titles keep their order.
    EXPECT_EQ(order, (std::vector<WideString>{u"apple", u"Apple", u"\u00c4rger", u"Bach", u"eclair",
                                              u"\u00e9clair", u"Zoe"}));
    ASSERT_TRUE(SetCollationLocale(""));
}

TEST(PlaylistSort, ShuffleIsAPermutation)
{
    Doc d(u"abcdefghij");
    d.pl.SetPlayIndex(3);
    TRuvoPlaylistEntry* playing = d.pl.Entry(3);
    // Mode 5 is random, so the test only checks that no line is lost or doubled and that the play
    // index follows its entry. An unchanged order would be a valid result.
    d.pl.Sort(5);
    std::string t = d.Titles();
    std::sort(t.begin(), t.end());
    EXPECT_EQ(t, "abcdefghij");
    EXPECT_EQ(d.pl.Entry(d.pl.PlayIndex()), playing);
}

TEST(PlaylistSort, UserPatternsParseAndSettingsComeFromTheConfiguration)
{
    TRuvoSettings config;
    // Patterns are separated by "|", each with its name in angle brackets before the format. "bad"
    // has no name and is dropped, as is the empty piece after the last separator, which leaves One
    // and Two.
    config.FmtStrings.SortPatterns = u"<One> %N|bad|<Two> %a|";
    config.PlsSettings.AutoScan = false;
    ApplyPlaylistSettings(config);
    const auto mine = ParseSortPatterns(PlaylistSettings().SortPatterns);
    ASSERT_EQ(mine.size(), 2u);
    EXPECT_EQ(mine[1].first, u"Two");
    EXPECT_FALSE(PlaylistSettings().AutoScan);
    // A default configuration restores the built-in patterns checked below, and also keeps the
    // changed settings from reaching later tests.
    ApplyPlaylistSettings(TRuvoSettings{});
    const auto p = ParseSortPatterns(PlaylistSettings().SortPatterns);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].first, u"Artist - Title");
    EXPECT_EQ(p[0].second, u"%a - %N");
    EXPECT_EQ(p[1].second, u"%Dc");
}

// The target is the line, counted before the move, in front of which the selection lands: with d
// and e selected and target 1 the result is a, d, e, b, c. A target past the end, such as 10,
// appends. With nothing selected the order stays as it was.
TEST(PlaylistMove, SelectionMovesToTheTargetAndStaysSelected)
{
    struct Row {
        std::string selected;
        int target;
        std::string expected;
    } rows[] = {{"01010", 0, "bdace"}, {"11000", 10, "cdeab"}, {"00011", 1, "adebc"}, {"00000", 2, "abcde"}};
    for (const Row& r : rows) {
        Doc d(u"abcde", r.selected);
        d.pl.SetPlayIndex(2);
        TRuvoPlaylistEntry* playing = d.pl.Entry(2);
        d.pl.MoveSelection(r.target);
        EXPECT_EQ(d.Titles(), r.expected);
        EXPECT_EQ(d.pl.Entry(d.pl.PlayIndex()), playing);
        for (int i = 0; i < d.pl.Count(); ++i) {
            const char title = WideToUtf8(d.pl.Entry(i)->GetText(slTitle))[0];
            // The title leads back to the original position, so 'd' looks up character 3 of the
            // mask wherever the line is now.
            EXPECT_EQ(d.pl.Entry(i)->Selected, r.selected[title - 'a'] == '1');
        }
    }
}

// The slow way reports progress as a percentage after each line, so four lines give 25, 50, 75 and
// 100; the fast way reports none. Both must also take the queued line b out of the queue.
TEST(PlaylistClear, ProgressAndTotals)
{
    for (bool fast : {false, true}) {
        Doc d(u"abcd");
        std::vector<int> progress;
        d.pl.OnDelete = [&](int p, TRuvoDeletionType kind) {
            if (kind == adtProgress) progress.push_back(p);
        };
        d.queue.Enqueue(&d.pl, d.pl.Entry(1));
        d.pl.Clear(fast);
        EXPECT_EQ(d.pl.Count(), 0);
        EXPECT_EQ(d.pl.TotalSize(), 0);
        EXPECT_EQ(d.pl.TotalDuration(), 0);
        EXPECT_FALSE(d.queue.HasItems());
        EXPECT_EQ(progress, fast ? std::vector<int>{} : (std::vector<int>{25, 50, 75, 100}));
    }
}

TEST(PlaylistClear, PlayIndexesStartAfresh)
{
    for (bool fast : {false, true}) {
        Doc d(u"abcde");
        d.pl.SetPlayIndex(3);
        d.pl.SetSavedPlayIndex(3);
        d.pl.Clear(fast);
        // New lines are added before the indexes are read, so this also shows that filling a
        // cleared playlist does not set them.
        for (const char16_t* name : {u"/m/x.mp3", u"/m/y.mp3"}) d.pl.AddEntry(name, nullptr, false);
        EXPECT_EQ(d.pl.PlayIndex(), -1) << fast;
        EXPECT_EQ(d.pl.SavedPlayIndex(), -1) << fast;  // so play starts at the first entry
    }
}

TEST(PlaylistDelete, OneLineKeepsThePlayIndexOnItsEntry)
{
    Doc d(u"abcde");
    d.pl.SetPlayIndex(3);
    d.pl.SetSavedPlayIndex(3);
    // Removing b moves d, the playing entry, from 3 to 2. Four lines are left, which puts index 4
    // below outside the list.
    d.pl.DeleteLine(1);
    EXPECT_EQ(d.pl.PlayIndex(), 2);
    EXPECT_EQ(d.pl.Entry(d.pl.PlayIndex())->GetText(slTitle), u"d");
    EXPECT_EQ(d.pl.SavedPlayIndex(), 2);
    d.pl.DeleteLine(4);  // outside: nothing
    d.pl.DeleteLine(3);  // below: nothing moves
    EXPECT_EQ(d.pl.PlayIndex(), 2);
    d.pl.DeleteLine(2);  // the playing entry itself
    EXPECT_EQ(d.pl.PlayIndex(), -1);
    EXPECT_EQ(d.pl.SavedPlayIndex(), 1);  // "next" goes on after it
    EXPECT_EQ(d.Titles(), "ac");
}

// Two playlists share one queue here. The queue order is c, x, a, and IndexOf counts across both
// playlists, so a is at 2. An entry that is not queued gives -1, and a position past the end gives
// a null item.
TEST(PlayQueue, Operations)
{
    Doc d(u"abc");
    Doc other(u"xy");
    int changes = 0;
    d.queue.OnChange = [&] { ++changes; };
    // other is declared after d and is therefore destroyed first, while the queue it now points to
    // still exists.
    other.pl.Queue = &d.queue;
    EXPECT_FALSE(d.queue.HasItems());
    EXPECT_EQ(d.queue.First(), nullptr);
    d.queue.Enqueue(&d.pl, d.pl.Entry(2));
    d.queue.Enqueue(&other.pl, other.pl.Entry(0));
    d.queue.Enqueue(&d.pl, d.pl.Entry(0));
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(d.queue.First()->Entry, d.pl.Entry(2));
    EXPECT_EQ(d.queue.IndexOf(&d.pl, d.pl.Entry(0)), 2);
    EXPECT_EQ(d.queue.IndexOf(&d.pl, d.pl.Entry(1)), -1);
    EXPECT_EQ(d.queue.Item(3), nullptr);
    // Takes out only x, the entry of the other playlist; c and a keep their order.
    d.queue.RemovePlaylist(&other.pl);
    EXPECT_EQ(d.queue.Count(), 2);
    d.queue.Remove(d.queue.First());
    EXPECT_EQ(d.queue.First()->Entry, d.pl.Entry(0));
    d.queue.RemoveAt(0);
    EXPECT_FALSE(d.queue.HasItems());
    for (int i = 0; i < 3; ++i) d.queue.Enqueue(&d.pl, d.pl.Entry(i));
    d.queue.ClearQueue();
    EXPECT_EQ(d.queue.Count(), 0);
}

TEST(PlayQueue, DeletedLinesLeaveTheQueue)
{
    Doc d(u"abc", "010");
    d.queue.Enqueue(&d.pl, d.pl.Entry(1));
    d.queue.Enqueue(&d.pl, d.pl.Entry(2));
    // Removes b from the playlist and from the queue. The entry c stays queued although its line
    // moves from 2 to 1, because the queue holds entries and not line numbers.
    d.pl.Delete(0);
    ASSERT_EQ(d.queue.Count(), 1);
    EXPECT_EQ(d.queue.First()->Entry, d.pl.Entry(1));
    d.pl.DeleteLine(1);
    EXPECT_FALSE(d.queue.HasItems());
    {
        // The inner block ends the playlist's life while one of its entries is queued; its
        // destructor must remove that entry, or the queue would keep a dangling pointer.
        TRuvoPlaylist gone;
        gone.Queue = &d.queue;
        gone.AddEntry(u"/m/z.mp3", nullptr, false);
        d.queue.Enqueue(&gone, gone.Entry(0));
    }
    EXPECT_FALSE(d.queue.HasItems());
}

// A single AddEntry reports Inserted, while a list of three reports one Reset instead of three
// insertions. A listener must therefore reread the whole playlist on Reset.
TEST(PlaylistDocument, ChangeNotificationsWaitDuringBulkAdds)
{
    TRuvoPlaylist pl;
    std::vector<TPlaylistChange> changes;
    pl.OnChange = [&](TPlaylistChange c, int) { changes.push_back(c); };
    pl.AddEntry(u"/m/a.mp3", nullptr, false);
    TPlaylistItems items;
    for (int i = 0; i < 3; ++i) items.push_back({u"/m/b.mp3", nullptr});
    pl.AddList(items, 0, false);
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.front(), TPlaylistChange::Inserted);
    ASSERT_EQ(changes.size(), 2u);  // one reset for the whole bulk
    EXPECT_EQ(changes.back(), TPlaylistChange::Reset);
    EXPECT_EQ(pl.Count(), 4);
}

TEST(PlaylistDocument, BusyRefusesASecondOperation)
{
    Doc d(u"abc", "111");
    bool nestedRan = false;
    // The hook runs in the middle of Delete(6). Were the nested calls carried out, Sort(4) would
    // give cba and Delete(2) would empty the list. The check is made inside the hook, and
    // returning false makes the outer deletion stop as well.
    d.pl.OnConfirm = [&](const WideString&, const WideString&) {
        d.pl.Sort(4);
        d.pl.Delete(2);
        nestedRan = d.pl.Count() != 3 || d.Titles() != "abc";
        return false;
    };
    d.pl.Delete(6);
    EXPECT_FALSE(nestedRan);
    EXPECT_EQ(d.Titles(), "abc");
}

TEST(PlaylistDocument, SelectionInfoAndEntryUpdates)
{
    Doc d(u"abc", "101");
    const TPlaylistItems selected = d.pl.SelectedEntries();
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_EQ(selected[1].FileName, u"/m/c.mp3");
    // SelectedEntries returns copies: a different object with the same texts, so a caller may keep
    // it when the line is later deleted.
    EXPECT_NE(selected[1].Entry.get(), d.pl.Entry(2));
    EXPECT_EQ(selected[1].Entry->GetText(slTitle), u"c");
    std::pair<WideString, int> shown;
    d.pl.OnShowInfo = [&](const WideString& f, int line) { shown = {f, line}; };
    d.pl.ShowInfo(1);
    EXPECT_EQ(shown, (std::pair<WideString, int>{u"/m/b.mp3", 1}));
    d.pl.ShowInfo(7);
    EXPECT_EQ(shown.second, 1);
    TRuvoPlaylistEntry info;
    info.SetText(slFileName, u"/m/b.mp3");
    info.SetText(slTitle, u"New");
    info.Numbers.Duration = 90000;
    info.Numbers.FileSize = 5;
    // UpdateEntry has to rebuild the display and duration texts and correct the totals by the
    // difference: the size goes from 600 to 405 and the duration from 6000 to 94000 ms.
    d.pl.UpdateEntry(1, info);
    EXPECT_EQ(d.pl.Entry(1)->GetText(slDisplay), u"New");
    EXPECT_EQ(d.pl.Entry(1)->GetText(slDuration), u"01:30");
    d.ExpectExactTotals();
}
