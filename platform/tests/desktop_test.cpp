/*
 * Exercises the desktop services against real files, the Qt clipboard and the Qt event loop:
 * trash, clipboard, link files, list copying, shutdown dispatch and calls posted to the main
 * thread. Tests that need the clipboard or the event loop call test::App() first, while the one
 * about a missing clipboard needs a process where no application object exists. Message box hooks,
 * post functions and the search hook outlive a test, so each test that installs one puts an empty
 * one back before its captured locals go away. The shutdown fake is the exception and stays
 * installed.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QMimeData>
#include <QThread>
#include <QUrl>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "QtApp.h"
#include "ruvo/common/Posting.h"
#include "ruvo/common/Search.h"
#include "ruvo/platform/Desktop.h"
#include "ruvo/platform/QtHooks.h"
#include "ruvo/platform/Shutdown.h"

namespace fs = std::filesystem;
using namespace ruvo;

namespace {

// Goes through the path's narrow string and reads it as UTF-8, which the Cyrillic and accented
// names in these tests depend on.
WideString W(const fs::path& p)
{
    return Utf8ToWide(p.string());
}

TEST(Desktop, RecycleFileMovesItIntoTheTrashOfTheDataHome)
{
    test::App();
    test::TempDir dir;
    const fs::path file = dir / "Трек 1.mp3";
    test::WriteText(file, "audio");
    ASSERT_TRUE(RecycleFile(W(file)));
    EXPECT_FALSE(fs::exists(file));
    // XDG_DATA_HOME has to be set before the test starts, because a path can't be built from the
    // null that getenv returns for an unset variable.
    const fs::path trash = fs::path(std::getenv("XDG_DATA_HOME")) / "Trash";
    bool found = false;
    // Compares only the start of the name, since a trash that already holds this name may store
    // the file under a changed one. With position 0, rfind can match nowhere but at the beginning.
    for (const auto& entry : fs::directory_iterator(trash / "files"))
        if (entry.path().filename().string().rfind("Трек 1", 0) == 0) {
            found = true;
            EXPECT_EQ(test::ReadText(entry.path()), "audio");
            // The freedesktop trash pairs files/NAME with info/NAME.trashinfo, so the info name is
            // built from the stored name, not the original one.
            EXPECT_TRUE(fs::exists(trash / "info" / (entry.path().filename().string() + ".trashinfo")));
        }
    EXPECT_TRUE(found);
    EXPECT_FALSE(RecycleFile(W(dir / "missing.mp3")));
    EXPECT_FALSE(RecycleFile(u""));
}

TEST(Desktop, FilesGoToTheClipboardAsAFileDrop)
{
    test::App();
    // Entries are separated by CRLF, and the CRLF that closes the list must not add an empty third
    // entry, as the size check below shows.
    ASSERT_TRUE(FilesToClipboard(u"/music/a b.mp3\r\n/music/Ä.ogg\r\n"));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    const QList<QUrl> urls = data->urls();
    ASSERT_EQ(urls.size(), 2);
    EXPECT_EQ(urls[0].toLocalFile(), "/music/a b.mp3");
    EXPECT_EQ(urls[1].toLocalFile(), QString::fromUtf8("/music/Ä.ogg"));
    EXPECT_EQ(data->text(), QString::fromUtf8("/music/a b.mp3\n/music/Ä.ogg"));
    // File managers that read this format expect the action on the first line and percent-encoded
    // URLs after it, so the blank in "a b.mp3" turns into %20 here while the plain text keeps it.
    EXPECT_TRUE(data->data("x-special/gnome-copied-files").startsWith("copy\nfile:///music/a%20b.mp3"));
}

TEST(Desktop, TextGoesToTheClipboard)
{
    test::App();
    // The emoji takes two UTF-16 units, so the comparison also shows that surrogate pairs survive
    // the trip.
    const WideString text = Utf8ToWide("Artist — Title 🎵");
    ASSERT_TRUE(TextToClipboard(text));
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdU16String(), text);
}

TEST(Desktop, NoClipboardGivesTheWarning)
{
    // Only where no application object exists yet (ctest runs each test in
    // a process of its own).
    if (QCoreApplication::instance()) GTEST_SKIP() << "an application object already exists";
    std::vector<WideString> shown;
    // The hook answers in place of a real message box, which would need the application object
    // this test does without. It captures shown by reference and so has to be removed before the
    // test returns.
    SetMessageBoxHook([&](const WideString& text, const WideString&, MessageKind kind) {
        EXPECT_EQ(kind, MessageKind::Warning);
        shown.push_back(text);
        return MessageResult::Ok;
    });
    EXPECT_FALSE(TextToClipboard(u"text"));
    EXPECT_FALSE(FilesToClipboard(u"/a.mp3"));
    SetMessageBoxHook({});
    EXPECT_EQ(shown,
              (std::vector<WideString>{u"Can't copy data to clipboard!", u"Can't copy data to clipboard!"}));
}

TEST(Desktop, ResolveShortcutFollowsSymbolicAndDesktopLinks)
{
    test::TempDir dir;
    test::WriteText(dir / "target.mp3", "x");
    fs::create_directories(dir / "sub");
    fs::create_symlink(dir / "target.mp3", dir / "absolute.lnk");
    // The link text is relative to the directory of the link, not to the working directory: from
    // sub, ../target.mp3 leads back to the file in dir.
    fs::create_symlink("../target.mp3", dir / "sub" / "relative");
    // An empty expected string means the file doesn't resolve to a local path. The link cases
    // cover %20 and %C3%A4 decoding, \s as a blank, $HOME expansion for URL[$e], CRLF line ends
    // and keys in either order. A file URL may name localhost but no other host, and the type must
    // be Link inside the [Desktop Entry] group.
    const struct {
        const char* name;
        const char* text;  // nullptr: made above
        std::string expected;
    } cases[] = {
        {"absolute.lnk", nullptr, (dir / "target.mp3").string()},
        {"sub/relative", nullptr, (dir / "target.mp3").string()},
        {"file.desktop", "[Desktop Entry]\nType=Link\nName=x\nURL=file:///music/a%20b%C3%A4.mp3\n",
         "/music/a bä.mp3"},
        {"host.desktop", "[Desktop Entry]\r\nType=Link\r\nURL=file://localhost/music/x.mp3\r\n",
         "/music/x.mp3"},
        {"path.desktop", "# comment\n[Desktop Entry]\nURL=/music/My\\sSong.mp3\nType=Link\n",
         "/music/My Song.mp3"},
        {"kde.desktop", "[Desktop Entry]\nType=Link\nURL[$e]=file://$HOME/Music/x.mp3\n",
         std::string(std::getenv("HOME")) + "/Music/x.mp3"},
        {"remote.desktop", "[Desktop Entry]\nType=Link\nURL=http://example.org/x.mp3\n", ""},
        {"otherhost.desktop", "[Desktop Entry]\nType=Link\nURL=file://server/x.mp3\n", ""},
        {"app.desktop", "[Desktop Entry]\nType=Application\nExec=/bin/true\nURL=/x\n", ""},
        {"group.desktop", "[Other]\nType=Link\nURL=/x\n", ""},
        {"relative.desktop", "[Desktop Entry]\nType=Link\nURL=music/x.mp3\n", ""},
        {"plain.mp3", "not a link", ""},
        {"missing.desktop", nullptr, ""},
    };
    for (const auto& c : cases) {
        // Rows with a null text must not be written: for the two symbolic links that would write
        // through to target.mp3, and missing.desktop has to stay absent.
        if (c.text) test::WriteText(dir / c.name, c.text);
        EXPECT_EQ(WideToUtf8(ResolveShortcut(W(dir / c.name))), c.expected) << c.name;
    }
    EXPECT_EQ(ResolveShortcut(W(dir.path())), u"");
}

TEST(Desktop, CopyFilesShellCopiesEveryListedFileAndReportsFailures)
{
    test::TempDir dir;
    test::WriteText(dir / "a.mp3", "A");
    test::WriteText(dir / "b.mp3", "B");
    fs::create_directories(dir / "folder" / "inner");
    test::WriteText(dir / "folder" / "inner" / "c.mp3", "C");
    const fs::path out = dir / "out" / "deeper";
    fs::create_directories(out);
    // An older file of the same name sits in the target, so the check for "A" proves that the copy
    // overwrites it without asking.
    test::WriteText(out / "a.mp3", "old");
    const WideString list =
        W(dir / "a.mp3") + u"\r\n" + W(dir / "b.mp3") + u"\r\n" + W(dir / "folder") + u"\r\n";
    EXPECT_TRUE(CopyFilesShell(list, W(out)));
    EXPECT_EQ(test::ReadText(out / "a.mp3"), "A");
    EXPECT_EQ(test::ReadText(out / "b.mp3"), "B");
    EXPECT_EQ(test::ReadText(out / "folder" / "inner" / "c.mp3"), "C");

    // One missing file fails the call; the others are still copied.
    const fs::path out2 = dir / "new";
    // The missing file comes first, so finding b.mp3 afterwards shows that the copying went on
    // past the failure. out2 doesn't exist yet and is created by the call, and the last entry
    // needs no closing CRLF.
    EXPECT_FALSE(CopyFilesShell(W(dir / "gone.mp3") + u"\r\n" + W(dir / "b.mp3"), W(out2)));
    EXPECT_EQ(test::ReadText(out2 / "b.mp3"), "B");
    // A copy onto itself is refused and leaves the file whole.
    EXPECT_FALSE(CopyFilesShell(W(dir / "a.mp3"), W(dir.path())));
    EXPECT_EQ(test::ReadText(dir / "a.mp3"), "A");
    // An empty list has nothing that could fail, so it counts as success.
    EXPECT_TRUE(CopyFilesShell(u"", W(out2)));
}

// Stands in for the real service: it notes the name of each request in order, does nothing to the
// machine, and returns answer, so a test can play both success and refusal.
class FakeShutdown : public TShutdownService {
public:
    bool PowerOff() override { return Record("poweroff"); }
    bool LogOff() override { return Record("logoff"); }
    bool Hibernate() override { return Record("hibernate"); }
    std::vector<std::string> calls;
    bool answer = true;

private:
    bool Record(const char* what)
    {
        calls.push_back(what);
        return answer;
    }
};

TEST(Shutdown, ActionsReachTheInstalledService)
{
    // The safety net behind the fake: the real service refuses in tests.
    ASSERT_NE(std::getenv("RUVO_NO_SHUTDOWN"), nullptr);
    auto fake = std::make_shared<FakeShutdown>();
    SetShutdownService(fake);
    // 0 powers off, 1 logs off and 2 hibernates. Other numbers return false without reaching the
    // service, which is why 3 and -1 leave no entry in calls.
    EXPECT_TRUE(ShutdownSystem(0));
    EXPECT_TRUE(ShutdownSystem(1));
    EXPECT_TRUE(ShutdownSystem(2));
    EXPECT_FALSE(ShutdownSystem(3));
    EXPECT_FALSE(ShutdownSystem(-1));
    fake->answer = false;
    // The service's own refusal is passed back to the caller, yet the request is still recorded as
    // the second "poweroff".
    EXPECT_FALSE(ShutdownSystem(0));
    EXPECT_EQ(fake->calls, (std::vector<std::string>{"poweroff", "logoff", "hibernate", "poweroff"}));
    // Keep the fake installed: nothing in a test may reach the real one.
}

TEST(QtHooks, PostedCallsRunOnTheApplicationThread)
{
    test::App();
    InstallQtPosting();
    std::atomic<int> ran{0};
    QThread* ranOn = nullptr;
    {
        // The jthread joins at the end of the block, so all three calls are queued before ran is
        // checked. Without the join, the count of 3 after a single processEvents could fail by
        // chance.
        std::jthread worker([&] {
            for (int i = 0; i < 3; ++i)
                PostToMainThread([&] {
                    ranOn = QThread::currentThread();
                    ++ran;
                });
        });
    }
    EXPECT_EQ(ran, 0) << "nothing runs before the event loop does";
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 3);
    EXPECT_EQ(ranOn, test::App().thread());
    SetPostFunction({});
}

TEST(QtHooks, AFolderScanOnTheWindowThreadHandlesEventsAndCanBeStopped)
{
    test::App();
    InstallQtPosting();
    InstallQtSearchEvents();
    test::TempDir dir;
    // Three matching files make a complete scan give three results, so fewer than three shows that
    // the scan was cut short.
    for (const char* sub : {"a", "b", "c"}) {
        fs::create_directories(dir / sub);
        test::WriteText(dir / sub / "x.mp3", "x");
    }
    TRuvoSearch search;
    search.Masks = u"*.mp3;";
    search.Folder = W(dir.path());
    // A Stop button pressed while the scan runs: a queued call clears Active.
    PostToMainThread([&] { search.Active = false; });
    // The queued call can only run if the scan handles events itself, since nothing else here runs
    // the event loop before the checks.
    search.Start(true);
    EXPECT_FALSE(search.Active);
    EXPECT_LT(search.Results.Count(), 3);
    SetSearchMessageHook({});
    SetPostFunction({});
}

}  // namespace
