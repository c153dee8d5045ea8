#include <gtest/gtest.h>

#include "PlayerTest.h"
#include "ruvo/player/SkinLayout.h"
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
