// The base of skinned windows: frameless and translucent, shaped by the
// skin's mask (or a background's opaque pixels), moved by dragging.
#pragma once

#include <QImage>
#include <QRegion>
#include <QWidget>

#include "ruvo/skins/Binding.h"

namespace ruvo::skins {

class TSkinWindow : public QWidget {
    Q_OBJECT
public:
    explicit TSkinWindow(QWidget* parent = nullptr);

    // The shape from "SKIN_MASK" and "mask.bmp"; rebuilt when the height
    // changes or when forced.
    void SetMaskShape(const QImage& mask, const TMaskSpec& spec);
    // The skin's "mask@2x.bmp": renders at a ratio of 2 take their
    // alpha from it, so the edges are as fine as the 2x bitmaps.
    void SetMaskShape2x(const QImage& mask2x);
    // The shape from the opaque pixels of a background (equalizer, tray).
    void SetShapeRegion(const QRegion& region);
    void RebuildShape(bool force = false);
    QRegion Shape() const { return shape_; }
    // The window drawn off screen, the shape applied as alpha.
    QImage Render(qreal devicePixelRatio = 1.0);

protected:
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;

private:
    QImage mask_, mask2x_;
    TMaskSpec spec_;
    bool useMask_ = false;
    int builtHeight_ = -1;
    QRegion shape_;
    QPoint dragFrom_;
    bool dragging_ = false;
};

}  // namespace ruvo::skins
