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

void TSkinWindow::SetShapeRegion(const QRegion& region)
{
    useMask_ = false;
    shape_ = region;
    setMask(shape_);
}

void TSkinWindow::RebuildShape(bool force)
{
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
    QImage out(size() * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(devicePixelRatio);
    out.fill(Qt::transparent);
    {
        QPainter p(&out);
        if (!shape_.isEmpty()) p.setClipRegion(shape_);
        render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    return out;
}

void TSkinWindow::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    // Moving through the window system where it can (Wayland), by hand elsewhere.
    if (windowHandle() && windowHandle()->startSystemMove()) return;
    dragging_ = true;
    dragFrom_ = e->globalPosition().toPoint() - frameGeometry().topLeft();
}

void TSkinWindow::mouseMoveEvent(QMouseEvent* e)
{
    if (dragging_ && (e->buttons() & Qt::LeftButton)) move(e->globalPosition().toPoint() - dragFrom_);
}

}  // namespace ruvo::skins
