/*
 * Tests the equalizer window from its sliders to its place beside the main window. Slider moves
 * are checked against the effect values behind them, presets are saved and loaded back, and the
 * window is docked, dragged, faded in and, in composed mode, embedded in the main window. Slider
 * positions have their middle at 50, and the effect values use the same scale.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QMenu>
#include <QMouseEvent>
#include <QSlider>

#include "PlayerTest.h"
#include "ruvo/common/Config.h"
#include "ruvo/playback/EqPresets.h"
#include "ruvo/playback/Effects.h"
#include "ruvo/player/EqualizerWindow.h"
#include "ruvo/player/SkinLayout.h"
#include "ruvo/player/WindowGroup.h"

namespace ruvo {
namespace {

TEST(Equalizer, HintsAndSaveNames)
{
    // Position 60 is ten above the middle: 20% for the pre-amplifier, 3 db for slider 12. Speed at
    // its middle reads 100%, not 0%.
    EXPECT_EQ(TEqualizerWindow::SliderHint(QStringLiteral("PREAMP"), 60), QStringLiteral("PreAMP [20%]"));
    EXPECT_TRUE(
        TEqualizerWindow::SliderHint(QStringLiteral("RuvoSlider12"), 60).endsWith(QStringLiteral("[3db]")));
    EXPECT_EQ(TEqualizerWindow::SliderHint(QStringLiteral("speed"), 50), QStringLiteral("Speed [100%]"));
    struct Case {
        const char16_t *in, *out;
    };
    // An equals sign becomes a dash wherever it stands, but an opening bracket does so only as the
    // first character, so "x [y]" is unchanged.
    const Case cases[] = {{u"Rock", u"Rock"}, {u"a=b", u"a-b"}, {u"[Live]", u"-Live]"}, {u"x [y]", u"x [y]"}};
    for (const Case& c : cases) EXPECT_EQ(PresetSaveName(c.in), c.out);
}

TEST(Equalizer, SlidersPresetsAndTheDefault)
{
    test::PlayerWindow w;
    TEqualizerWindow* eq = w->Equalizer();
    eq->Band(3)->setValue(80);
    // Band() counts from 1 and Bands from 0, so band 3 is Bands[2].
    EXPECT_EQ(eq->Fx().Bands[2], 80);
    eq->Preamp()->setValue(70);
    EXPECT_EQ(eq->Fx().Preamp, 70);
    // A right click puts the pre-amplifier back to the middle.
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::RightButton,
                      Qt::RightButton, {});
    // sendEvent delivers before it returns, so the value can be checked on the next line.
    QCoreApplication::sendEvent(eq->Preamp(), &right);
    EXPECT_EQ(eq->Preamp()->value(), 50);
    eq->Switch()->setChecked(true);
    EXPECT_TRUE(eq->Fx().EqOn);

    // A name the INI store would take for a section still saves and loads.
    ASSERT_TRUE(eq->SavePresetAs(u"[Loud=er"));
    // Moves band 3 from 80 back to 50, so that the 80 found after loading can only come from the
    // preset.
    eq->SetDefault();
    EXPECT_EQ(eq->Band(3)->value(), 50);
    EXPECT_EQ(eq->Fx().Bands[2], 50);
    // The preset was saved as "[Loud=er" and is found under the cleaned name.
    ASSERT_TRUE(eq->Control().LoadPreset(u"-Loud-er"));
    // The preset is loaded through Control(), not the sliders, so the window is synchronised
    // before its slider is read.
    eq->Sync();
    EXPECT_EQ(eq->Band(3)->value(), 80);
    // popup() returns at once, where exec() would block the test.
    eq->PresetMenu()->popup(QPoint(0, 0));
    EXPECT_GE(eq->PresetMenu()->actions().size(), 4);
    eq->PresetMenu()->hide();
}

// A skin change rebuilds the skinned panel; the curve display on the old
// one was freed with it, and the next drawing used it.
TEST(Equalizer, ASecondSkinKeepsTheCurveDisplay)
{
    test::PlayerWindow w;
    ASSERT_TRUE(w->LoadSkin({}));
    ASSERT_TRUE(w->LoadSkin({}));
    TEqCurve* curve = nullptr;
    for (QWidget* child : w->Equalizer()->findChildren<QWidget*>())
        if (auto* c = dynamic_cast<TEqCurve*>(child)) curve = c;
    ASSERT_NE(curve, nullptr);
    w->Equalizer()->Band(1)->setValue(90);
    // Grabbing the widget forces it to paint, which exercises the curve's drawing after the second
    // skin load.
    EXPECT_FALSE(curve->grab().isNull());
}

TEST(Equalizer, DocksAtEitherSideAndFollowsTheMainWindow)
{
    test::PlayerWindow w;
    w->move(300, 200);
    w->show();
    w->ShowEqualizer(true);
    TEqualizerWindow* eq = w->Equalizer();
    EXPECT_EQ(eq->frameGeometry().topLeft(),
              DockedRect(w->frameGeometry(), eq->frameGeometry().size(), TDockSide::Right).topLeft());
    w->move(340, 260);
    QCoreApplication::processEvents();
    // QRect::right() is the last column inside the rectangle, so the neighbour starts one further:
    // a frame at 340 that is 300 wide has right() 639, and the equalizer's left edge is 640.
    EXPECT_EQ(eq->frameGeometry().left(), w->frameGeometry().right() + 1);
    EXPECT_EQ(eq->frameGeometry().top(), w->frameGeometry().top());
    w->Group()->SetSide(TDockSide::Left);
    EXPECT_EQ(eq->frameGeometry().right() + 1, w->frameGeometry().left());
    // Dragged away it is free; dragged back within 10 px it docks again.
    w->Group()->MoveEqualizer(w->frameGeometry().topRight() + QPoint(60, 0));
    EXPECT_FALSE(w->Group()->Docked());
    // Released 8 px right and 4 px down, the window is expected to snap flush to the edge rather
    // than stay at that offset.
    w->Group()->MoveEqualizer(w->frameGeometry().topRight() + QPoint(8, 4));
    EXPECT_TRUE(w->Group()->Docked());
    EXPECT_EQ(w->Group()->Side(), TDockSide::Right);
    EXPECT_EQ(eq->frameGeometry().left(), w->frameGeometry().right() + 1);
    w->ShowEqualizer(false);
    EXPECT_FALSE(eq->isVisible());
}

// EQ/Showing is the window's opacity, which EQ/Animate fades in to; EQ/EQDefPos
// keeps the window at its default side whatever EQ/DockSide says.
TEST(Equalizer, ShowingAnimateAndTheDefaultPlace)
{
    test::App();
    // The settings are written before the window is built, so that it starts with them.
    MainConfig().WriteInteger(u"EQ", u"Showing", 60);
    MainConfig().WriteBool(u"EQ", u"EQDefPos", true);
    MainConfig().WriteInteger(u"EQ", u"DockSide", 1);
    test::PlayerWindow w;
    EXPECT_EQ(w->Group()->Side(), TDockSide::Right);
    w->show();
    w->ShowEqualizer(true);
    // Right after showing, the fade is still below its target; Showing 60 means an opacity of 0.6.
    // With Animate off, further down, the target must be reached at once.
    EXPECT_LT(w->Equalizer()->windowOpacity(), 0.6);
    QTRY_COMPARE_WITH_TIMEOUT(w->Equalizer()->windowOpacity(), 0.6, 2000);
    w->ShowEqualizer(false);
    w->Settings().EQ.Animate = false;
    w->ShowEqualizer(true);
    EXPECT_DOUBLE_EQ(w->Equalizer()->windowOpacity(), 0.6);
}

}  // namespace
}  // namespace ruvo

namespace ruvo {
namespace {

// Native Wayland: both windows in one surface, its shape covering both.
TEST(Equalizer, ComposedInTheMainWindowWhereWindowsCannotBePlaced)
{
    test::App();
    TMainWindowOptions o;
    o.LoadPlugins = false;
    o.ComposedGroup = true;
    // Built directly rather than through test::PlayerWindow, because the test sets its own
    // options.
    auto w = std::make_unique<TRuvo_Classic>(o);
    w->LoadConfig();
    ASSERT_NE(w->Skin(), nullptr);
    w->show();
    const int mainWidth = w->width();
    const QRegion mainShape = w->mask();
    w->ShowEqualizer(true);
    TEqualizerWindow* eq = w->Equalizer();
    EXPECT_FALSE(eq->isWindow());
    // As a child widget its position is relative to the main window: it starts at the old width,
    // and the main window grows by the equalizer's width.
    EXPECT_EQ(eq->pos(), QPoint(mainWidth, 0));
    EXPECT_EQ(w->width(), mainWidth + eq->width());
    EXPECT_TRUE(w->mask().contains(QPoint(mainWidth + eq->width() / 2, eq->height() / 2)));
    // Cut back to its former area, the combined shape must equal the main window's own, so adding
    // the equalizer leaves that part untouched.
    EXPECT_EQ(w->mask().intersected(QRect(0, 0, mainWidth, w->height())), mainShape);
    w->ShowEqualizer(false);
    EXPECT_EQ(w->width(), mainWidth);
    // The window is destroyed before the configuration is reset, so it does not live across the
    // reset.
    w.reset();
    ResetConfigState();
}

}  // namespace
}  // namespace ruvo
