// The tray control's geometry rules as tables.
#include <gtest/gtest.h>

#include "ruvo/player/desktop/TrayGeometry.h"

namespace ruvo {
namespace {

const QRect kScreen(0, 0, 1280, 800);

TEST(TrayGeometry, DefaultPositionBesideThePanel)
{
    const QSize w(200, 30);
    struct Case {
        QRect available;
        TPanelEdge edge;
        QPoint position;
    } cases[] = {
        {QRect(0, 0, 1280, 760), TPanelEdge::Bottom, QPoint(1080, 730)},  // panel at the bottom, 40 high
        {QRect(0, 0, 1280, 800), TPanelEdge::Bottom, QPoint(1080, 770)},  // no panel: the bottom corner
        {QRect(0, 32, 1280, 768), TPanelEdge::Top, QPoint(1080, 32)},
        {QRect(48, 0, 1232, 800), TPanelEdge::Left, QPoint(48, 0)},
        {QRect(0, 0, 1216, 800), TPanelEdge::Right, QPoint(1016, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PanelEdge(kScreen, c.available), c.edge);
        EXPECT_EQ(DefaultTrayPosition(w, kScreen, c.available), c.position);
    }
    // A second screen to the right keeps its own coordinates.
    EXPECT_EQ(DefaultTrayPosition(w, QRect(1280, 0, 1920, 1080), QRect(1280, 0, 1920, 1040)),
              QPoint(3000, 1010));
}

TEST(TrayGeometry, HoverRule)
{
    const QRect strip(1000, 700, 200, 30);  // x 1000..1199, y 700..729
    const QRect info(1000, 600, 200, 100);
    struct Case {
        QPoint cursor;
        bool infoVisible;
        bool keeps;
    } cases[] = {
        {QPoint(1100, 715), false, true},
        {QPoint(1199 + 15, 715), false, true},   // 15 pixels outside the strip
        {QPoint(1199 + 25, 715), false, false},  // 25 pixels outside
        {QPoint(1100, 729 + 20), false, true},
        {QPoint(1100, 729 + 21), false, false},
        {QPoint(1100, 600 - 22), true, true},  // above the open panel
        {QPoint(1100, 600 - 23), true, false},
        {QPoint(1100, 600 - 10), false, false},  // a hidden panel does not count
        {QPoint(980, 650), true, true},
        {QPoint(979, 650), true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeepsInfoPanel(c.cursor, strip, info, c.infoVisible), c.keeps)
            << c.cursor.x() << "," << c.cursor.y();
}

TEST(TrayGeometry, InformationPanelGoesBelowNearTheTop)
{
    EXPECT_FALSE(InfoPanelBelow(700, 0, 100));
    EXPECT_TRUE(InfoPanelBelow(32, 0, 100));  // panel at the top of the screen
    EXPECT_FALSE(InfoPanelBelow(100, 0, 100));
    EXPECT_TRUE(InfoPanelBelow(1100, 1080, 100));  // on a screen below the first
}

TEST(TrayGeometry, SnappingWithinSixPixels)
{
    const QSize w(200, 30);
    const QRect panel(0, 760, 1280, 40);
    struct Case {
        QPoint wanted;
        QPoint snapped;
    } cases[] = {
        {QPoint(500, 300), QPoint(500, 300)},   {QPoint(5, 300), QPoint(0, 300)},   // left screen edge
        {QPoint(7, 300), QPoint(7, 300)},                                           // 7 pixels: too far
        {QPoint(1075, 300), QPoint(1080, 300)},                                     // right edge: 1275 + 5
        {QPoint(500, 726), QPoint(500, 730)},                                       // onto the panel's top
        {QPoint(500, 4), QPoint(500, 0)},       {QPoint(-4, 764), QPoint(0, 760)},  // into the panel's corner
    };
    for (const Case& c : cases)
        EXPECT_EQ(SnapTrayPosition(c.wanted, w, kScreen, panel), c.snapped) << c.wanted.x();
}

}  // namespace
}  // namespace ruvo
