#include <gtest/gtest.h>

#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <map>

#include "../tests/PlayerTest.h"
#include "XServer.h"
#include "XdndSource.h"
#include "ruvo/common/Config.h"
#include "ruvo/player/EqualizerWindow.h"
#include "ruvo/player/MainWindow.h"
#include "ruvo/player/PlaylistView.h"
#include "ruvo/player/SkinLayout.h"
#include "ruvo/skins/Package.h"
#include "ruvo/player/WindowGroup.h"
#include "ruvo/playlist/PlaylistSet.h"

namespace ruvo {
namespace {

// The application on the real X server, made before any window.
struct XServerFirst {
    XServerFirst() { test::XApp(); }
};

// The window on the real X server, in front and with the keyboard focus.
class OnX : public ::testing::Test, private XServerFirst {
protected:
    void Show()
    {
        w->show();
        w->raise();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window.get()));
        const std::string id = std::to_string(w->winId());
        test::XDoTool("windowfocus --sync " + id);
        QTest::qWait(50);
    }
    test::PlayerWindow w;
};

// Keys whose matching depends on the keyboard layout or that Qt uses itself
// (shifted digits, Tab, Ins, Del) reach their commands from a real key press.
TEST_F(OnX, KeysReachTheirCommands)
{
    std::map<std::string, int> ran;
    const std::pair<const char*, const char*> keys[] = {
        {"shift+0", "SortByTitle"},  {"shift+1", "SortByFName"}, {"shift+2", "SortByDuration"},
        {"shift+3", "SortByArtist"}, {"shift+4", "N113"},        {"Insert", "AddFiles"},
        {"Delete", "Del_Sel"},       {"Tab", "ToTrayAct"},       {"ctrl+Insert", "AddFolder"},
    };
    for (const auto& [key, command] : keys)
        w->SetDialogHandler(QString::fromLatin1(command), [&ran, c = std::string(command)] { ++ran[c]; });
    Show();
    for (const auto& [key, command] : keys) {
        SCOPED_TRACE(key);
        ASSERT_EQ(test::XDoTool(std::string("key --clearmodifiers ") + key), 0);
        QTest::qWait(60);
        EXPECT_EQ(ran[command], 1) << command;
    }
}

TEST_F(OnX, ADroppedFilePlaysInTheDefaultTab)
{
    test::TempDir dir;
    test::WriteWav(dir / "dropped.wav", 12.0);
    Show();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString((dir / "dropped.wav").string()))});
    // As a drag does it: enter, then drop on the window.
    QDragEnterEvent enter(QPoint(40, 40), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(w.window.get(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(40, 40), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(w.window.get(), &drop);
    TRuvoClassicPLS* def = w->Set().FindPlaylist(u"Default");
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->Count(), 1);
    EXPECT_EQ(w->PlayerMode(), 1);
    EXPECT_EQ(w->Set().Visible(), def);
}

// Another program drags a file onto the window through the X server's
// drag-and-drop protocol: the window asks for the file list, takes the drop
// and plays the file from the tab "Default".
TEST_F(OnX, AFileDraggedFromAnotherProgramPlays)
{
    test::TempDir dir;
    test::WriteWav(dir / "dragged.wav", 12.0);
    Show();
    const QPoint at = w->mapToGlobal(QPoint(40, 40));
    const std::string uri =
        QUrl::fromLocalFile(QString::fromStdString((dir / "dragged.wav").string())).toEncoded().toStdString();
    test::XdndSource drag(w->winId(), at.x(), at.y(), uri + "\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(drag.Finished(), 10000);
    EXPECT_TRUE(drag.Accepted());
    EXPECT_EQ(drag.Requested(), "text/uri-list");
    TRuvoClassicPLS* def = w->Set().FindPlaylist(u"Default");
    ASSERT_NE(def, nullptr);
    ASSERT_EQ(def->Count(), 1);
    EXPECT_EQ(def->Entry(0)->GetText(slFileName), test::W(dir / "dragged.wav"));
    EXPECT_EQ(w->PlayerMode(), 1);
}

TEST_F(OnX, TheEqualizerDocksAndFollowsAMove)
{
    Show();
    w->ShowEqualizer(true);
    TEqualizerWindow* eq = w->Equalizer();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(eq));
    for (TDockSide side : {TDockSide::Right, TDockSide::Left}) {
        w->Group()->SetSide(side);
        w->move(400, 150);
        QTRY_COMPARE(w->frameGeometry().topLeft(), QPoint(400, 150));
        const QRect want = DockedRect(w->frameGeometry(), eq->frameGeometry().size(), side);
        QTRY_COMPARE(eq->frameGeometry().topLeft(), want.topLeft());
        // The X server agrees on where the window is.
        std::string out;
        test::XDoTool("getwindowgeometry " + std::to_string(eq->winId()), &out);
        EXPECT_NE(out.find("Position: " + std::to_string(want.left()) + "," + std::to_string(want.top())),
                  std::string::npos)
            << out;
    }
}

// The window the X server shows has the skin's shape: the rectangles of its
// bounding shape, read back from the server, cover what the skin's mask
// says for the window's height.
TEST_F(OnX, TheWindowHasTheShapeOfTheSkinsMask)
{
    ASSERT_NE(w->Skin(), nullptr);
    Show();
    QTest::qWait(100);
    const skins::TMaskSpec spec = skins::ReadMaskSpec(*w->Skin()->Skin().Project());
    const QImage& mask = w->Skin()->Skin().Mask;
    ASSERT_FALSE(mask.isNull());
    const QRegion expected =
        skins::MaskRegion(skins::ComposeMask(mask, spec, w->height()), spec, mask.depth() == 1);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_NE(expected, QRegion(w->rect())) << "a mask that cuts nothing shows no shape";

    const QRegion shown = test::XShape(w->winId());
    EXPECT_EQ(shown, expected);

    // Rolled up (the playlist part hidden) the shape follows the new height.
    w->Skin()->SetPlaylistShown(false);
    QTest::qWait(100);
    EXPECT_LT(w->height(), 200);
    EXPECT_EQ(w->mask(),
              skins::MaskRegion(skins::ComposeMask(mask, spec, w->height()), spec, mask.depth() == 1));
}

// HideTask keeps the window off the taskbar: its _NET_WM_STATE, as the X
// server has it once the window shows, says so.
TEST(OnXServer, HideTaskKeepsTheWindowOffTheTaskbar)
{
    test::XApp();
    MainConfig().WriteBool(u"System", u"HideTask", true);
    test::PlayerWindow w;
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window.get()));
    std::string out;
    ASSERT_EQ(test::Run("DISPLAY=" + test::XDisplay() + " xprop -id " + std::to_string(w->winId()) +
                            " _NET_WM_STATE",
                        &out),
              0);
    EXPECT_NE(out.find("_NET_WM_STATE_SKIP_TASKBAR"), std::string::npos) << out;
}

}  // namespace
}  // namespace ruvo

