// The recorder's level graphics: a meter box (a bar coloured by level) and
// a history box (the last levels as a line, newest at the right edge, with
// the noise gate's threshold in red). Each draws from its own model, which
// the window fills every 100 ms.
#pragma once

#include <QColor>
#include <QWidget>
#include <deque>

namespace ruvo {

// The levels shown, newest last; before each new value the oldest beyond
// 200 are dropped, so at most 201 are kept.
class TLevelHistory {
public:
    static constexpr size_t kKept = 200;
    void Add(int level);
    void Clear() { values_.clear(); }
    const std::deque<int>& Values() const { return values_; }

private:
    std::deque<int> values_;
};

// Up to 40 green, to 70 yellowing, then red.
QColor MeterColour(int level);

class TLevelMeter : public QWidget {
    Q_OBJECT
public:
    explicit TLevelMeter(QWidget* parent = nullptr);
    void SetLevel(int level);
    int Level() const { return level_; }
    QSize sizeHint() const override { return {24, 100}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int level_ = 0;
};

class TLevelHistoryBox : public QWidget {
    Q_OBJECT
public:
    explicit TLevelHistoryBox(QWidget* parent = nullptr);
    TLevelHistory& History() { return history_; }
    const TLevelHistory& History() const { return history_; }
    void SetThreshold(int threshold);
    QSize sizeHint() const override { return {200, 100}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    TLevelHistory history_;
    int threshold_ = 0;
};

}  // namespace ruvo
