/*
 * Runs TRuvoSearch over a temporary music tree and checks which files it reports. A search is set
 * up through Masks and Folder and started with Start; the names go to Results, or to a callback if
 * one was given. Clearing Active, from the callback or from the message hook, ends a running scan.
 * The last tests cover names that are not UTF-8 and a missing folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Search.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/testsupport.h"

using namespace ruvo;
namespace fs = std::filesystem;

namespace {

// A music tree with the cases the scan must handle.
class SearchTree : public ::testing::Test {
protected:
    // The link Album/loop points back to the root, so a scan that followed links to folders would
    // go round in it. Album itself can also be reached through AlbumLink, which would show up as
    // duplicates.
    void SetUp() override
    {
        root = dir.path();
        fs::create_directories(root / "Album" / "CD2");
        fs::create_directories(root / ".hidden");
        fs::create_directories(root / "folder.mp3");  // a folder is never reported as a file
        for (const char* f : {"a.mp3", "B.MP3", "c.ogg", "notes.txt", ".dot.mp3", "Album/Рок.Mp3",
                              "Album/CD2/d.flac", ".hidden/e.mp3"})
            ruvo::test::WriteText(root / f, "x");
        fs::create_symlink(root / "a.mp3", root / "Album" / "link.mp3");  // a link to a file is a file
        fs::create_symlink(root, root / "Album" / "loop");                // never followed
        fs::create_symlink(root / "Album", root / "AlbumLink");
    }

    std::vector<std::string> Run(bool recursive, const WideString& masks)
    {
        TRuvoSearch s;
        s.Masks = masks;
        s.Folder = Utf8ToWide(root.string());  // without the trailing "/"
        s.Start(recursive);
        std::vector<std::string> out;
        // Paths are cut down to the part below root, because the temporary folder's name varies.
        // Sorting is needed as the file system promises no order; it goes by bytes, so "B.MP3"
        // comes before "a.mp3".
        for (int i = 0; i < s.Results.Count(); ++i)
            out.push_back(fs::path(WideToUtf8(s.Results.Strings(i))).lexically_relative(root).string());
        std::sort(out.begin(), out.end());
        return out;
    }

    ruvo::test::TempDir dir;
    fs::path root;
};

}  // namespace

TEST_F(SearchTree, OneFolder)
{
    EXPECT_EQ(Run(false, u"*.mp3;*.ogg;"), (std::vector<std::string>{"B.MP3", "a.mp3", "c.ogg"}));
}

TEST_F(SearchTree, RecursiveNeverThroughLinksToFolders)
{
    EXPECT_EQ(Run(true, u"*.mp3;*.flac;"), (std::vector<std::string>{"Album/CD2/d.flac", "Album/link.mp3",
                                                                     "Album/Рок.Mp3", "B.MP3", "a.mp3"}));
}

TEST_F(SearchTree, FoundFilesGoToTheCallbackAndClearingActiveStops)
{
    std::vector<WideString> seen;
    // The callback stops the search at its first file, so exactly one name is seen. Results stays
    // empty because the callback receives the names instead.
    TRuvoSearch s([&](TRuvoSearch& search, const WideString& name) {
        seen.push_back(name);
        search.Active = false;
    });
    s.Masks = u"*.mp3;*.ogg;*.flac;";
    s.Folder = Utf8ToWide(root.string()) + u"/";
    s.Start(true);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].rfind(s.Folder, 0), 0u);  // Folder + name
    EXPECT_EQ(s.Results.Count(), 0);
    EXPECT_FALSE(s.Active);
}

TEST_F(SearchTree, MessageHookRunsOncePerFolderAndMayStop)
{
    int calls = 0;
    TRuvoSearch s;
    SetSearchMessageHook([&] { ++calls; });
    s.Masks = u"*.mp3;";
    s.Folder = Utf8ToWide(root.string());
    s.Start(true);
    EXPECT_EQ(calls, 4);  // root, Album, Album/CD2, folder.mp3

    calls = 0;
    SetSearchMessageHook([&] {
        ++calls;
        s.Active = false;  // a Stop button handled meanwhile
    });
    // The root's two matches, a.mp3 and B.MP3, are kept although the hook stops the scan.
    s.Start(true);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(s.Results.Count(), 2);  // the root's own files only
    // The hook outlives this test and refers to its local variables, so it must be removed before
    // they go.
    SetSearchMessageHook({});
}

TEST(Search, NamesThatAreNotUtf8AreFoundAndReachable)
{
    ruvo::test::TempDir dir;
    const std::string latin1 = "caf\xE9.mp3";
    ruvo::test::WriteText(dir / latin1, "x");
    TRuvoSearch s;
    s.Masks = u"*.mp3;";
    // The folder goes through PathFromNative, the counterpart of NativePath, which must later give
    // back the single byte E9 exactly.
    s.Folder = PathFromNative(dir.path().string());
    s.Start(false);
    ASSERT_EQ(s.Results.Count(), 1);
    const WideString found = s.Results.Strings(0);
    EXPECT_TRUE(WideFileExists(found));
    EXPECT_EQ(WideFileSize(found), 1);
    EXPECT_EQ(NativePath(found), (dir / latin1).string());
    EXPECT_EQ(WideExpandFileName(found), found);
}

TEST(Search, MissingFolderFindsNothing)
{
    TRuvoSearch s;
    // The stale entry shows that Start empties Results even when the folder cannot be read.
    s.Results.Add(u"stale");
    s.Masks = u"*.mp3;";
    s.Folder = u"/no/such/folder/";
    s.Start(true);
    EXPECT_EQ(s.Results.Count(), 0);
}
