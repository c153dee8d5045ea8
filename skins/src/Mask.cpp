// Window shapes from mask bitmaps and from backgrounds.
#include <algorithm>
#include <vector>

#include <QPainter>

#include "ruvo/skins/Binding.h"
#include "ruvo/skins/Theme.h"

namespace ruvo::skins {

namespace {

// A key pixel lies outside the shape. Full transparency counts as key in either mode; otherwise
// the key colour is white for one-bit masks and kKeyColorRgb for the rest.
bool IsKey(QRgb px, bool oneBit)
{
    if (qAlpha(px) == 0) return true;
    return (px & 0xFFFFFF) == (oneBit ? 0xFFFFFFu : kKeyColorRgb);
}

// The runs of non-key pixels of an area, one band per row, as a region.
QRegion Runs(const QImage& img, const QRect& area, bool oneBit, const QPoint& shift = {})
{
    // Pixels are read through raw row pointers, so the area must lie within the image. The rows
    // are read as QRgb, so callers convert with AsArgb first.
    const QRect a = area.intersected(img.rect());
    std::vector<QRect> rects;
    for (int y = a.top(); y <= a.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        int x = a.left();
        while (x <= a.right()) {
            while (x <= a.right() && IsKey(line[x], oneBit)) ++x;
            const int start = x;
            while (x <= a.right() && !IsKey(line[x], oneBit)) ++x;
            // The run covers start up to but not including x: with key pixels at 0, 1 and 5,
            // pixels 2 to 4 give start 2 and width 3.
            if (x > start) rects.emplace_back(start - shift.x(), y - shift.y(), x - start, 1);
        }
    }
    QRegion r;
    // setRects needs sorted rectangles that neither overlap nor touch sideways. Scanning rows
    // downwards and left to right ensures this, as a key pixel separates two runs of a row.
    if (!rects.empty()) r.setRects(rects.data(), static_cast<int>(rects.size()));
    return r;
}

QImage AsArgb(const QImage& img)
{
    return img.format() == QImage::Format_ARGB32 ? img : img.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

QImage ComposeMask(const QImage& mask, const TMaskSpec& spec, int height)
{
    const QRect bounds = mask.rect();
    const QRect top = spec.Top.intersected(bounds), center = spec.Center.intersected(bounds),
                bottom = spec.Bottom.intersected(bounds);
    height = std::clamp(height, 0, kMaxControlSize);
    if (top.isEmpty() || height == 0) return {};
    QImage out(top.width(), height, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    const QImage src = AsArgb(mask);
    QPainter p(&out);
    // Source mode copies alpha as it is, so transparent mask pixels stay transparent.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    // The centre piece is repeated between top and bottom, and its last copy is cut. With pieces
    // of 20, 8 and 10 and a height of 50, bottomY is 40 and copies start at 20, 28 and 36, the
    // last only 4 rows high.
    const int bottomY = height - bottom.height();
    // A zero-height or missing centre piece fills nothing.
    if (!center.isEmpty())
        for (int y = top.height(); y < bottomY; y += center.height())
            p.drawImage(
                QRect(0, y, center.width(), std::min(center.height(), bottomY - y)), src,
                QRect(center.topLeft(), QSize(center.width(), std::min(center.height(), bottomY - y))));
    if (!bottom.isEmpty()) p.drawImage(QPoint(0, bottomY), src, bottom);
    // The top is drawn last, so it wins where a small height makes the pieces overlap.
    p.drawImage(QPoint(0, 0), src, top);
    p.end();
    return out;
}

QRegion MaskRegion(const QImage& composed, const TMaskSpec& spec, bool oneBit)
{
    if (composed.isNull()) return {};
    const QImage img = AsArgb(composed);
    const int w = img.width(), h = img.height();
    QRegion r;
    const QRect inner(spec.Left, spec.TopBorder, w - spec.Right - spec.Left,
                      h - spec.BottomBorder - spec.TopBorder);
    // The inside of the borders is taken as solid without looking at its pixels; only the border
    // strips are scanned. Borders that use up the whole image leave no inner part.
    if (inner.isValid()) r = QRegion(inner);
    r += Runs(img, QRect(0, 0, spec.Left, h), oneBit);
    r += Runs(img, QRect(0, 0, w, spec.TopBorder), oneBit);
    r += Runs(img, QRect(0, h - spec.BottomBorder, w, spec.BottomBorder), oneBit);
    r += Runs(img, QRect(w - spec.Right, 0, spec.Right, h), oneBit);
    return r;
}

// An empty source means the whole image. The region is moved so that the corner of the source
// becomes (0,0).
QRegion OpaqueRegion(const QImage& image, const QRect& source)
{
    if (image.isNull()) return {};
    const QRect area = source.isEmpty() ? image.rect() : source;
    return Runs(AsArgb(image), area, false, area.topLeft());
}

}  // namespace ruvo::skins