namespace ruvo {
namespace {

// The program itself with an empty home: the language choice and the
// first-start wizard are answered by keyboard, the main window shows with
// the default skin, and the end of the session saves the configuration.
TEST(FirstStart, AnEmptyHomeGoesThroughTheLanguageAndTheWizardToTheMainWindow)
{
    test::XApp();
    test::TempDir home;
    std::filesystem::create_directories(home / "config");
    std::filesystem::create_directories(home / "runtime");
    std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    const std::string env =
        "HOME=" + home.path().string() + " XDG_CONFIG_HOME=" + (home / "config").string() +
        " XDG_RUNTIME_DIR=" + (home / "runtime").string() +
        " RUVO_AUDIO_DEVICE=null QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 DISPLAY=" + test::XDisplay();
    const std::string pidFile = (home / "pid").string();
    ASSERT_EQ(test::Run(env + " " RUVO_PROGRAM_DIR "/cRuvo >/dev/null 2>&1 & echo $! >" + pidFile), 0);
    auto key = [](const std::string& window, const char* keys) {
        std::string id;
        EXPECT_EQ(test::XDoTool("search --sync --onlyvisible --name '" + window + "'", &id), 0) << window;
        id = id.substr(0, id.find('\n'));
        test::XDoTool("windowfocus --sync " + id);
        test::XDoTool(std::string("key --clearmodifiers ") + keys);
    };
    key("Select language", "Return");
    // Five pages: ">>" four times, then "[Ok]".
    for (int i = 0; i < 5; ++i) {
        key("^Ruvo Classic$", "Return");
        QTest::qWait(150);
    }
    std::string id;
    ASSERT_EQ(test::XDoTool("search --sync --onlyvisible --name '^Ruvo Classic$'", &id), 0);
    std::string pid = test::ReadText(pidFile);
    pid.erase(pid.find_last_not_of(" \n") + 1);
    ASSERT_EQ(test::Run("kill -TERM " + pid), 0);
    // The close sequence writes the configuration before the program ends.
    for (int i = 0; i < 100 && test::Run("kill -0 " + pid + " 2>/dev/null") == 0; ++i) QTest::qWait(100);
    EXPECT_NE(test::Run("kill -0 " + pid + " 2>/dev/null"), 0);
    const std::filesystem::path ini = home / "config" / "ruvo" / "RUVO.INI";
    ASSERT_TRUE(std::filesystem::exists(ini));
    const std::string text = test::ReadText(ini);
    EXPECT_NE(text.find(std::string("L\0a\0n\0g\0F\0i\0l\0e\0", 16)), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(home / "config" / "ruvo" / "PLS"));
}

}  // namespace
}  // namespace ruvo
