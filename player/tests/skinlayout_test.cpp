#include <gtest/gtest.h>

#include "PlayerTest.h"
#include "ruvo/player/SkinLayout.h"
#include "ruvo/player/SleepTimer.h"
#include "ruvo/player/TitleSplash.h"
#include "ruvo/playlist/PlaylistSet.h"
#include "ruvo/skinwidgets/SkinControls.h"

namespace ruvo {
namespace {

// The skin's track labels (the default skin has iArtist and iAlbum) show the
// playing entry's fields; labels the skin does not place stay hidden.
TEST(SkinLayout, TrackLabelsShowThePlayingEntry)
{
    if (!test::HaveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg makes the tagged file";
    test::TempDir dir;
    ASSERT_EQ(test::Run("ffmpeg -nostdin -loglevel error -f lavfi -i sine=sample_rate=8000 -t 3 -metadata "
                        "artist=Singer -metadata album=Record " +
                        test::ShellQuote((dir / "tune.ogg").string())),
              0);
    test::PlayerWindow w({}, true);
    ASSERT_NE(w->Skin(), nullptr);
    TRuvoPlaylistSet& set = w->Set();
    TRuvoClassicPLS& p = *set.Visible();
    set.AddPath(p, test::W(dir / "tune.ogg"), -1);
    ASSERT_TRUE(set.PlayEntryAt(p, 0, true));
    w->Engine().Clock().Wait(50);
    auto label = [&](const char* name) {
        return w->findChild<skins::TSkinLabel*>(QString::fromLatin1(name));
    };
    ASSERT_NE(label("iArtist"), nullptr);
    EXPECT_EQ(label("iArtist")->Text(), QStringLiteral("Singer"));
    EXPECT_EQ(label("iAlbum")->Text(), QStringLiteral("Record"));
    EXPECT_TRUE(label("iArtist")->isVisibleTo(w.window.get()));
    ASSERT_NE(label("iGenre"), nullptr);
    EXPECT_FALSE(label("iGenre")->isVisibleTo(w.window.get()));
}

// The sleep timer's countdown shows in the skinned window while one is set:
// the default skin places no label of its own, so it takes the right end of
// the info bar, which gives the room back afterwards.
TEST(SkinLayout, TheSleepCountdownShowsBesideTheInfoBar)
{
    test::PlayerWindow w;
    auto* sleep = w->findChild<skins::TSkinLabel*>(QStringLiteral("SleepLabel"));
    auto* info = w->findChild<skins::TSkinRunningText*>(QStringLiteral("INFOBAR"));
    ASSERT_NE(sleep, nullptr);
    ASSERT_NE(info, nullptr);
    const QRect bar = info->geometry();
    EXPECT_FALSE(sleep->isVisibleTo(w.window.get()));
    SleepTimer() = {saClose, smAfterDelay, QDateTime::currentDateTime().addSecs(3600)};
    w->DisplayUpdate();
    EXPECT_TRUE(sleep->isVisibleTo(w.window.get()));
    EXPECT_TRUE(sleep->Text().startsWith(QStringLiteral("00:59:")) ||
                sleep->Text() == QStringLiteral("01:00:00"))
        << sleep->Text().toStdString();
    EXPECT_EQ(sleep->geometry().right(), bar.right());
    EXPECT_EQ(info->geometry().right() + 1, sleep->geometry().left());
    SleepTimer().Clear();
    w->DisplayUpdate();
    EXPECT_FALSE(sleep->isVisibleTo(w.window.get()));
    EXPECT_EQ(info->geometry(), bar);
}

// With ShowSplash a new track shows its two template lines over the desktop
// for SplashWait, without taking the focus.
TEST(SkinLayout, TheTitleSplashShowsTheNewTrack)
{
    test::TempDir dir;
    test::WriteWav(dir / "Tune.wav", 5.0);
    test::PlayerWindow w({}, true);
    w->Settings().FmtStrings.ShowSplash = true;
    w->Settings().FmtStrings.FmtSplash = u"%N";
    w->Settings().FmtStrings.FmtSplashText = u"%E";
    w->Settings().Comps.SplashWait = 600;
    TRuvoPlaylistSet& set = w->Set();
    TRuvoClassicPLS& p = *set.Visible();
    set.AddPath(p, test::W(dir / "Tune.wav"), -1);
    ASSERT_TRUE(set.PlayEntryAt(p, 0, true));
    auto* splash = w->findChild<TTitleSplash*>();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->Title(), QStringLiteral("Tune"));
    EXPECT_FALSE(splash->Text().isEmpty());
    EXPECT_FALSE(QApplication::activeWindow() == splash);
    QTRY_VERIFY_WITH_TIMEOUT(!splash->isVisible(), 3000);
}

}  // namespace
}  // namespace ruvo
