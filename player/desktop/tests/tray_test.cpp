// The tray control window built from real skins, driving a small player, and
// the tray that shows it while the main window is hidden (the test platform
// has no tray host, as many desktops do not).
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QScreen>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include "../../../skins/tests/SkinTestSupport.h"
#include "DesktopTest.h"
#include "ruvo/common/Stream.h"
#include "ruvo/player/desktop/Tray.h"
#include "ruvo/skins/SkinProject.h"
#include "ruvo/skins/Vocabulary.h"
#include "ruvo/skinwidgets/SkinControls.h"

namespace ruvo {
namespace {

using namespace skins;
using namespace skins::vocab;
using ruvo::test::App;
using ruvo::test::TestPlayer;

bool Until(const std::function<bool()>& done, int ms = 3000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class TrayCtrl : public ::testing::Test {
protected:
    void SetUp() override
    {
        App();
        ASSERT_TRUE(skin_.LoadDefault());
        tray_ = std::make_unique<TTrayCtrl>(player_);
        tray_->LoadSkin(skin_);
    }
    QRect Screen() const { return QGuiApplication::primaryScreen()->geometry(); }

    TestPlayer player_;
    TRSKNFile skin_;
    std::unique_ptr<TTrayCtrl> tray_;
};

TEST_F(TrayCtrl, LaidOutFromTheDefaultSkinAndFromOneWithoutItsDescription)
{
    const TTrayControls& c = tray_->Controls();
    EXPECT_EQ(tray_->size(), c.Layout.WindowSize);
    EXPECT_EQ(c.Layout.ControlPos.size(), QSize(240, 30));
    // Each control on the panel the skin's table names, where the skin puts it.
    EXPECT_EQ(c.Get<TSkinButton>(kTrayPlay)->parentWidget(), c.Control);
    EXPECT_EQ(c.Get<TSkinButton>(kTrayPlay)->geometry(), QRect(33, 4, 28, 22));
    EXPECT_EQ(c.Get<TSkinSlider>(kTraySeek)->parentWidget(), c.Info);
    EXPECT_FALSE(c.ControlShape.isEmpty());
    EXPECT_FALSE(tray_->InfoShown());

    // A skin with its own tray bitmap but no "tray.ini" takes the built-in description.
    QImage bitmap(600, 160, QImage::Format_RGB32);
    bitmap.fill(qRgb(40, 40, 40));
    const std::vector<uint8_t> package =
        skins::test::WritePackage(2, {{"tray.bmp", skins::test::Bmp(bitmap)}});
    TRuvoMemoryStream stream(package);
    TRSKNFile own;
    ASSERT_TRUE(own.LoadFromStream(stream));
    tray_->LoadSkin(own);
    const QByteArray tcc = BuiltinSkinResource("TCC");
    TSkinProject builtin(std::vector<uint8_t>(tcc.begin(), tcc.end()), 0);
    const TTrayControls& o = tray_->Controls();
    EXPECT_EQ(o.Get<TSkinButton>(kTrayPlay)->geometry(), builtin.Obj(kTrayPlay));
    EXPECT_EQ(tray_->size(), o.Layout.WindowSize);
    // The whole strip is opaque in that bitmap, so it all takes clicks.
    EXPECT_EQ(o.ControlShape.boundingRect().size(), o.Layout.ControlPos.size());
}

TEST_F(TrayCtrl, TheInformationPanelFollowsTheMouseAndTheScreensTop)
{
    QPoint cursor;
    tray_->CursorPos = [&] { return cursor; };
    tray_->MoveStrip(QPoint(300, 300));
    tray_->ShowTray(false);
    tray_->ShowInfo(true);
    const QRect strip = tray_->StripRect();
    const QRect info = tray_->InfoRect();
    EXPECT_EQ(info.bottom() + 3, strip.top());  // above, 2 pixels apart

    struct Case {
        QPoint Cursor;
        bool Kept;
    };
    for (const Case& c :
         {Case{strip.center(), true}, Case{QPoint(strip.right() + 15, strip.center().y()), true},
          Case{QPoint(info.left() - 15, info.top() - 20), true},
          Case{QPoint(strip.right() + 25, strip.center().y()), false}}) {
        tray_->ShowInfo(true);
        cursor = c.Cursor;
        tray_->Tick();
        EXPECT_EQ(tray_->InfoShown(), c.Kept) << c.Cursor.x() << "," << c.Cursor.y();
        EXPECT_EQ(tray_->Ticking(), c.Kept);
    }
    // Kept on ("TC_NHFI"), it never hides on its own.
    tray_->KeepInfo = true;
    tray_->ShowInfo(true);
    cursor = QPoint(0, 0);
    tray_->Tick();
    EXPECT_TRUE(tray_->InfoShown());

    // Near the top of the screen (a panel at the top) it opens below the strip.
    tray_->ShowInfo(false);
    tray_->MoveStrip(QPoint(300, Screen().top() + 10));
    tray_->ShowInfo(true);
    EXPECT_EQ(tray_->InfoRect().top(), tray_->StripRect().bottom() + 3);
    // The shape follows: strip and panel, nothing between.
    EXPECT_TRUE(tray_->mask().contains(tray_->InfoRect().translated(-tray_->pos()).center()));
    tray_->ShowInfo(false);
    EXPECT_FALSE(tray_->mask().contains(tray_->InfoRect().translated(-tray_->pos()).center()));
}

TEST_F(TrayCtrl, ButtonsDriveThePlayerAndTheTickCopiesItsState)
{
    tray_->ShowTray(false);
    tray_->ShowInfo(true);
    const TTrayControls& c = tray_->Controls();
    QTest::mouseClick(c.Get<TSkinButton>(kTrayPlay), Qt::LeftButton);
    EXPECT_EQ(player_.State().State, TPlaybackState::Playing);
    QTest::mouseClick(c.Get<TSkinButton>(kTrayNext), Qt::LeftButton);
    EXPECT_EQ(player_.State().Track.Id, 101);
    QTest::mouseClick(c.Get<TSkinSwitch>(kTrayRepeat), Qt::LeftButton);
    EXPECT_EQ(player_.State().Loop, TLoopMode::Playlist);
    player_.SeekTo(30000);
    player_.SetVolume(40);
    tray_->Tick();
    EXPECT_EQ(c.Get<TSkinStatus>(kTrayStatus)->State(), 1);
    EXPECT_EQ(c.Get<TSkinSlider>(kTraySeek)->value(), 50);
    EXPECT_TRUE(c.Get<TSkinSlider>(kTraySeek)->isEnabled());
    EXPECT_EQ(c.Get<TSkinSlider>(kTrayVol)->value(), 40);
    EXPECT_EQ(c.Get<TSkinDigits>(kTrayTime)->Text(), QStringLiteral("00:30"));
    EXPECT_EQ(c.Get<TSkinRunningText>(kTrayTitle)->Text(), QStringLiteral("Artist - Title 2"));
    EXPECT_TRUE(c.Get<TSkinSwitch>(kTrayRepeat)->isChecked());
    // Copying the state in runs nothing: the player saw no seek or volume change.
    EXPECT_EQ(player_.State().PositionMs, 30000);
    // The seek slider seeks, the close button brings the window back.
    c.Get<TSkinSlider>(kTraySeek)->setValue(25);
    EXPECT_EQ(player_.State().PositionMs, 15000);
    int restored = 0;
    tray_->Restore = [&] { ++restored; };
    QTest::mouseClick(c.Get<TSkinButton>(kTrayClose), Qt::LeftButton);
    EXPECT_EQ(restored, 1);
    // A double click on either panel brings the window back too.
    QTest::mouseDClick(c.Control, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(restored, 2);
}

TEST_F(TrayCtrl, DraggedByTheStripItSnapsToTheScreensEdge)
{
    QPoint moved;
    tray_->Moved = [&](const QPoint& at) { moved = at; };
    tray_->MoveStrip(QPoint(100, 100));
    tray_->ShowTray(false);
    tray_->ShowInfo(true);
    const QRect screen = Screen();
    QWidget* strip = tray_->Controls().Control;
    const QPoint grab(2, 2);  // a spot of the strip with no control on it
    QTest::mousePress(strip, Qt::LeftButton, {}, grab);
    EXPECT_FALSE(tray_->InfoShown());  // hidden while dragging
    // Let go 4 pixels short of the right edge: the strip sits on it.
    const QPoint target(screen.right() + 1 - 4 - tray_->StripRect().width(), 200);
    QMouseEvent move(QEvent::MouseMove, QPointF(grab), QPointF(target + grab), Qt::NoButton, Qt::LeftButton,
                     {});
    QApplication::sendEvent(strip, &move);
    QTest::mouseRelease(strip, Qt::LeftButton, {}, strip->mapFromGlobal(target + grab));
    EXPECT_EQ(tray_->StripRect().right(), screen.right());
    EXPECT_EQ(tray_->StripPos().y(), 200);
    EXPECT_EQ(moved, tray_->StripPos());
    EXPECT_TRUE(tray_->InfoShown());
}

TEST(Tray, TheControlStandsInWhileTheWindowIsHiddenAndNoTrayHostExists)
{
    App();
    TestPlayer player;
    QWidget window;
    TRuvoTray tray(player, &window, nullptr);
    EXPECT_FALSE(tray.HostAvailable());
    EXPECT_TRUE(tray.CanHide());
    window.show();
    EXPECT_FALSE(tray.Control().isVisible());
    window.hide();
    EXPECT_TRUE(tray.Control().isVisible());
    window.show();
    EXPECT_FALSE(tray.Control().isVisible());
    EXPECT_FALSE(tray.ShowMessage(QStringLiteral("Title"), QStringLiteral("Body")));

    // Closing for good is no trip to the tray, and takes the control away too.
    window.hide();
    ASSERT_TRUE(tray.Control().isVisible());
    EXPECT_FALSE(tray.Control().testAttribute(Qt::WA_QuitOnClose));
    window.show();
    bool closing = true;
    tray.WindowClosing = [&] { return closing; };
    window.hide();
    EXPECT_FALSE(tray.Control().isVisible());

    // Closed while hidden in the tray, the run still ends.
    window.hide();
    closing = false;
    window.show();
    window.hide();
    ASSERT_TRUE(tray.Control().isVisible());
    closing = true;
    QTimer::singleShot(0, &window, [&] { window.close(); });
    QEventLoop run;
    QTimer::singleShot(3000, &run, [&] { run.exit(1); });
    EXPECT_EQ(run.exec(), 0);
    EXPECT_FALSE(tray.Control().isVisible());

    // Without the control and without a host, a hidden start comes back.
    tray.UseControl = false;
    EXPECT_FALSE(tray.CanHide());
    tray.HiddenStart(50);
    EXPECT_TRUE(Until([&] { return window.isVisible(); }));
    EXPECT_TRUE(window.isMinimized());
}

}  // namespace
}  // namespace ruvo
