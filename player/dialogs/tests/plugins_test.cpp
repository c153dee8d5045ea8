/*
 * Tests the plug-in control dialog with the built decoder plug-in instead of a fake. The fixture
 * copies the library into a temporary program folder, points the process at that folder and only
 * then creates the window, since the plug-ins are looked up from there. One test takes the plug-in
 * through unloading and loading and checks the stored switches; the other unloads it while it
 * decodes the playing file. Both are skipped when the plug-in has not been built.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <filesystem>

#include "PlayerTest.h"
#include "PluginDialog.h"
#include "ruvo/common/Config.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/playback/Player.h"
#include "ruvo/plugins/PluginManager.h"
#include "ruvo/playlist/PlaylistSet.h"

namespace ruvo {
namespace {

// A program folder whose plug-ins folder holds the real decoder plug-in.
class PluginWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::filesystem::path decoders =
            std::filesystem::path(RUVO_PROGRAM_DIR) / "Plugins" / "ruvo_decoders.so";
        if (!std::filesystem::exists(decoders)) GTEST_SKIP() << "no decoder plug-in built";
        // Works on a copy, so nothing a test does to the plug-ins folder touches the build output.
        std::filesystem::create_directories(program / "Plugins");
        std::filesystem::copy_file(decoders, program / "Plugins" / "ruvo_decoders.so");
        // Has to come before the window is created, or plug-ins would be looked up in the wrong
        // folder.
        SetProgramFolder(test::W(program.path()));
        test::App();
        TMainWindowOptions o;
        o.LoadPlugins = true;
        window = std::make_unique<TRuvo_Classic>(o);
        window->SetScreenSaverBus(QDBusConnection(QString()));
        window->LoadConfig();
        ASSERT_NE(window->PluginManager(), nullptr);
    }
    void TearDown() override
    {
        // This also runs after a skip in SetUp, when the window is still null and the reset does
        // nothing. The window goes first, while its program folder and configuration are still in
        // place.
        window.reset();
        ResetConfigState();
        SetProgramFolder({});
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the teardown.
        std::filesystem::remove_all(test::TestHome() / "config" / "ruvo", ec);
    }
    int Row(TPluginCtrl& d, const QString& file)
    {
        // Column 1 holds the file name. The result is -1 when the plug-in is not listed, so the
        // tests compare with 0 to ask whether it is there.
        for (int i = 0; i < d.Loaded()->topLevelItemCount(); ++i)
            if (d.Loaded()->topLevelItem(i)->text(1) == file) return i;
        return -1;
    }
    test::TempDir program;
    std::unique_ptr<TRuvo_Classic> window;
};

TEST_F(PluginWindow, ListsUnloadsAndLoadsAgainAndStoresItsSwitches)
{
    // Written before the dialog is built; the site control is expected to be hidden in this state.
    MainConfig().WriteString(u"System", kPluginSiteKey, WideString());
    TPluginCtrl d(*window, *window->PluginManager());
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Ruvo Classic Plugin Control"));
    EXPECT_TRUE(d.Site()->isHidden());
    const int row = Row(d, QStringLiteral("ruvo_decoders.so"));
    ASSERT_GE(row, 0);
    d.Loaded()->setCurrentItem(d.Loaded()->topLevelItem(row));
    EXPECT_TRUE(d.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->isChecked());
    EXPECT_TRUE(d.findChild<QPushButton*>(QStringLiteral("Button3"))->isEnabled());
    // Only the input plug-ins.
    d.LoadedKind()->setCurrentIndex(1);
    EXPECT_GE(Row(d, QStringLiteral("ruvo_decoders.so")), 0);
    // A kind the decoder does not belong to: its row must vanish from the list while the plug-in
    // itself stays loaded.
    d.LoadedKind()->setCurrentIndex(4);
    EXPECT_LT(Row(d, QStringLiteral("ruvo_decoders.so")), 0);
    d.LoadedKind()->setCurrentIndex(0);

    // The row is looked up again because each change of kind may have rebuilt the list, so the
    // earlier number may no longer hold.
    d.Loaded()->setCurrentItem(d.Loaded()->topLevelItem(Row(d, QStringLiteral("ruvo_decoders.so"))));
    d.UnloadRows(false);
    EXPECT_LT(window->PluginManager()->IndexOf(u"ruvo_decoders.so"), 0);
    // Unloading one plug-in clears the load-all switch, as "all" would no longer be true.
    EXPECT_FALSE(d.LoadAll()->isChecked());
    // Stops the test unless there is exactly one match, which also makes the [0] on the next line
    // valid.
    ASSERT_EQ(d.Unloaded()->findItems(QStringLiteral("ruvo_decoders.so"), Qt::MatchExactly).size(), 1);
    d.Unloaded()->findItems(QStringLiteral("ruvo_decoders.so"), Qt::MatchExactly)[0]->setSelected(true);
    d.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    EXPECT_GE(window->PluginManager()->IndexOf(u"ruvo_decoders.so"), 0);

    d.HideOwn()->setChecked(true);
    d.findChild<QPushButton*>(QStringLiteral("Button6"))->click();
    // Stays off although the plug-in is loaded again: loading it by hand does not turn load-all
    // back on.
    EXPECT_FALSE(window->Settings().System.LoadAllplg);
    EXPECT_TRUE(window->Settings().System.NotShowStd);
}

// Unloading the plug-in that decodes the playing file used to free its code
// under the mixing thread; playback stops first.
TEST_F(PluginWindow, UnloadingTheDecoderOfThePlayingFileStopsPlaybackFirst)
{
    if (!test::HaveTool("ffmpeg")) GTEST_SKIP() << "needs ffmpeg";
    test::TempDir dir;
    ASSERT_EQ(
        test::Run("ffmpeg -v error -f lavfi -i sine=d=30 " + test::ShellQuote((dir / "long.flac").string())),
        0);
    TRuvoClassicPLS* p = window->Set().Visible();
    window->Set().AddPath(*p, test::W(dir / "long.flac"), -1);
    ASSERT_TRUE(window->Set().PlayEntryAt(*p, 0, true));
    ASSERT_NE(window->Engine().Channel, 0u);
    // Lets playback run for a moment, so the decoder is really in use when it is unloaded.
    QTest::qWait(100);
    TPluginCtrl d(*window, *window->PluginManager());
    d.Loaded()->setCurrentItem(d.Loaded()->topLevelItem(Row(d, QStringLiteral("ruvo_decoders.so"))));
    d.UnloadRows(false);
    EXPECT_LT(window->PluginManager()->IndexOf(u"ruvo_decoders.so"), 0);
    // A channel of 0 means that nothing is open; the check above proves the unload went through,
    // this one that playback was stopped for it.
    EXPECT_EQ(window->Engine().Channel, 0u);
    // Gives the audio threads time to touch freed code, so a channel that was not stopped would
    // crash here and not in some later test.
    QTest::qWait(100);
}

}  // namespace
}  // namespace ruvo
