// Paths dropped on a playlist: where they go, what each kind of path adds,
// links and chains of links, and what happens afterwards.
#include <gtest/gtest.h>

#include <filesystem>

#include "PlaySetRig.h"
#include "ruvo/testsupport.h"

namespace ruvo::test {
namespace {

class Drops : public PlaySetTest {
protected:
    WideString P(const std::string& name) const { return Utf8ToWide((dir / name).string()); }
    // File names without their folders, in playlist order, so expected lists do not depend on the
    // temporary path.
    static std::vector<std::string> Names(const TRuvoPlaylist& pls)
    {
        std::vector<std::string> names;
        for (int i = 0; i < pls.Count(); ++i)
            names.push_back(std::filesystem::path(WideToUtf8(pls.Entry(i)->GetText(slFileName))).filename());
        return names;
    }
    TempDir dir;
};

// One row of the table below. askAnswer matters only when ask is set, and order is the whole
// playlist expected after the drop.
struct PlaceCase {
    bool ask;
    int askAnswer;
    int action;
    int dropLine;
    std::vector<std::string> order;
    // Found by GoogleTest through the argument type; it makes a failing row readable in the
    // output.
    friend void PrintTo(const PlaceCase& c, std::ostream* os)
    {
        *os << (c.ask ? "ask " : "") << c.askAnswer << " action " << c.action << " line " << c.dropLine;
    }
};

class DropPlace : public Drops, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(DropPlace, InsertsWhereTheSettingOrTheDialogSays)
{
    const PlaceCase& c = GetParam();
    TRuvoClassicPLS& a = Make("A", 3);
    // A selection made beforehand lets the test see whether the drop clears it.
    a.SetSelected(0, true);
    set->Settings.DropAsk = c.ask;
    set->Settings.DropAction = c.action;
    set->Hooks.AskDropPlace = [&] { return c.askAnswer; };
    set->PlayEntryAt(a, 1, true);
    // These files do not exist. The rig's ClassSource calls every path playable that is no folder
    // and has no special extension, so they go in all the same.
    set->DropPaths(a, {P("p.wav"), P("q.wav")}, false, c.dropLine);
    EXPECT_EQ(Names(a), c.order);
    // The playing entry is still the playing one at its new line.
    const auto at = std::find(c.order.begin(), c.order.end(), "A1") - c.order.begin();
    EXPECT_EQ(a.PlayIndex(), at);
    // The selection is cleared when the paths go in.
    const bool dropped = c.order.size() > 3;
    for (int i = 0; i < a.Count(); ++i) {
        // When the dialog is cancelled nothing goes in, and the selection of the first entry has
        // to survive.
        EXPECT_EQ(a.Entry(i)->Selected, !dropped && i == 0) << i;
    }
}

// Action 0 inserts at the drop line, or at the end when that is -1; 1 appends and 2 puts the paths
// first. With ask set, the answer takes the place of the action: the fifth row has action 1 but
// answer 2, so its paths come first. An answer of -1 cancels the drop.
INSTANTIATE_TEST_SUITE_P(Table, DropPlace,
                         ::testing::Values(PlaceCase{false, 0, 0, 1, {"A0", "p.wav", "q.wav", "A1", "A2"}},
                                           PlaceCase{false, 0, 0, -1, {"A0", "A1", "A2", "p.wav", "q.wav"}},
                                           PlaceCase{false, 0, 1, 1, {"A0", "A1", "A2", "p.wav", "q.wav"}},
                                           PlaceCase{false, 0, 2, 1, {"p.wav", "q.wav", "A0", "A1", "A2"}},
                                           PlaceCase{true, 2, 1, 1, {"p.wav", "q.wav", "A0", "A1", "A2"}},
                                           PlaceCase{true, 0, 1, 2, {"A0", "A1", "p.wav", "q.wav", "A2"}},
                                           PlaceCase{true, -1, 1, 2, {"A0", "A1", "A2"}}));

TEST_F(Drops, WithCtrlTheDefaultPlaylistIsEmptiedAndReceivesThePaths)
{
    TRuvoClassicPLS& a = Make("A", 2);
    TRuvoClassicPLS& d = Make("Default", 2);
    std::vector<std::string> reselected;
    set->Hooks.ReselectTab = [&](TRuvoClassicPLS& p) { reselected.push_back(WideToUtf8(p.Name)); };
    // The third argument stands for the Ctrl key. The paths then go to the default playlist
    // although A is the target, and the drop line in A has no effect.
    set->DropPaths(a, {P("x.wav")}, true, 0);
    EXPECT_EQ(Names(d), (std::vector<std::string>{"x.wav"}));
    EXPECT_EQ(Names(a), (std::vector<std::string>{"A0", "A1"}));
    // The tab of the playlist that was dropped on is asked for again, not that of the playlist
    // that received the paths.
    EXPECT_EQ(reselected, (std::vector<std::string>{"A"}));
    // Without one, "default" is made.
    set->ClosePlaylist(d, false);
    set->DropPaths(a, {P("y.wav")}, true, 0);
    ASSERT_NE(set->FindPlaylist(u"default"), nullptr);
    // Looked up by name again, because the reference d went with the closed playlist.
    EXPECT_EQ(Names(*set->FindPlaylist(u"default")), (std::vector<std::string>{"y.wav"}));
}

TEST_F(Drops, EachSourceClassAddsWhatItNames)
{
    std::filesystem::create_directories(dir / "folder" / "deep");
    WriteText(dir / "folder" / "b.wav", "x");
    WriteText(dir / "folder" / "deep" / "c.mp3", "x");
    WriteText(dir / "folder" / "notes.txt", "x");
    WriteText(dir / "list.m3u",
              "#EXTM3U\n" + (dir / "m1.wav").string() + "\n" + (dir / "m2.wav").string() + "\n");
    TRuvoClassicPLS& a = Make("A", 0);
    // A folder adds its playable files and those of its subfolders, leaving out notes.txt, which
    // the engine's mask does not cover. A playlist file adds its entries, and class 5 adds
    // nothing.
    set->DropPaths(a, {P("one.wav"), P("folder"), P("list.m3u"), P("ignored.skip"), P("two.wav")}, false, -1);
    EXPECT_EQ(Names(a),
              (std::vector<std::string>{"one.wav", "b.wav", "c.mp3", "m1.wav", "m2.wav", "two.wav"}));
}

TEST_F(Drops, LinksAreFollowedButAChainEndsAfterABoundedDepth)
{
    namespace fs = std::filesystem;
    WriteText(dir / "song.wav", "x");
    fs::create_symlink(dir / "song.wav", dir / "inner.lnk");
    fs::create_symlink("inner.lnk", dir / "outer.lnk");  // relative, beside it
    // Two links that point at each other have no end, so the depth limit or a failed lookup has to
    // stop them.
    fs::create_symlink(dir / "loop2.lnk", dir / "loop1.lnk");
    fs::create_symlink(dir / "loop1.lnk", dir / "loop2.lnk");
    WriteText(dir / "m.desktop", "[Desktop Entry]\nType=Link\nURL=" + (dir / "song.wav").string() + "\n");
    // a chain longer than the bound: l0 -> l1 -> ... -> song.wav
    const int chain = TRuvoPlaylistSet::kMaxLinkDepth + 1;
    // Makes one link more than the limit, the last one pointing at the song. With a limit of 3
    // this would be l0 to l3: four links to follow from l0, three from l1.
    for (int i = 0; i < chain; ++i)
        fs::create_symlink(i + 1 < chain ? dir / ("l" + std::to_string(i + 1) + ".lnk") : dir / "song.wav",
                           dir / ("l" + std::to_string(i) + ".lnk"));
    // Stands in for the real reader of desktop files: returns what lies between "URL=" (4
    // characters) and the end of the line, or an empty string if there is no such key.
    set->Hooks.DesktopLinkTarget = [](std::string_view text) {
        const size_t at = text.find("URL=");
        const size_t end = text.find('\n', at);
        return at == std::string_view::npos ? std::string() : std::string(text.substr(at + 4, end - at - 4));
    };
    TRuvoClassicPLS& a = Make("A", 0);
    set->DropPaths(a, {P("outer.lnk"), P("loop1.lnk"), P("m.desktop"), P("l1.lnk"), P("l0.lnk")}, false, -1);
    // l1 is within the bound, l0 one link too far.
    EXPECT_EQ(Names(a), (std::vector<std::string>{"song.wav", "song.wav", "song.wav"}));
    // The full path shows that the relative target of outer.lnk was resolved beside the link and
    // not against the working directory.
    EXPECT_EQ(a.Entry(0)->GetText(slFileName), P("song.wav"));
    // Without the hook a link file is not read.
    set->Hooks.DesktopLinkTarget = nullptr;
    set->DropPaths(a, {P("m.desktop")}, false, -1);
    // Still three, as a link whose target cannot be learned adds nothing.
    EXPECT_EQ(a.Count(), 3);
}

TEST_F(Drops, AddAndPlayStartsTheFirstDroppedAndTheScanBeginsThere)
{
    TRuvoClassicPLS& a = Make("A", 2);
    // Puts the paths in front of the two old entries, so the first dropped one plays at index 0.
    set->Settings.DropAction = 2;
    set->Settings.Add_n_play2 = true;
    // The rig turns scanning off; this test needs it to see the drop start a scan.
    set->Settings.AutoScan = true;
    set->DropPaths(a, {P("p.wav"), P("q.wav")}, false, -1);
    EXPECT_EQ(engine.LastOpened(), WideToUtf8(P("p.wav")));
    EXPECT_EQ(a.PlayIndex(), 0);
    EXPECT_TRUE(a.Scanning());
    // Ends the background scan before the second half, which checks the list and its indexes.
    a.StopScan();

    // A drop that adds nothing moves nothing.
    a.SetSavedPlayIndex(1);
    // The saved index was set to 1, unlike the play index 0, so a drop that wrongly reset either
    // one would show.
    set->DropPaths(a, {P("nothing.skip")}, false, -1);
    EXPECT_EQ(a.Count(), 4);
    EXPECT_EQ(a.SavedPlayIndex(), 1);
    EXPECT_EQ(a.PlayIndex(), 0);
}

}  // namespace
}  // namespace ruvo::test
