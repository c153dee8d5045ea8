// The toolbar drawing as pixels: strips whose every pixel is different, so a
// copied, stretched or misplaced piece shows; the style's drawing where no
// strip is loaded; and a disabled button made grey, at 1x and 2x.
#include <gtest/gtest.h>

#include <QPainter>

#include "SkinControls.h"
#include "SkinDrawer.h"
#include "UtilsTestApp.h"

namespace ruvo {
namespace {

// A strip of `cells` cells of w x h logical pixels at the ratio; each pixel
// names its own column and row.
QImage Strip(int cells, int w, int h, qreal ratio = 1)
{
    QImage s(static_cast<int>(cells * w * ratio), static_cast<int>(h * ratio),
             QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) s.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 60 + 30));
    s.setDevicePixelRatio(ratio);
    return s;
}

QImage Canvas(int w, int h, qreal ratio = 1)
{
    QImage c(static_cast<int>(w * ratio), static_cast<int>(h * ratio), QImage::Format_ARGB32_Premultiplied);
    c.setDevicePixelRatio(ratio);
    c.fill(Qt::magenta);
    return c;
}

QImage Column(const QImage& image, int x)
{
    return image.copy(x, 0, 1, image.height());
}

TEST(ToolbarDrawing, ButtonCellIsCopiedUnchangedAtItsSize)
{
    test::App();
    for (qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        TMySkinDrawer drawer;
        drawer.Bitmaps[TMySkinDrawer::bmButton] = Strip(4, 48, 49, ratio);
        for (int state = ssNormal; state <= ssDisabled; ++state) {
            QImage canvas = Canvas(48, 49, ratio);
            {
                QPainter p(&canvas);
                drawer.DrawButtonFace(p, nullptr, state, QRect(0, 0, 48, 49));
            }
            const QImage& strip = drawer.Bitmaps[TMySkinDrawer::bmButton];
            const int cw = strip.width() / 4;
            QImage cell = strip.copy(state * cw, 0, cw, strip.height());
            cell.setDevicePixelRatio(ratio);
            EXPECT_TRUE(canvas == cell) << "state " << state;
        }
    }
}

TEST(ToolbarDrawing, WiderButtonStretchesOnlyTheMiddle)
{
    test::App();
    for (qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        TMySkinDrawer drawer;
        drawer.Bitmaps[TMySkinDrawer::bmButton] = Strip(4, 48, 49, ratio);
        const QImage& strip = drawer.Bitmaps[TMySkinDrawer::bmButton];
        QImage canvas = Canvas(120, 49, ratio);
        {
            QPainter p(&canvas);
            drawer.DrawButtonFace(p, nullptr, ssHot, QRect(0, 0, 120, 49));
        }
        const int k = static_cast<int>(3 * ratio), cw = strip.width() / 4, sx = cw;  // the hot cell
        const int width = canvas.width();
        // The corners and edges, k device pixels wide, are the cell's own.
        for (int x = 0; x < k; ++x) {
            EXPECT_TRUE(Column(canvas, x) == Column(strip, sx + x)) << x;
            EXPECT_TRUE(Column(canvas, width - k + x) == Column(strip, sx + cw - k + x)) << x;
        }
        // Every other column is one of the cell's middle columns, in order,
        // and the stretch reaches both ends of the middle.
        int last = sx + k;
        for (int x = k; x < width - k; ++x) {
            int found = -1;
            for (int c = std::max(last, sx + k); c < sx + cw - k && found < 0; ++c)
                if (Column(canvas, x) == Column(strip, c)) found = c;
            ASSERT_GE(found, 0) << "column " << x << " is no middle column of the cell";
            last = found;
        }
        EXPECT_EQ(last, sx + cw - k - 1);
    }
}

TEST(ToolbarDrawing, MissingBitmapsFallBackToTheStyle)
{
    test::App();
    TMySkinDrawer skinned;  // every strip empty
    TMySkinCustomDrawer plain;
    auto draw = [](TMySkinCustomDrawer& d, int state, bool panel) {
        QImage canvas = Canvas(60, 49);
        QPainter p(&canvas);
        if (panel)
            d.DrawPanel(p, nullptr, QRect(0, 0, 60, 49));
        else
            d.DrawButtonFace(p, nullptr, state, QRect(0, 0, 60, 49));
        p.end();
        return canvas;
    };
    for (int state = ssNormal; state <= ssDisabled; ++state) {
        const QImage ours = draw(skinned, state, false);
        EXPECT_TRUE(ours == draw(plain, state, false)) << state;
        EXPECT_NE(ours.pixel(30, 24), QColor(Qt::magenta).rgb()) << "the style drew nothing";
    }
    const QImage panel = draw(skinned, 0, true);
    EXPECT_TRUE(panel == draw(plain, 0, true));
    EXPECT_EQ(panel.pixel(10, 10), qRgb(0xE3, 0xDF, 0xE0));
}

TEST(ToolbarDrawing, DisabledButtonIsGreyAtEveryRatio)
{
    test::App();
    TMySkinDrawer drawer;
    QPixmap red(64, 64);
    red.fill(QColor(200, 100, 50));
    for (qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        drawer.Bitmaps[TMySkinDrawer::bmButton] = Strip(4, 48, 49, ratio);
        TMySkinButton button;
        button.Drawer = &drawer;
        button.ImageList = {QIcon(red)};
        button.ImageIndex = 0;
        button.resize(48, 49);
        const QImage enabled = button.Render(ratio);
        button.setEnabled(false);
        const QImage disabled = button.Render(ratio);
        ASSERT_EQ(disabled.size(), QSize(48, 49) * ratio);
        EXPECT_EQ(disabled.devicePixelRatio(), ratio);
        // The icon in the middle: 0.3 x 200 + 0.59 x 100 + 0.11 x 50 = 124.5.
        const QPoint centre(static_cast<int>(24 * ratio), static_cast<int>(24 * ratio));
        EXPECT_EQ(enabled.pixel(centre), qRgb(200, 100, 50));
        EXPECT_EQ(disabled.pixel(centre), qRgb(125, 125, 125));
        // The face outside the icon: the disabled cell's pixel, made grey.
        const QImage& strip = drawer.Bitmaps[TMySkinDrawer::bmButton];
        const QRgb cell = strip.pixel(3 * strip.width() / 4 + 1, 1);
        const int g = (300 * qRed(cell) + 590 * qGreen(cell) + 110 * qBlue(cell) + 500) / 1000;
        EXPECT_EQ(disabled.pixel(1, 1), qRgb(g, g, g));
        EXPECT_EQ(button.State(), ssDisabled);
    }
}

TEST(ToolbarDrawing, ProgramStripsLoadAtBothSizes)
{
    test::App();
    for (qreal ratio : {1.0, 2.0}) {
        TMySkinDrawer drawer;
        drawer.LoadProgramBitmaps(ratio);
        const QImage& button = drawer.Bitmaps[TMySkinDrawer::bmButton];
        EXPECT_EQ(button.size(), QSize(192, 49) * ratio);
        EXPECT_EQ(button.devicePixelRatio(), ratio);
        EXPECT_EQ(drawer.Bitmaps[TMySkinDrawer::bmPanel].size(), QSize(48, 49) * ratio);
        EXPECT_TRUE(drawer.Bitmaps[TMySkinDrawer::bmCheckBox].isNull());
    }
}

}  // namespace
}  // namespace ruvo
