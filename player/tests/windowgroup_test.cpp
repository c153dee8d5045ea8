#include <gtest/gtest.h>

#include "ruvo/player/WindowGroup.h"

namespace ruvo {
namespace {

const QRect kMain(100, 100, 275, 116);  // right() 374, bottom() 215

TEST(WindowGroup, DockedPlaces)
{
    EXPECT_EQ(DockedRect(kMain, {200, 116}, TDockSide::Right), QRect(375, 100, 200, 116));
    EXPECT_EQ(DockedRect(kMain, {200, 116}, TDockSide::Left), QRect(-100, 100, 200, 116));
    struct Case {
        QRect eq;
        int tolerance;
        std::optional<TDockSide> side;
    };
    const Case cases[] = {
        {QRect(375, 100, 200, 116), 0, TDockSide::Right}, {QRect(-100, 150, 200, 116), 0, TDockSide::Left},
        {QRect(378, 100, 200, 116), 0, std::nullopt},     {QRect(378, 100, 200, 116), 3, TDockSide::Right},
        {QRect(375, 216, 200, 116), 0, std::nullopt},      // below, no overlap
        {QRect(375, -15, 200, 116), 0, TDockSide::Right},  // one row of overlap
        {QRect(200, 100, 200, 116), 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.eq.x());
        EXPECT_EQ(DockedSide(kMain, c.eq, c.tolerance), c.side);
    }
}

TEST(WindowGroup, SnapsWithinTenPixels)
{
    const QRect screen(0, 0, 1024, 768);
    struct Case {
        QPoint wanted;
        QPoint snapped;
    };
    const Case cases[] = {
        {{384, 100}, {375, 100}},   // 9 px from the main window's right edge
        {{386, 100}, {386, 100}},   // 11 px: free
        {{366, 105}, {375, 100}},   // over the edge, and tops line up
        {{-92, 100}, {-100, 100}},  // to its left side (the eq, 200 wide, then ends at 100)
        {{5, 500}, {0, 500}},       // the screen's left edge
        {{820, 645}, {824, 652}},   // the screen's right and bottom edges
        {{600, 300}, {600, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wanted.x());
        EXPECT_EQ(SnapPosition(QRect(c.wanted, QSize(200, 116)), {kMain}, screen), c.snapped);
    }
    // A window far below the main one does not snap to its sides.
    EXPECT_EQ(SnapPosition(QRect(QPoint(380, 500), QSize(200, 116)), {kMain}, screen), QPoint(380, 500));
}

TEST(WindowGroup, WindowsOutsideTheDesktopAreCentred)
{
    const QRect desktop(0, 0, 1024, 768);
    EXPECT_EQ(VisiblePosition(QRect(10, 10, 275, 116), desktop), QPoint(10, 10));
    EXPECT_EQ(VisiblePosition(QRect(1000, 700, 275, 116), desktop), QPoint(1000, 700));  // partly in sight
    EXPECT_EQ(VisiblePosition(QRect(3000, 10, 276, 116), desktop), QPoint(374, 326));
    EXPECT_EQ(VisiblePosition(QRect(-400, -300, 276, 116), desktop), QPoint(374, 326));
}

}  // namespace
}  // namespace ruvo
