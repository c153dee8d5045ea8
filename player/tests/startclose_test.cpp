/*
 * Covers how a player run begins and ends: what closing saves and the next window restores, the
 * first-start wizard, and the choice of the display platform. The restore test runs two windows
 * one after the other over the same configuration, so its second half depends on everything the
 * first half wrote. The platform test works through the process environment, which ChoosePlatform
 * reads and may change.
 */
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>

#include "PlayerTest.h"
#include "ruvo/common/Config.h"
#include "ruvo/common/Settings.h"
#include "ruvo/player/StartUp.h"
#include "ruvo/player/Wizard.h"
#include "ruvo/playlist/PlaylistSet.h"

namespace ruvo {
namespace {

namespace fs = std::filesystem;

// The close sequence writes the configuration and the playlists; the next
// start brings back the tabs, the active one, the playing line and its
// position.
TEST(StartClose, ASecondStartRestoresTabsLineAndPosition)
{
    test::TempDir dir;
    for (const char* n : {"a.wav", "b.wav", "c.wav"}) test::WriteWav(dir / n, 12.0);
    {
        test::PlayerWindow w({}, true);
        TRuvoPlaylistSet& set = w->Set();
        TRuvoClassicPLS& rock = set.AddPlaylist(u"Rock");
        for (const char* n : {"a.wav", "b.wav", "c.wav"}) set.AddPath(rock, test::W(dir / n), -1);
        set.SelectPlaylist(rock);
        ASSERT_TRUE(set.PlayEntryAt(rock, 1, true));
        // Six seconds is well inside the 12 s file, so a restored position can be told from a
        // fresh start at 0 and from the end of the track.
        w->Engine().SeekSeconds(6);
        w->Engine().Clock().Wait(20);
        w->SetVolume(70);
        w->Commands().Find(QStringLiteral("RepeatAct"))->trigger();
        w->close();
        EXPECT_TRUE(w->Closing());
        // Has to be set before w goes out of scope, as the second window needs the configuration
        // written by this one.
        w.KeepConfig = true;
    }
    {
        test::PlayerWindow w({}, true);
        TRuvoPlaylistSet& set = w->Set();
        ASSERT_NE(set.FindPlaylist(u"Rock"), nullptr);
        TRuvoClassicPLS* rock = set.FindPlaylist(u"Rock");
        EXPECT_EQ(rock->Count(), 3);
        EXPECT_EQ(set.Visible(), rock);
        EXPECT_EQ(rock->PlayIndex(), 1);
        EXPECT_EQ(w->PlayerMode(), 1);
        // The range allows 100 ms below the 6 s sought, and up to a second of playing before the
        // close and after the restart.
        EXPECT_GE(w->PositionMs(), 5900);
        EXPECT_LT(w->PositionMs(), 7000);
        EXPECT_EQ(w->Volume(), 70);
        EXPECT_TRUE(w->Repeat());
    }
}

TEST(StartClose, WizardHasFivePagesAndItsLastButtonFinishes)
{
    test::App();
    TRuvoWizardChoices defaults;
    // A value set here and found again in Choices() shows that the defaults pass through untouched
    // pages.
    defaults.FmtIndex = 3;
    TFirstStartWizard wizard(defaults);
    EXPECT_EQ(wizard.NextButton()->text(), QStringLiteral(">>"));
    wizard.show();
    int clicks = 0;
    // The limit of 10 keeps a wizard that never closes from hanging the test. Pages 0 to 3 take
    // one click each on ">>" and page 4 takes the fifth on "[Ok]", which hides the window and ends
    // the loop.
    while (wizard.isVisible() && clicks < 10) {
        EXPECT_EQ(wizard.NextButton()->text(),
                  wizard.Page() == 4 ? QStringLiteral("[Ok]") : QStringLiteral(">>"));
        wizard.NextButton()->click();
        ++clicks;
    }
    EXPECT_EQ(clicks, 5);
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    const TRuvoWizardChoices c = wizard.Choices();
    EXPECT_EQ(c.FmtIndex, 3);
    EXPECT_TRUE(c.Skin.empty());  // the default skin is the first line
    EXPECT_NE(std::find(c.FileTypes.begin(), c.FileTypes.end(), u"AUDIOCD"), c.FileTypes.end());
    EXPECT_EQ(wizard.Skins()->count() >= 1, true);
}

TEST(StartClose, XWaylandIsChosenWhereBothDisplaysAnswer)
{
    struct Case {
        const char *platform, *wayland, *x11, *chosen;
    };
    // With both displays and no platform set, xcb is chosen. A platform already set is kept, and
    // with only one display the variable stays unset, leaving the choice to Qt.
    const Case cases[] = {
        {nullptr, "wayland-0", ":0", "xcb"},
        {"wayland", "wayland-0", ":0", "wayland"},
        {nullptr, "wayland-0", nullptr, nullptr},
        {nullptr, nullptr, ":0", nullptr},
    };
    // Copied into a string, since the pointer from getenv may not survive the setenv calls below.
    const std::string saved = std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
    for (const Case& c : cases) {
        // A null entry removes the variable, which is not the same as setting it to an empty
        // string.
        auto put = [](const char* name, const char* v) { v ? setenv(name, v, 1) : unsetenv(name); };
        put("QT_QPA_PLATFORM", c.platform);
        put("WAYLAND_DISPLAY", c.wayland);
        put("DISPLAY", c.x11);
        ChoosePlatform();
        const char* now = std::getenv("QT_QPA_PLATFORM");
        // A dash stands for "unset" on both sides, because a std::string cannot be built from a
        // null pointer.
        EXPECT_EQ(now ? std::string(now) : std::string("-"),
                  c.chosen ? std::string(c.chosen) : std::string("-"));
    }
    setenv("QT_QPA_PLATFORM", saved.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("DISPLAY");
}

}  // namespace
}  // namespace ruvo
