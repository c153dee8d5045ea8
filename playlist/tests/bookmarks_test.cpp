// "Bookmarks.ini": reading, pruning, adding from the set, editing, writing,
// and playing or appending bookmarks.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "PlaySetRig.h"
#include "ruvo/common/StringList.h"
#include "ruvo/playlist/Bookmarks.h"
#include "ruvo/testsupport.h"

namespace ruvo::test {
namespace {

class Bookmarks : public PlaySetTest {
protected:
    Bookmarks()
    {
        // One byte of content is enough, since the rig's ClassSource goes by existence and
        // extension and does not read the audio. The folder holds two playable files, which the
        // counts in the play and append test rely on.
        std::filesystem::create_directory(dir / "album");
        WriteText(dir / "a.wav", "x");
        WriteText(dir / "album" / "t1.wav", "x");
        WriteText(dir / "album" / "t2.mp3", "x");
    }
    WideString P(const std::string& name) const { return Utf8ToWide((dir / name).string()); }
    WideString File() const { return P("Bookmarks.ini"); }
    void WriteLines(const std::vector<WideString>& lines)
    {
        TRuvoStringListW list;
        for (const auto& l : lines) list.Add(l);
        list.SaveToFile(File(), false);
    }
    TempDir dir;
};

// A bookmark on a drive that is not mounted is hidden, not lost.
TEST_F(Bookmarks, MissingPathsAreHiddenAndKeptInTheFile)
{
    // Five lines, one for each case: a file, a line without a bar, a missing file, a folder and an
    // empty path. Only the file and the folder may be shown.
    WriteLines({P("a.wav") + u"|Song", u"no bar here", P("gone.wav") + u"|Gone", P("album") + u"|Альбом",
                u"|empty path"});
    const auto before = ReadBytes(dir / "Bookmarks.ini");
    TRuvoBookmarks b(File());
    // No Load call comes first, so the object has to fetch the lines from the file by itself.
    const std::vector<TBookmark> valid = b.ValidBookmarks();
    ASSERT_EQ(valid.size(), 2u);
    EXPECT_EQ(valid[0].Path, P("a.wav"));
    EXPECT_EQ(valid[0].Title, u"Song");
    EXPECT_EQ(valid[1].Title, u"Альбом");
    EXPECT_EQ(b.ShownLines(), (std::vector<int>{0, 3}));
    EXPECT_EQ(b.Count(), 5);
    // Hiding bookmarks must not write the file.
    EXPECT_EQ(ReadBytes(dir / "Bookmarks.ini"), before);
    // Saved as UTF-16 with its mark, every line kept.
    ASSERT_TRUE(b.Save());
    const auto bytes = ReadBytes(dir / "Bookmarks.ini");
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFE);
    TRuvoBookmarks again(File());
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.Lines, b.Lines);
}

TEST_F(Bookmarks, FailuresLeaveTheListAsItWas)
{
    TRuvoBookmarks b(P("missing/Bookmarks.ini"));
    b.Lines = {u"/x|y"};
    EXPECT_FALSE(b.Load());
    // A failed Load must not clear what is already in memory.
    EXPECT_EQ(b.Lines, (std::vector<WideString>{u"/x|y"}));
    EXPECT_FALSE(b.Save());  // no such folder
    // A file that cannot be replaced keeps its bytes.
    WriteLines({P("a.wav") + u"|Old"});
    chmod((dir / "Bookmarks.ini").c_str(), 0444);
    const auto before = ReadBytes(dir / "Bookmarks.ini");
    TRuvoBookmarks ro(File());
    // The new title makes the contents differ from the file, so a save that went through would
    // show in the bytes.
    ro.Add(P("a.wav"), u"New");
    EXPECT_FALSE(ro.Save());
    EXPECT_EQ(ReadBytes(dir / "Bookmarks.ini"), before);
    chmod((dir / "Bookmarks.ini").c_str(), 0644);
}

TEST_F(Bookmarks, EditingTitlesPathsAndDeleting)
{
    TRuvoBookmarks b(File());
    b.Add(P("a.wav"), u"A|with bar");
    // The trailing slash must not leave the title empty.
    b.Add(P("album"), TRuvoBookmarks::DefaultTitle(P("album") + u"/"));
    b.Add(u"/z", u"Z");
    EXPECT_EQ(b.At(1).Title, u"album");
    EXPECT_EQ(b.At(0).Title, u"A|with bar");  // split at the first "|"
    b.SetTitle(0, u"Renamed");
    b.SetPath(2, P("a.wav"));
    EXPECT_EQ(b.Lines[0], P("a.wav") + u"|Renamed");
    EXPECT_EQ(b.Lines[2], P("a.wav") + u"|Z");
    b.Delete({2, 0, 2, 9});
    EXPECT_EQ(b.Lines, (std::vector<WideString>{P("album") + u"|album"}));
}

TEST_F(Bookmarks, AddTakesTheSelectionOrTheEnginesEntry)
{
    WriteLines({P("album") + u"|Kept"});
    TRuvoClassicPLS& a = Make("A", 0);
    a.AddEntry(P("a.wav"), nullptr, false);
    a.AddEntry(P("album/t1.wav"), nullptr, false);
    a.SetSelected(1, true);
    TRuvoBookmarks b(File());
    EXPECT_EQ(AddBookmarksFromSet(b, *set), 1);
    // With nothing selected, the next call has to fall back on the entry the engine has open.
    a.SetSelected(1, false);
    set->PlayEntryAt(a, 0, true);
    EXPECT_EQ(AddBookmarksFromSet(b, *set), 1);
    // A second object reads the file, which proves that both additions were saved and not just
    // kept in memory. The titles are the file names without extension.
    TRuvoBookmarks read(File());
    ASSERT_TRUE(read.Load());
    EXPECT_EQ(read.Lines, (std::vector<WideString>{P("album") + u"|Kept", P("album/t1.wav") + u"|t1",
                                                   P("a.wav") + u"|a"}));
}

TEST_F(Bookmarks, PlayFillsDefaultAndStartsItAppendOnlyAdds)
{
    TRuvoClassicPLS& a = Make("A", 1);
    // Its four entries have to make way, and the lookup below in lower case shows that the name is
    // matched without regard to case.
    Make("Default", 4);
    const std::vector<TBookmark> items = {{P("album"), u"Album"}, {P("a.wav"), u"A"}};
    PlayBookmarks(*set, items);
    TRuvoClassicPLS* d = set->FindPlaylist(u"default");
    ASSERT_NE(d, nullptr);
    // Two files from the folder and a.wav, with none of the old four left.
    EXPECT_EQ(d->Count(), 3);
    EXPECT_EQ(set->Visible(), d);
    EXPECT_EQ(engine.LastOpened(), WideToUtf8(P("album/t1.wav")));
    // Playing made the default playlist the visible one. Appending goes to the visible playlist,
    // so A is selected again first and grows from 1 to 4.
    set->SelectPlaylist(a);
    engine.opened.clear();
    AppendBookmarks(*set, items);
    EXPECT_EQ(a.Count(), 4);
    EXPECT_TRUE(engine.opened.empty());
}

}  // namespace
}  // namespace ruvo::test
