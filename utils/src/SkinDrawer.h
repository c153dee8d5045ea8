// The toolbar drawing of the utilities program: a drawer paints button faces
// and panel backgrounds from bitmap strips, and falls back to the Qt style's
// own drawing for anything that has no bitmap. Buttons and panels ask the
// program-wide drawer unless they have one of their own.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <array>
#include <memory>

class QPainter;
class QWidget;

namespace ruvo {

// Button states, which are also the cells of the button strip.
enum TMySkinState : int { ssNormal = 0, ssHot = 1, ssPressed = 2, ssDisabled = 3 };

// Draws cell `cell` of a strip of `cells` equal cells into target: copied
// unchanged when the cell has the target's size, else as nine pieces (the
// k x k corners copied, the edges stretched along, the middle stretched to
// fill). Sizes are logical: a strip with a device pixel ratio of 2 is drawn
// from its 2x pixels.
void DrawFrameCell(QPainter& painter, const QRect& target, int cell, int k, int cells, const QImage& strip);

// The default drawer: the Qt style's drawing.
class TMySkinCustomDrawer {
public:
    virtual ~TMySkinCustomDrawer() = default;

    virtual QColor BackgroundColor() const { return QColor(0xE3, 0xDF, 0xE0); }
    virtual int FilterHeight(int height) const { return height; }
    virtual QSize SmallButtonCell() const { return {10, 20}; }
    virtual QColor SecondColor() const { return QColor(0xBC, 0xBC, 0xBC); }
    virtual QColor TextColor(int /*index*/) const { return Qt::black; }
    // control: the widget whose style and palette are used (may be null).
    virtual void DrawButtonFace(QPainter& painter, const QWidget* control, int state, const QRect& rect);
    virtual void DrawCheckBox(QPainter& painter, const QWidget* control, const QString& text, bool checked,
                              int state, const QRect& rect);
    virtual void DrawRadioButton(QPainter& painter, const QWidget* control, const QString& text, bool checked,
                                 int state, const QRect& rect);
    virtual int FrameCorner() const { return 3; }
    // chunk: the filled part of the bar, or an empty rectangle for none.
    virtual void DrawProgressBar(QPainter& painter, const QWidget* control, const QRect& bar,
                                 const QRect& chunk);
    virtual void DrawPanel(QPainter& painter, const QWidget* control, const QRect& rect);
};

// The skinned drawer: eight strips, each drawn from when it is not empty.
class TMySkinDrawer : public TMySkinCustomDrawer {
public:
    enum Bitmap : int {
        bmButton = 0,    // four cells: normal, hot, pressed, disabled
        bmPanel = 1,     // one cell
        bmCheckBox = 2,  // eight cells: checked x 4 + state
        bmRadio = 3,
        bmSmall1 = 4,
        bmSmall2 = 5,
        bmProgress = 6,  // three cells: frame, filled part, empty bar
        bmScroll = 7,
    };
    QImage Bitmaps[8];

    void DrawButtonFace(QPainter& painter, const QWidget* control, int state, const QRect& rect) override;
    void DrawCheckBox(QPainter& painter, const QWidget* control, const QString& text, bool checked, int state,
                      const QRect& rect) override;
    void DrawRadioButton(QPainter& painter, const QWidget* control, const QString& text, bool checked,
                         int state, const QRect& rect) override;
    void DrawProgressBar(QPainter& painter, const QWidget* control, const QRect& bar,
                         const QRect& chunk) override;
    void DrawPanel(QPainter& painter, const QWidget* control, const QRect& rect) override;

    // The program's own strips ("BTN" and "PNL"), at 2x when the ratio asks.
    void LoadProgramBitmaps(qreal devicePixelRatio);

private:
    void DrawMark(QPainter& painter, const QImage& strip, const QString& text, bool checked, int state,
                  const QRect& rect);
};

// The program-wide drawer, made on first use (a plain style drawer until a
// skinned one is set).
TMySkinCustomDrawer& MainDrawer();
// Replaces the program-wide drawer (the old one is freed).
void SetMainDrawer(std::unique_ptr<TMySkinCustomDrawer> drawer);

// Each pixel's three channels set to round(0.3 R + 0.59 G + 0.11 B); alpha kept.
void MakeGrey(QImage& image);

}  // namespace ruvo
