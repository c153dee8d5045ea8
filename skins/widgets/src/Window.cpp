/*
 * Gives a frameless window the outline of its skin, renders it to an image and lets the user drag
 * it. The outline comes either from a mask image composed for the current height or from a ready
 * region; the call made last decides which.
 */
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "ruvo/skinwidgets/SkinWindow.h"

namespace ruvo::skins {

TSkinWindow::TSkinWindow(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint | Qt::Window)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void TSkinWindow::SetMaskShape(const QImage& mask, const TMaskSpec& spec)
{
    mask_ = mask;
    spec_ = spec;
    useMask_ = !mask.isNull() && !spec.Top.isEmpty();
    RebuildShape(true);
}

void TSkinWindow::SetMaskShape2x(const QImage& mask2x)
{
    mask2x_ = mask2x;
}

void TSkinWindow::SetShapeRegion(const QRegion& region)
{
    // Leaving mask mode keeps a later resize from replacing this region.
    useMask_ = false;
    shape_ = region;
    setMask(shape_);
}

void TSkinWindow::RebuildShape(bool force)
{
    // Only a change of height needs a new shape, as the mask is composed for a height alone. A new
    // mask at the same height needs force.
    if (!useMask_ || (!force && builtHeight_ == height())) return;
    builtHeight_ = height();
    shape_ = MaskRegion(ComposeMask(mask_, spec_, height()), spec_, mask_.depth() == 1);
    setMask(shape_);
}

void TSkinWindow::resizeEvent(QResizeEvent* e)
{
    RebuildShape(false);
    QWidget::resizeEvent(e);
}

QImage TSkinWindow::Render(qreal devicePixelRatio)
{
    // At 2x the skin's own 2x mask gives the edges, in device pixels.
    QRegion fine;
    if (useMask_ && !mask2x_.isNull() && devicePixelRatio == 2) {
        const auto twice = [](const QRect& r) { return QRect(r.topLeft() * 2, r.size() * 2); };
        TMaskSpec s = spec_;
        s.Top = twice(s.Top), s.Center = twice(s.Center), s.Bottom = twice(s.Bottom);
        s.Left *= 2, s.TopBorder *= 2, s.Right *= 2, s.BottomBorder *= 2;
        const QImage composed = ComposeMask(mask2x_, s, height() * 2);
        // If the doubled mask does not match the window's doubled width, fine stays empty and the
        // ordinary shape is used.
        if (composed.width() == width() * 2) fine = MaskRegion(composed, s, mask2x_.depth() == 1);
    }
    // The image is sized in device pixels: a 300 by 100 window at ratio 2 gives 600 by 200.
    QImage out(size() * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(devicePixelRatio);
    out.fill(Qt::transparent);
    {
        // Drawing clips to the window's own mask; the shape is applied here.
        const QRegion windowMask = mask();
        clearMask();
        QPainter p(&out);
        if (fine.isEmpty() && !shape_.isEmpty()) p.setClipRegion(shape_);
        render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
        p.end();
        // The mask goes back on once the painter has ended, so the window on screen keeps its
        // outline.
        if (!windowMask.isEmpty()) setMask(windowMask);
    }
    if (fine.isEmpty()) return out;
    QImage shaped(out.size(), QImage::Format_ARGB32_Premultiplied);
    shaped.fill(Qt::transparent);
    // With ratio 1 the copy below runs pixel for pixel, matching fine, which is in device pixels.
    // The real ratio is set on the result afterwards.
    out.setDevicePixelRatio(1);
    {
        QPainter p(&shaped);
        p.setClipRegion(fine);
        p.drawImage(0, 0, out);
    }
    shaped.setDevicePixelRatio(devicePixelRatio);
    return shaped;
}

void TSkinWindow::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    // Moving through the window system where it can (Wayland), by hand elsewhere.
    if (windowHandle() && windowHandle()->startSystemMove()) return;
    dragging_ = true;
    // Remembers where inside the window it was grabbed: pressed at (500, 300) with the corner at
    // (450, 280), the offset is (50, 20), and each move subtracts it again.
    dragFrom_ = e->globalPosition().toPoint() - frameGeometry().topLeft();
}

void TSkinWindow::mouseMoveEvent(QMouseEvent* e)
{
    // The button test keeps moves that arrive after the release from dragging the window.
    if (dragging_ && (e->buttons() & Qt::LeftButton)) move(e->globalPosition().toPoint() - dragFrom_);
}

}  // namespace ruvo::skins
