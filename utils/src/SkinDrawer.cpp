/*
 * Draws buttons, check and radio marks, progress bars and panels, either with Qt's widget style or
 * from image strips. The base drawer uses the style, except for the panel, which it fills with a
 * colour. The strip drawer overrides these methods and falls back to the base one when the strip
 * it needs is null. A strip holds cells of equal width side by side; the state or the part picks
 * the cell, and DrawFrameCell fits it to the target. MainDrawer() hands out the shared drawer,
 * which SetMainDrawer replaces.
 */
#include "SkinDrawer.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionProgressBar>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace ruvo {

namespace {

const QStyle* StyleOf(const QWidget* control)
{
    return control ? control->style() : QApplication::style();
}

QStyle::State StateFlags(int state)
{
    QStyle::State s = QStyle::State_Raised;
    if (state != ssDisabled) s |= QStyle::State_Enabled;
    if (state == ssHot) s |= QStyle::State_MouseOver;
    if (state == ssPressed) s |= QStyle::State_Sunken;
    return s;
}

void StyleMark(QPainter& painter, const QWidget* control, const QString& text, bool checked, int state,
               const QRect& rect, QStyle::ControlElement element)
{
    QStyleOptionButton opt;
    // Without a control the option keeps its defaults and the application's style draws.
    if (control) opt.initFrom(control);
    opt.rect = rect;
    opt.text = text;
    // Set after initFrom and replacing its flags, so the state passed in decides the look, not the
    // control's own at that moment.
    opt.state = StateFlags(state) | (checked ? QStyle::State_On : QStyle::State_Off);
    StyleOf(control)->drawControl(element, &opt, &painter, control);
}

}  // namespace

// Draws one cell of a strip in nine parts: the corners keep their size, the edges stretch one way
// and the centre both ways. A null strip, a cell out of range or an empty target draws nothing.
void DrawFrameCell(QPainter& painter, const QRect& target, int cell, int k, int cells, const QImage& strip)
{
    if (strip.isNull() || cells <= 0 || cell < 0 || cell >= cells || target.isEmpty()) return;
    const qreal ratio = strip.devicePixelRatio();
    // Whole pixels only: a strip 194 wide with 4 cells has cells of 48, and the last 2 columns are
    // not used.
    const int cw = strip.width() / cells, ch = strip.height();
    const int sx = cell * cw;
    // A cell that already has the target's logical size is copied in one piece: 96 pixels at ratio
    // 2 fit a target 48 wide.
    if (std::lround(cw / ratio) == target.width() && std::lround(ch / ratio) == target.height()) {
        painter.drawImage(QRectF(target), strip, QRectF(sx, 0, cw, ch));
        return;
    }
    // Corners of k logical pixels, at most half the cell.
    const int kx = std::min(static_cast<int>(std::lround(k * ratio)), cw / 2);
    const int ky = std::min(static_cast<int>(std::lround(k * ratio)), ch / 2);
    // At most half the target, so opposite corners cannot overlap. With corners of 8 and a target
    // 10 wide, both shrink to 5 and the middle part is empty.
    const qreal lx = std::min<qreal>(kx / ratio, target.width() / 2.0);
    const qreal ly = std::min<qreal>(ky / ratio, target.height() / 2.0);
    // Uses left plus width because QRect::right() is one less than the real edge.
    const qreal tx[4] = {qreal(target.left()), target.left() + lx, target.left() + target.width() - lx,
                         qreal(target.left() + target.width())};
    const qreal ty[4] = {qreal(target.top()), target.top() + ly, target.top() + target.height() - ly,
                         qreal(target.top() + target.height())};
    // These cuts are in strip pixels, those above in logical ones: a corner of 8 at ratio 2 cuts a
    // cell of 96 at 0, 16, 80 and 96.
    const int ux[4] = {sx, sx + kx, sx + cw - kx, sx + cw};
    const int uy[4] = {0, ky, ch - ky, ch};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const QRectF to(tx[i], ty[j], tx[i + 1] - tx[i], ty[j + 1] - ty[j]);
            const QRectF from(ux[i], uy[j], ux[i + 1] - ux[i], uy[j + 1] - uy[j]);
            if (!to.isEmpty() && !from.isEmpty()) painter.drawImage(to, strip, from);
        }
    }
}

