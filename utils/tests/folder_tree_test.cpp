// The folder tree over real folders: what is listed when, expanders, select
// by path, dot-folders, and a folder the user may not read (as nobody, since
// root reads everything).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QSignalSpy>
#include <cstdlib>
#include <filesystem>

#include "FolderTree.h"
#include "UtilsTestApp.h"
#include "ruvo/testsupport.h"

namespace ruvo {
namespace {

namespace fs = std::filesystem;

QString Q(const fs::path& p)
{
    return QString::fromStdString(p.string());
}

class FolderTree : public testing::Test {
protected:
    void SetUp() override
    {
        test::App();
        for (const char* d : {"a/b/c/d", "a/b2", "empty", "Dir", "dir", ".hidden/inside"})
            fs::create_directories(dir_ / d);
        test::WriteText(dir_ / "a" / "file.txt", "not a folder");
        fs::create_directory_symlink(dir_ / "a" / "b", dir_ / "link");
    }
    test::TempDir dir_;
};

TEST_F(FolderTree, OpeningANodeListsOnlyItsChildren)
{
    TRuvoFolderModel model({Q(dir_.path())});
    ASSERT_EQ(model.rowCount(), 1);
    const QModelIndex root = model.index(0, 0);
    EXPECT_EQ(model.FullPath(root), Q(dir_.path()));
    EXPECT_TRUE(model.hasChildren(root));
    EXPECT_EQ(model.rowCount(root), 0);  // nothing listed before it is opened
    ASSERT_TRUE(model.canFetchMore(root));
    model.fetchMore(root);
    EXPECT_FALSE(model.canFetchMore(root));
    QStringList names;
    for (int r = 0; r < model.rowCount(root); ++r) names << model.index(r, 0, root).data().toString();
    // Folders and links to folders, in name order; no files, no dot-folders.
    EXPECT_EQ(names, (QStringList{"a", "Dir", "dir", "empty", "link"}));
    const QModelIndex a = model.index(0, 0, root);
    EXPECT_FALSE(model.Listed(a));
    EXPECT_EQ(model.rowCount(a), 0);
    EXPECT_TRUE(model.hasChildren(a));  // asked without listing it
    EXPECT_FALSE(model.Listed(a));
}

TEST_F(FolderTree, EmptyFolderHasNoExpander)
{
    TRuvoFolderModel model({Q(dir_.path())});
    const QModelIndex root = model.index(0, 0);
    model.fetchMore(root);
    const QModelIndex empty = model.index(3, 0, root);
    ASSERT_EQ(empty.data().toString(), "empty");
    EXPECT_FALSE(model.hasChildren(empty));
    model.fetchMore(empty);
    EXPECT_FALSE(model.hasChildren(empty));
    EXPECT_EQ(model.rowCount(empty), 0);
}

TEST_F(FolderTree, SelectsADeepPathByItsText)
{
    TRuvoShellTreeView view(nullptr, {Q(dir_.path()), "/"});
    QSignalSpy changed(&view, &TRuvoShellTreeView::Changed);
    const QString deep = Q(dir_.path()) + "//a/b/c/d/";
    ASSERT_TRUE(view.SelectPath(deep));
    EXPECT_EQ(view.Path(), Q(dir_ / "a/b/c/d"));
    EXPECT_EQ(changed.count(), 1);
    // From the deepest root that holds it, every level opened.
    const QModelIndex found = view.currentIndex();
    int depth = 0;
    for (QModelIndex p = found.parent(); p.isValid(); p = p.parent(), ++depth)
        EXPECT_TRUE(view.isExpanded(p));
    EXPECT_EQ(depth, 4);

    struct Case {
        QString path;
        QString selected;  // empty: nothing selected
    };
    const QString base = Q(dir_.path());
    const Case cases[] = {
        {base + "/dir", base + "/dir"},  // the exact name first
        {base + "/DIR", base + "/Dir"},  // then ignoring case
        {base + "/A/B2", base + "/a/b2"},
        {base + "/a/missing/c", ""},
        {base + "/a/file.txt", ""},
        {base + "/.hidden/inside", base + "/.hidden/inside"},
        {"relative/path", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(view.SelectPath(c.path), !c.selected.isEmpty()) << c.path.toStdString();
        EXPECT_EQ(view.Path(), c.selected) << c.path.toStdString();
    }
    // A dot-folder the path went through is shown from then on.
    const QModelIndex root = view.Model().index(0, 0);
    bool shown = false;
    for (int r = 0; r < view.Model().rowCount(root); ++r)
        shown |= view.Model().index(r, 0, root).data().toString() == ".hidden";
    EXPECT_TRUE(shown);

    // With the create flag a missing part becomes a new node.
    ASSERT_TRUE(view.SelectPath(base + "/a/new/deeper", true));
    EXPECT_TRUE(view.Model().IsNew(view.currentIndex()));
    EXPECT_FALSE(fs::exists(dir_ / "a/new"));
}

// Made by the test below as root, read here as nobody.
TEST(FolderTreeAsNobody, UnreadableFolderIsShownAndRefusedCleanly)
{
    const char* dir = std::getenv("RUVO_TREE_TEST_DIR");
    if (!dir) GTEST_SKIP() << "run by FolderTree.UnreadableFolder as nobody";
    ASSERT_NE(geteuid(), 0u);
    test::App();
    TRuvoFolderModel model({dir});
    const QModelIndex root = model.index(0, 0);
    model.fetchMore(root);
    ASSERT_EQ(model.rowCount(root), 2);
    const QModelIndex locked = model.index(0, 0, root);
    ASSERT_EQ(locked.data().toString(), "locked");
    EXPECT_FALSE(model.hasChildren(locked));
    model.fetchMore(locked);
    EXPECT_EQ(model.rowCount(locked), 0);
    EXPECT_FALSE(model.FindPath(QString(dir) + "/locked/inner").isValid());
    EXPECT_TRUE(model.FindPath(QString(dir) + "/open/sub").isValid());
}

TEST_F(FolderTree, UnreadableFolder)
{
    if (geteuid() != 0 || !test::HaveTool("setpriv")) GTEST_SKIP() << "needs root and setpriv";
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string asNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    // A build tree below a private folder (/root) cannot be run as nobody.
    if (test::Run(asNobody + "test -x " + test::ShellQuote(self)) != 0)
        GTEST_SKIP() << "nobody may not run " << self;
    // Outside the test home, which nobody may not enter.
    char tmpl[] = "/tmp/ruvo-tree-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path top = tmpl;
    fs::create_directories(top / "open/sub");
    fs::create_directories(top / "locked/inner");
    fs::permissions(top, fs::perms(0755));
    fs::permissions(top / "locked", fs::perms(0700));
    std::string out;
    const int status = test::Run("RUVO_TREE_TEST_DIR=" + test::ShellQuote(top.string()) + " " + asNobody +
                                     test::ShellQuote(self) + " --gtest_filter=FolderTreeAsNobody.* 2>&1",
                                 &out);
    fs::remove_all(top);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

}  // namespace
}  // namespace ruvo
