#include <gtest/gtest.h>

#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <map>

#include "../tests/PlayerTest.h"
#include "XServer.h"
#include "ruvo/player/EqualizerWindow.h"
#include "ruvo/player/MainWindow.h"
#include "ruvo/player/PlaylistView.h"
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

}  // namespace
}  // namespace ruvo