void MakeGrey(QImage& image)
{
    // The loop reads each line as 32-bit QRgb values, so other formats are converted first.
    if (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_ARGB32 &&
        image.format() != QImage::Format_RGB32)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            // In thousandths, so the rounding is exact: 0.3 R + 0.59 G + 0.11 B.
            const int g = (300 * qRed(p) + 590 * qGreen(p) + 110 * qBlue(p) + 500) / 1000;
            // Pure red of 255 becomes (76500 + 500) / 1000 = 77. The weights add up to 1000, so
            // grey never exceeds the largest channel, and a premultiplied pixel stays within its
            // alpha.
            line[x] = qRgba(g, g, g, qAlpha(p));
        }
    }
}

// ---- the style's drawing ----

void TMySkinCustomDrawer::DrawButtonFace(QPainter& painter, const QWidget* control, int state,
                                         const QRect& rect)
{
    QStyleOptionButton opt;
    if (control) opt.initFrom(control);
    opt.rect = rect;
    opt.state = StateFlags(state);
    StyleOf(control)->drawControl(QStyle::CE_PushButtonBevel, &opt, &painter, control);
}

void TMySkinCustomDrawer::DrawCheckBox(QPainter& painter, const QWidget* control, const QString& text,
                                       bool checked, int state, const QRect& rect)
{
    StyleMark(painter, control, text, checked, state, rect, QStyle::CE_CheckBox);
}

void TMySkinCustomDrawer::DrawRadioButton(QPainter& painter, const QWidget* control, const QString& text,
                                          bool checked, int state, const QRect& rect)
{
    StyleMark(painter, control, text, checked, state, rect, QStyle::CE_RadioButton);
}

void TMySkinCustomDrawer::DrawProgressBar(QPainter& painter, const QWidget* control, const QRect& bar,
                                          const QRect& chunk)
{
    QStyleOptionProgressBar opt;
    if (control) opt.initFrom(control);
    opt.rect = bar;
    opt.minimum = 0;
    // At least 1, because Qt takes a range from 0 to 0 as a busy indicator.
    opt.maximum = std::max(1, bar.width());
    // Progress is counted in pixels. For a bar from 0 to 199 and a chunk ending at 49 it is 50 of
    // 200; the 1 is added because right() is the last pixel inside.
    opt.progress = chunk.isEmpty() ? 0 : std::clamp(chunk.right() - bar.left() + 1, 0, opt.maximum);
    opt.state |= QStyle::State_Horizontal;
    StyleOf(control)->drawControl(QStyle::CE_ProgressBar, &opt, &painter, control);
}

void TMySkinCustomDrawer::DrawPanel(QPainter& painter, const QWidget*, const QRect& rect)
{
    painter.fillRect(rect, BackgroundColor());
}

// ---- from the strips ----

void TMySkinDrawer::DrawButtonFace(QPainter& painter, const QWidget* control, int state, const QRect& rect)
{
    const QImage& strip = Bitmaps[bmButton];
    if (strip.isNull()) return TMySkinCustomDrawer::DrawButtonFace(painter, control, state, rect);
    // The state number is the cell number; a state outside 0 to 3 takes the nearest cell.
    DrawFrameCell(painter, rect, std::clamp(state, 0, 3), FrameCorner(), 4, strip);
}

// Draws a mark at its own size, centred in height, with the text to its right. The strip must not
// be null, which both callers check first.
void TMySkinDrawer::DrawMark(QPainter& painter, const QImage& strip, const QString& text, bool checked,
                             int state, const QRect& rect)
{
    const int cells = 8;
    const qreal ratio = strip.devicePixelRatio();
    const int cw = strip.width() / cells;
    const QSizeF size(cw / ratio, strip.height() / ratio);
    const QPointF at(rect.left(), rect.top() + (rect.height() - size.height()) / 2);
    // Four unchecked cells come first, then four checked ones, so checked with the mouse over it
    // is 4 + 1 = 5.
    const int cell = (checked ? 4 : 0) + std::clamp(state, 0, 3);
    painter.drawImage(QRectF(at, size), strip, QRectF(cell * cw, 0, cw, strip.height()));
    // The mark's width is rounded up before the gap of 5, so a mark 13.5 wide puts the text at 19.
    const QRect textRect(rect.left() + static_cast<int>(std::ceil(size.width())) + 5, rect.top(),
                         rect.width() - static_cast<int>(std::ceil(size.width())) - 5, rect.height());
    // Keeps the pen set here from reaching the caller's later drawing.
    painter.save();
    painter.setPen(state == ssDisabled ? Qt::gray : TextColor(0));
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
    painter.restore();
}

