/*
 * Runs the equalizer preset dialog against a real player window and the library configuration. One
 * test opens it three times in a row, each run building on what the previous one left: closing,
 * applying, then deleting a preset.
 */
#include <gtest/gtest.h>

#include <QListWidget>
#include <QMenu>
#include <QPushButton>

#include "EqPresetsDialog.h"
#include "PlayerTest.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/playback/Effects.h"
#include "ruvo/player/EqualizerWindow.h"
#include "ruvo/player/dialogs/Dialogs.h"

namespace ruvo {
namespace {

TEST(EqPresets, ChoosingLoadsApplyKeepsCloseRestoresDeleteRemoves)
{
    test::PlayerWindow w;
    ASSERT_TRUE(SeedLibConfig());
    InstallPlayerDialogs(*w.window);
    TEqualizerWindow& eq = *w->Equalizer();
    // Sends the signal by hand so that the menu is filled without being shown.
    QMetaObject::invokeMethod(eq.PresetMenu(), "aboutToShow");
    EXPECT_NE(eq.PresetMenu()->findChild<QAction*>(QStringLiteral("EqPresets")), nullptr);

    const playback::TEqBands start = eq.Control().Fx().Bands;
    const TWideStrArr names = playback::PresetNames(LibConfig());
    // The steps below use the names 0, 1 and 2.
    ASSERT_GE(names.size(), 3u);
    {
        TEqPresetsDialog d(eq);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Ruvo Equalizer settings"));
        ASSERT_EQ(d.List()->count(), static_cast<int>(names.size()));
        d.List()->setCurrentRow(1);
        EXPECT_EQ(eq.Control().Fx().Bands, *playback::ReadPreset(LibConfig(), names[1]));
        d.findChild<QPushButton*>(QStringLiteral("Button2"))->click();
    }
    // Button2 closes without applying, so the bands loaded by row 1 must be gone again.
    EXPECT_EQ(eq.Control().Fx().Bands, start);
    {
        TEqPresetsDialog d(eq);
        d.List()->setCurrentRow(2);
        d.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    }
    EXPECT_EQ(eq.Control().Fx().Bands, *playback::ReadPreset(LibConfig(), names[2]));
    EXPECT_EQ(eq.Control().PresetName, names[2]);
    // Applying also makes the preset the user's own curve, besides setting its name.
    EXPECT_EQ(eq.Control().UserCurve, eq.Control().Fx().Bands);
    {
        TEqPresetsDialog d(eq);
        d.List()->setCurrentRow(0);
        d.List()->setFocus();
        QTest::keyClick(d.List(), Qt::Key_Delete);
        EXPECT_EQ(d.List()->count(), static_cast<int>(names.size()) - 1);
        d.accept();
    }
    // The names were read before the deletion, so names[0] is still the removed preset.
    EXPECT_FALSE(playback::ReadPreset(LibConfig(), names[0]).has_value());
}

}  // namespace
}  // namespace ruvo
