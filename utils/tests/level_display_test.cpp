// The recorder's level graphics as pixels: the meter's colours and bar, the
// history's threshold line and newest point, and the history's length.
#include <gtest/gtest.h>

#include <QImage>

#include "LevelDisplay.h"
#include "UtilsTestApp.h"

namespace ruvo {
namespace {

QImage Draw(QWidget& w, int width, int height)
{
    w.resize(width, height);
    QImage image(width, height, QImage::Format_RGB32);
    w.render(&image);
    return image;
}

TEST(LevelDisplay, MeterColoursAndBar)
{
    struct {
        int level;
        QColor colour;
    } colours[] = {{0, {0, 128, 0}},    {40, {0, 248, 0}},   {41, {0, 255, 0}},
                   {70, {232, 255, 0}}, {71, {255, 232, 0}}, {100, {255, 0, 0}}};
    for (const auto& c : colours) EXPECT_EQ(MeterColour(c.level), c.colour) << c.level;

    test::App();
    TLevelMeter meter;
    meter.SetLevel(50);
    const QImage image = Draw(meter, 20, 100);
    EXPECT_EQ(image.pixelColor(10, 75), MeterColour(50));
    EXPECT_EQ(image.pixelColor(10, 50), MeterColour(50));  // from (1 - 50 / 100) x height down
    EXPECT_EQ(image.pixelColor(10, 49), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(1, 75), QColor(Qt::black));  // 2 pixels in from each side
    EXPECT_EQ(image.pixelColor(18, 75), QColor(Qt::black));
}

TEST(LevelDisplay, HistoryLineThresholdAndLength)
{
    test::App();
    TLevelHistoryBox box;
    box.SetThreshold(30);
    for (int i = 0; i < 250; ++i) box.History().Add(i % 2 ? 0 : 50);
    EXPECT_EQ(box.History().Values().size(), 201u);  // the oldest beyond 200 dropped before each value
    for (int i = 0; i < 3; ++i) box.History().Add(50);
    const QImage image = Draw(box, 200, 100);
    EXPECT_EQ(image.pixelColor(100, 70), QColor(Qt::red));  // at (1 - 30 / 100) x height
    // The newest points from the right edge, 2 pixels apart, at
    // min(98 x (1 - 0.5), 70) - 2.
    EXPECT_EQ(image.pixelColor(197, 47), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(197, 46), QColor(Qt::black));
}

}  // namespace
}  // namespace ruvo
