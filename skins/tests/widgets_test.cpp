/*
 * Drives the skinned controls without a real skin: a test writes a small description as text,
 * binds controls to it, sends key and mouse events and checks geometry, values and signals. The
 * bitmap handed to the binding is empty, so positions and state are tested, not pixels. Controls
 * that need no description are used unbound, and the menu test works on plain colour values
 * without any widget.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "SkinTestSupport.h"
#include "ruvo/skinwidgets/SkinControls.h"
#include "ruvo/skinwidgets/SkinMenuStyle.h"

namespace ruvo::skins {
namespace {

// Theme 0 keeps the colours as written, so tests can compare them with the numbers in their text.
TSkinProject Desc(const std::string& text)
{
    return TSkinProject(std::vector<uint8_t>(text.begin(), text.end()), 0);
}

// Sliders give 0..100, return to their default position and show the value
// while dragged; keys move them.
TEST(SkinWidgets, Slider)
{
    test::App();
    TSkinProject d = Desc("[SKIN_OBJS]\nspeed=0,0,110,10\n[SKIN_RECTS]\nspeed_THM=0,0,10,10\n");
    QWidget parent;
    // Declared after its parent so that it is destroyed first and leaves the parent's child list;
    // the other way round the parent would delete an object on the stack.
    TSkinSlider s(&parent, QStringLiteral("speed"), Qt::Horizontal, 50);
    BindSkinControls(&parent, {&d, {}});
    EXPECT_EQ(s.geometry(), QRect(0, 0, 110, 10));
    EXPECT_EQ(s.value(), 50);
    // The bar is 110 wide and the thumb 10, which leaves 100 pixels of travel, one per value. The
    // expected values are those of a thumb centred on the pointer: 105 - 5 = 100, and 55 - 5 = 50
    // further down.
    QTest::mouseClick(&s, Qt::LeftButton, {}, QPoint(105, 5));
    EXPECT_EQ(s.value(), 100);
    EXPECT_EQ(s.toolTip(), "100");
    QTest::mouseClick(&s, Qt::LeftButton, {}, QPoint(0, 5));
    EXPECT_EQ(s.value(), 0);
    s.HintText = [](int v) { return QStringLiteral("%1 %").arg(v); };
    // Press and release are sent apart so that the hint can be read while the drag is still on.
    QTest::mousePress(&s, Qt::LeftButton, {}, QPoint(55, 5));
    EXPECT_EQ(s.toolTip(), "50 %");
    QTest::mouseRelease(&s, Qt::LeftButton, {}, QPoint(55, 5));
    QTest::keyClick(&s, Qt::Key_Right);
    EXPECT_EQ(s.value(), 51);
    QTest::keyClick(&s, Qt::Key_0);
    EXPECT_EQ(s.value(), 50);
    EXPECT_EQ(s.ThumbRect(0).left(), 0);
    // QRect::right() is the last pixel inside: 100 + 10 - 1 = 109.
    EXPECT_EQ(s.ThumbRect(100).right(), 109);
}

TEST(SkinWidgets, ButtonsSwitchesAndDigits)
{
    test::App();
    TSkinProject d = Desc(
        "[SKIN_OBJS]\nPlayBtn=5,5,25,15\nRepeatSw=0,0,10,10\nTimeDisplay=0,0,60,10\n"
        "[SKIN_NUMERICS]\nTimeDisplay=0,20,120,30\n");
    QWidget parent;
    // The parent owns controls made with new and deletes them at the end of the test.
    auto* play = new TSkinButton(&parent, QStringLiteral("PlayBtn"));
    auto* repeat = new TSkinSwitch(&parent, QStringLiteral("RepeatSw"));
    auto* time = new TSkinDigits(&parent, QStringLiteral("TimeDisplay"));
    BindSkinControls(&parent, {&d, {}});
    EXPECT_EQ(play->geometry(), QRect(5, 5, 20, 10));
    EXPECT_EQ(play->accessibleName(), "PlayBtn");
    // A spy records only what is emitted after it is made, so it has to come before the key click.
    QSignalSpy clicks(play, &QAbstractButton::clicked);
    play->setFocus();
    QTest::keyClick(play, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 1);
    QTest::mouseClick(repeat, Qt::LeftButton);
    EXPECT_TRUE(repeat->isChecked());
    // Twelve cells of ten: "0123456789:-".
    EXPECT_EQ(time->GlyphRect(u'7'), QRect(70, 20, 10, 10));
    // The colon follows the ten digits as cell 10, so it starts at 10 * 10 = 100.
    EXPECT_EQ(time->GlyphRect(u':'), QRect(100, 20, 10, 10));
    EXPECT_TRUE(time->GlyphRect(u' ').isEmpty());
}

// The equalizer's object names bind by their skin keys; a "skinKey"
// property names the key outright.
TEST(SkinWidgets, SkinKeys)
{
    test::App();
    TSkinProject d = Desc("[SKIN_OBJS]\nlib=1,1,11,11\nclosebtn=20,1,30,11\nother=40,1,45,6\n");
    QWidget parent;
    auto* lib = new TSkinButton(&parent, QStringLiteral("Lib_btn"));
    auto* close = new TSkinButton(&parent, QStringLiteral("HideEQ"));
    auto* named = new TSkinButton(&parent, QStringLiteral("anything"));
    // The key is read while binding, so the property must be set before BindSkinControls runs.
    named->setProperty("skinKey", QStringLiteral("other"));
    BindSkinControls(&parent, {&d, {}});
    EXPECT_EQ(lib->geometry(), QRect(1, 1, 10, 10));
    EXPECT_EQ(close->geometry(), QRect(20, 1, 10, 10));
    EXPECT_EQ(named->geometry(), QRect(40, 1, 5, 5));
    EXPECT_EQ(SkinKeyOf(lib), "lib");
}

// The running title runs only when it does not fit, on a timer of at least 10 ms.
TEST(SkinWidgets, RunningText)
{
    test::App();
    TSkinRunningText t(nullptr, QStringLiteral("INFOBAR"));
    t.resize(60, 14);
    // An interval below the minimum is raised to it: 2 becomes 10.
    t.SetInterval(2);
    EXPECT_EQ(t.Interval(), TSkinRunningText::kMinInterval);
    t.SetInterval(40);
    EXPECT_EQ(t.Interval(), 40);
    t.SetText(QStringLiteral("short"));
    t.Step();
    t.SetText(QStringLiteral("A title far too long to fit into sixty pixels"));
    EXPECT_EQ(t.Offset(), 0);
    t.Step();
    t.Step();
    // Each step moves the text by one, and a new text starts again from 0.
    EXPECT_EQ(t.Offset(), 2);
    t.SetText(QStringLiteral("Another title far too long to fit in"));
    EXPECT_EQ(t.Offset(), 0);
}

TEST(SkinWidgets, TabsAndList)
{
    test::App();
    TSkinTabStrip tabs;
    tabs.resize(300, 20);
    tabs.SetTabs({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
    tabs.SetCurrent(0);
    // Made after SetCurrent(0), so the count of 2 below covers just the key and the click.
    QSignalSpy changed(&tabs, &TSkinTabStrip::currentChanged);
    QTest::keyClick(&tabs, Qt::Key_Right);
    EXPECT_EQ(tabs.Current(), 1);
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.TabRect(2).center());
    EXPECT_EQ(tabs.Current(), 2);
    EXPECT_EQ(changed.count(), 2);

    TSkinFontLabel list(nullptr, QStringLiteral("DSP"));
    list.SetItems({QStringLiteral("a"), QStringLiteral("b")});
    QSignalSpy activated(&list, &TSkinFontLabel::activated);
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_Down);
    // One Down more than there are rows; the index still ends on the last row, 1.
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.Current(), 1);
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(activated.count(), 1);
}

// Menus take the skin's colours unless the user chose custom ones; keys the
// skin lacks keep the user's values.
TEST(SkinWidgets, MenuColours)
{
    TSkinProject d = Desc("[SKIN_FONTS]\nMenuColor=255\nBorderColor=65280\nMenuFont=Sans,16711680,12,0\n");
    const TMenuLook look = BindMenuLook(d);
    TRuvoSkinSettings user;
    // The description names no gutter colour, so this value has to come through.
    user.MenuGTR = 123;
    TMenuColors c = EffectiveMenuColors(look, user);
    EXPECT_EQ(c.Menu, 255u);
    EXPECT_EQ(c.Gutter, 123u);
    EXPECT_EQ(c.Border, 65280u);
    EXPECT_EQ(c.Font.Name, "Sans");
    // Red sits in the low byte: 255 is 0x0000FF and is written #ff0000 in the style sheet.
    EXPECT_NE(MenuStyleSheet(c).indexOf("#ff0000"), -1);
    // The same look is used again; with this flag set the skin's colours and its font must both
    // give way.
    user.CustomMenu = true;
    c = EffectiveMenuColors(look, user);
    EXPECT_EQ(c.Menu, static_cast<uint32_t>(user.MenuNRM));
    EXPECT_EQ(c.Font.Name, "Arial");
}

}  // namespace
}  // namespace ruvo::skins
