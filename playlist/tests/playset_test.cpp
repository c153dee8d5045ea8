// The set of tab playlists: finding by name, creating, selecting, closing,
// names from paths and refreshing an entry's information.
#include <gtest/gtest.h>

#include "PlaySetRig.h"
#include "ruvo/testsupport.h"

namespace ruvo::test {
namespace {

using PlaySet = PlaySetTest;

// Cyrillic and Ä need Unicode case folding, so an ASCII-only comparison would fail here. Names are
// not trimmed: "Рок " with a trailing space finds nothing. An empty name also gives null rather
// than some first playlist.
TEST_F(PlaySet, FindsNamesIgnoringCaseByUnicodeRules)
{
    TRuvoClassicPLS& rock = set->AddPlaylist(u"Рок");
    TRuvoClassicPLS& jazz = set->AddPlaylist(u"Jazz Ä");
    struct {
        const char16_t* name;
        TRuvoClassicPLS* found;
    } cases[] = {{u"рок", &rock},    {u"РОК", &rock},    {u"jazz ä", &jazz},
                 {u"JAZZ Ä", &jazz}, {u"Рок ", nullptr}, {u"", nullptr}};
    for (const auto& c : cases) EXPECT_EQ(set->FindPlaylist(c.name), c.found) << WideToUtf8(c.name);
}

TEST_F(PlaySet, AnEmptyNameBecomesTheTimeName)
{
    EXPECT_EQ(set->AddPlaylist(u"").Name, u"Pls at 12-00-00");
    set->Hooks.TimeText = nullptr;
    const WideString name = set->AddPlaylist(u"").Name;
    // With the hook cleared the time text varies from run to run, so only its shape is checked:
    // "Pls at " takes 7 characters and hh-mm-ss takes 8, which makes 15 and puts the dashes at
    // indexes 9 and 12.
    ASSERT_EQ(name.size(), 15u);
    EXPECT_EQ(name.substr(0, 7), u"Pls at ");
    EXPECT_EQ(name[9], u'-');
    EXPECT_EQ(name[12], u'-');
}

TEST_F(PlaySet, GetPlaylistFindsOrAddsClearsAndSelects)
{
    TRuvoClassicPLS& a = Make("A", 2);
    TRuvoClassicPLS& d = Make("Default", 3);
    EXPECT_EQ(set->Visible(), &a);
    // The second argument empties a playlist that was found, the third leaves the visible one
    // alone. With false and true the 3 entries stay and A is still shown; the next call swaps both
    // flags and gets the opposite.
    EXPECT_EQ(&set->GetPlaylist(u"default", false, true), &d);
    EXPECT_EQ(d.Count(), 3);
    EXPECT_EQ(set->Visible(), &a);
    EXPECT_EQ(&set->GetPlaylist(u"DEFAULT", true, false), &d);
    EXPECT_EQ(d.Count(), 0);
    EXPECT_EQ(set->Visible(), &d);
    // An unknown name is added even when nothing may be selected. The new playlist must share the
    // set's queue, or entries queued from it would go elsewhere.
    TRuvoClassicPLS& n = set->GetPlaylist(u"New", true, true);
    EXPECT_EQ(set->Count(), 3);
    EXPECT_EQ(n.Queue, &set->Queue());
    EXPECT_EQ(set->Visible(), &d);
}

TEST_F(PlaySet, TheFirstSelectedPlaylistBecomesThePlayingOne)
{
    int addonChanges = 0;
    // The counter is in place before the two adds, so the total of 2 covers the adds and both
    // selections together.
    set->Hooks.AddonEvent = [&](int e) { addonChanges += e == 3; };
    TRuvoClassicPLS& a = set->AddPlaylist(u"A");
    TRuvoClassicPLS& b = set->AddPlaylist(u"B");
    // Adding alone makes nothing the playing one. Selecting does so only while no playlist has
    // that role, which is why B keeps it when A is shown afterwards.
    EXPECT_EQ(set->Playing(), nullptr);
    set->SelectPlaylist(b);
    EXPECT_EQ(set->Playing(), &b);
    set->SelectPlaylist(a);
    EXPECT_EQ(set->Visible(), &a);
    EXPECT_EQ(set->Playing(), &b);
    EXPECT_EQ(addonChanges, 2);
}

TEST_F(PlaySet, ClosingClearsPlayingPreviousAndQueueAndKeepsADefault)
{
    TRuvoClassicPLS& a = Make("A", 2);
    TRuvoClassicPLS& b = Make("B", 2);
    Make("C", 1);
    // Playing from A and then from B leaves A as the previous playlist and B as the playing one,
    // so each close below has a different role to clear.
    set->PlayEntryAt(a, 0, true);
    set->PlayEntryAt(b, 1, true);
    ASSERT_EQ(set->Previous(), &a);
    ASSERT_EQ(set->Playing(), &b);
    // One entry is queued from each playlist, so closing A must take out only its own and bring
    // the count from 2 to 1.
    set->Queue().Enqueue(&a, a.Entry(1));
    set->Queue().Enqueue(&b, b.Entry(0));
    set->SelectPlaylist(b);
    set->ClosePlaylist(a, false);
    EXPECT_EQ(set->Previous(), nullptr);
    EXPECT_EQ(set->Queue().Count(), 1);
    // B is both visible and playing. Closed quietly, it leaves both roles empty, although C could
    // have been shown instead.
    set->ClosePlaylist(b, true);
    EXPECT_EQ(set->Playing(), nullptr);
    EXPECT_FALSE(set->Queue().HasItems());
    EXPECT_EQ(set->Visible(), nullptr);
    // C is now at index 0 and D at 1. Selecting D also makes it the playing one, so the next close
    // has both roles to hand over.
    set->AddPlaylist(u"D");
    set->SelectPlaylist(*set->Playlist(1));
    // The closed visible playlist's neighbour is shown, and as nothing
    // plays any more it becomes the playing one.
    set->ClosePlaylist(*set->Playlist(1), false);
    ASSERT_EQ(set->Count(), 1);
    EXPECT_EQ(set->Visible(), set->Playlist(0));
    EXPECT_EQ(set->Visible()->Name, u"C");
    EXPECT_EQ(set->Playing(), set->Playlist(0));
    // Closing the last playlist without the quiet flag must not leave the set empty: a new
    // "Default" is added and shown.
    set->ClosePlaylist(*set->Playlist(0), false);
    ASSERT_EQ(set->Count(), 1);
    EXPECT_EQ(set->Playlist(0)->Name, u"Default");
    EXPECT_EQ(set->Visible(), set->Playlist(0));
    // Quietly: nothing is recreated or selected.
    set->ClosePlaylist(*set->Playlist(0), true);
    EXPECT_EQ(set->Count(), 0);
    EXPECT_EQ(set->Visible(), nullptr);
}

TEST_F(PlaySet, NamesFromPaths)
{
    struct {
        const char16_t* path;
        bool fromFile;
        const char16_t* name;
    } cases[] = {{u"/music/Jazz/list.m3u", true, u"list"},
                 {u"/music/Jazz/list.m3u", false, u"Jazz"},
                 {u"/music/Jazz/", false, u"Jazz"},
                 {u"/x", false, u"Pls at 12-00-00"},
                 {u"/music/.plc", true, u"Pls at 12-00-00"}};
    // With fromFile the name is the file name without its extension, otherwise the last folder of
    // the path. "/x" has no folder name and ".plc" has nothing before its extension, so both fall
    // back to the time name.
    for (const auto& c : cases)
        EXPECT_EQ(set->PlaylistFileName(c.path, c.fromFile), c.name) << WideToUtf8(c.path) << c.fromFile;
}

TEST_F(PlaySet, RefreshingAnEntryUpdatesItsTotalsAndTheHint)
{
    TempDir dir;
    WriteText(dir / "a.wav", std::string(100, 'x'));
    WriteText(dir / "b.wav", std::string(300, 'x'));
    TRuvoClassicPLS& a = Make("A", 0);
    a.AddEntry(Utf8ToWide((dir / "a.wav").string()), nullptr, false);
    a.AddEntry(Utf8ToWide((dir / "b.wav").string()), nullptr, false);
    std::vector<WideString> hints;
    // The hook sees the entry after it was read: the collected titles are those the track source
    // filled in.
    set->Hooks.TrackHint = [&](const TRuvoPlaylistEntry& e) { hints.push_back(e.GetText(slTitle)); };
    ASSERT_TRUE(set->RefreshEntryInfo(a, 1));
    // Only the second entry was refreshed, so the totals hold its 300 bytes and not 400; an entry
    // added without information counts for nothing yet.
    EXPECT_EQ(a.TotalSize(), 300);
    EXPECT_EQ(a.TotalDuration(), 2000);
    EXPECT_EQ(a.Entry(1)->GetText(slDuration), u"00:02");
    // Again: the totals move by the difference, not by a second share.
    WriteText(dir / "b.wav", std::string(500, 'x'));
    ASSERT_TRUE(set->RefreshEntryInfo(a, 1));
    // 300 + (500 - 300) = 500. Adding the new size whole would give 800, and the duration would
    // double to 4000.
    EXPECT_EQ(a.TotalSize(), 500);
    EXPECT_EQ(a.TotalDuration(), 2000);
    EXPECT_EQ(hints, (std::vector<WideString>{u"Read b.wav", u"Read b.wav"}));
    std::filesystem::remove(dir / "a.wav");
    // A file that has gone and an index past the two entries both end in false.
    EXPECT_FALSE(set->RefreshEntryInfo(a, 0));
    EXPECT_FALSE(set->RefreshEntryInfo(a, 5));
}

TEST_F(PlaySet, ScanHooksReachTheTrackSourceAndOnlyTheVisibleOneUpdatesTheLabels)
{
    TempDir dir;
    WriteText(dir / "a.wav", "abc");
    const WideString name = Utf8ToWide((dir / "a.wav").string());
    TRuvoClassicPLS& a = Make("A", 0);
    TRuvoClassicPLS& b = Make("B", 0);
    TRuvoPlaylistEntry e;
    // The read goes through the playlist's own method but is answered by the set's track source,
    // as the "Read " title shows. This holds for B too, which is not the visible playlist.
    EXPECT_TRUE(b.ReadInfo(name, e, true));
    EXPECT_EQ(e.GetText(slTitle), u"Read a.wav");
    EXPECT_TRUE(b.FileExists(name));
    EXPECT_FALSE(b.FileExists(name + u"x"));
    std::vector<std::string> labels;
    set->Hooks.ScanProgress = [&](TRuvoClassicPLS& p, bool, int percent) {
        labels.push_back(WideToUtf8(p.Name) + std::to_string(percent));
    };
    // A is the visible playlist, so B's 40 percent is dropped and only A's 50 reaches the hook.
    b.ScanProgress(true, 40);
    a.ScanProgress(true, 50);
    EXPECT_EQ(labels, (std::vector<std::string>{"A50"}));
}

}  // namespace
}  // namespace ruvo::test
