/*
 * Paints the sound level as a coloured bar and as a scrolling line. Both widgets clamp what they
 * are given to 0..100 and paint from stored values, so a repaint needs no new data. Adding to a
 * history does not repaint it; the caller must call update().
 */
#include "LevelDisplay.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace ruvo {

void TLevelHistory::Add(int level)
{
    while (values_.size() > kKept) values_.pop_front();
    values_.push_back(std::clamp(level, 0, 100));
}

QColor MeterColour(int level)
{
    const int l = std::clamp(level, 0, 100);
    // The ranges meet without a jump, and no component passes 255: 40 gives green 248, 41 pure
    // green, 70 gives (232, 255, 0), 71 gives (255, 232, 0) and 100 pure red.
    if (l <= 40) return QColor(0, 3 * l + 128, 0);
    if (l <= 70) return QColor(8 * (l - 41), 255, 0);
    return QColor(255, 8 * (100 - l), 0);
}

TLevelMeter::TLevelMeter(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(12, 60);
}

void TLevelMeter::SetLevel(int level)
{
    level = std::clamp(level, 0, 100);
    if (level == level_) return;
    level_ = level;
    update();
}

void TLevelMeter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const int h = height();
    const int top = static_cast<int>((1.0 - level_ / 100.0) * h);
    if (level_ > 0 && width() > 4) p.fillRect(QRect(2, top, width() - 4, h - top), MeterColour(level_));
}

TLevelHistoryBox::TLevelHistoryBox(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(100, 60);
}

void TLevelHistoryBox::SetThreshold(int threshold)
{
    threshold_ = std::clamp(threshold, 0, 100);
    update();
}

void TLevelHistoryBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = width(), h = height();
    p.fillRect(rect(), Qt::black);
    p.setPen(QPen(Qt::gray, 1, Qt::DotLine));
    for (int y : {2, h / 2, h - 2}) p.drawLine(0, y, w, y);
    for (int y = 20; y < h; y += 20) p.drawLine(0, y, w, y);
    const int thresholdY = static_cast<int>((1.0 - threshold_ / 100.0) * h);
    p.fillRect(QRect(0, thresholdY, w, 1), Qt::red);
    const auto& values = history_.Values();
    if (values.empty()) return;
    const int step = static_cast<int>(std::lround(w / 200.0)) + 1;
    QPolygon line;
    int d = 0;
    for (auto it = values.rbegin(); it != values.rend(); ++it, ++d) {
        const int x = w - step * d;
        // Levels under the threshold are drawn flat, 2 pixels above the red line. With h = 100 and
        // threshold 50, level 25 gives min(73, 50) - 2 = 48.
        const int y = std::min(static_cast<int>((h - 2) * (1.0 - *it / 100.0)), thresholdY) - 2;
        line << QPoint(x, y);
        // Tested after the point is added, so the line runs past the left edge.
        if (x < 0) break;
    }
    p.setPen(QPen(Qt::white, 1));
    p.drawPolyline(line);
}

}  // namespace ruvo