void TMySkinDrawer::DrawCheckBox(QPainter& painter, const QWidget* control, const QString& text, bool checked,
                                 int state, const QRect& rect)
{
    if (Bitmaps[bmCheckBox].isNull())
        return TMySkinCustomDrawer::DrawCheckBox(painter, control, text, checked, state, rect);
    DrawMark(painter, Bitmaps[bmCheckBox], text, checked, state, rect);
}

void TMySkinDrawer::DrawRadioButton(QPainter& painter, const QWidget* control, const QString& text,
                                    bool checked, int state, const QRect& rect)
{
    if (Bitmaps[bmRadio].isNull())
        return TMySkinCustomDrawer::DrawRadioButton(painter, control, text, checked, state, rect);
    DrawMark(painter, Bitmaps[bmRadio], text, checked, state, rect);
}

// An empty chunk draws cell 2 over the whole bar. Otherwise cell 0 covers the whole bar and cell 1
// is then painted over the part after the chunk, so this order must stay.
void TMySkinDrawer::DrawProgressBar(QPainter& painter, const QWidget* control, const QRect& bar,
                                    const QRect& chunk)
{
    const QImage& strip = Bitmaps[bmProgress];
    if (strip.isNull()) return TMySkinCustomDrawer::DrawProgressBar(painter, control, bar, chunk);
    if (chunk.isEmpty()) return DrawFrameCell(painter, bar, 2, FrameCorner(), 3, strip);
    DrawFrameCell(painter, bar, 0, 8, 3, strip);
    // For a bar from 0 to 199 and a chunk ending at 49, the rest starts at 50 and is 150 wide. A
    // chunk that reaches the end leaves a width of 0 and nothing more is drawn.
    const QRect rest(chunk.right() + 1, bar.top(), bar.right() - chunk.right(), bar.height());
    if (!rest.isEmpty()) DrawFrameCell(painter, rest, 1, FrameCorner(), 3, strip);
}

void TMySkinDrawer::DrawPanel(QPainter& painter, const QWidget* control, const QRect& rect)
{
    const QImage& strip = Bitmaps[bmPanel];
    if (strip.isNull()) return TMySkinCustomDrawer::DrawPanel(painter, control, rect);
    DrawFrameCell(painter, rect, 0, FrameCorner(), 1, strip);
}

// Fills the button and panel strips only. An image that fails to load stays null, and the style
// then draws that control.
void TMySkinDrawer::LoadProgramBitmaps(qreal devicePixelRatio)
{
    // A ratio of exactly 1.25 still takes the plain images; 1.5 takes the double ones.
    const bool twice = devicePixelRatio > 1.25;
    for (auto [index, name] : {std::pair{bmButton, "btn"}, std::pair{bmPanel, "pnl"}}) {
        QImage image(QStringLiteral(":/utils/toolbar/%1%2.png").arg(name, twice ? "@2x" : ""));
        image.setDevicePixelRatio(twice ? 2 : 1);
        Bitmaps[index] = image;
    }
}

// ---- the program-wide drawer ----

namespace {
// Built at the first call, so it can be used at any point of start-up.
std::unique_ptr<TMySkinCustomDrawer>& MainDrawerSlot()
{
    static std::unique_ptr<TMySkinCustomDrawer> drawer;
    return drawer;
}
}  // namespace

// The reference holds only until SetMainDrawer is called, so fetch it for each use and do not
// store it.
TMySkinCustomDrawer& MainDrawer()
{
    auto& slot = MainDrawerSlot();
    if (!slot) slot = std::make_unique<TMySkinCustomDrawer>();
    return *slot;
}

// Destroys the previous drawer. Passing null makes the next MainDrawer() call create a plain style
// drawer.
void SetMainDrawer(std::unique_ptr<TMySkinCustomDrawer> drawer)
{
    MainDrawerSlot() = std::move(drawer);
}

}  // namespace ruvo
