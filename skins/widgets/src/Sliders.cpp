/*
 * Implements two skinned controls on QAbstractSlider: a slider for either orientation and a
 * vertical scroll bar with two step buttons. Binding a skin stores a look and a bitmap, which
 * painting and mouse handling then share. ThumbRect turns a value into a place, mouse handling
 * does the reverse, and the base class keeps the result in range and signals the change, which
 * triggers the repaint.
 */
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "ruvo/skinwidgets/SkinControls.h"

namespace ruvo::skins {

TSkinSlider::TSkinSlider(QWidget* parent, const QString& name, Qt::Orientation orientation,
                         int defaultPosition)
    : QAbstractSlider(parent), default_(defaultPosition)
{
    setObjectName(name);
    setAccessibleName(name);
    setOrientation(orientation);
    // The range must come before the value: QAbstractSlider starts with 0 to 99 and would cut a
    // default of 100.
    setRange(0, 100);
    setValue(defaultPosition);
    setFocusPolicy(Qt::StrongFocus);
    setPageStep(10);
    connect(this, &QAbstractSlider::valueChanged, this, [this] { update(); });
}

void TSkinSlider::BindSkin(const TSkinSource& source)
{
    // The present orientation is only passed in as a suggestion; SetLook then adopts the one in
    // the returned look.
    SetLook(BindSlider(source.Context(), SkinKeyOf(this), orientation() == Qt::Horizontal), source.Bitmap);
}

void TSkinSlider::SetLook(const TSliderLook& look, const TSkinBitmap& bitmap)
{
    look_ = look;
    bitmap_ = bitmap;
    setOrientation(look.Horizontal ? Qt::Horizontal : Qt::Vertical);
    // Empty bounds leave the geometry as the owner set it.
    if (!look.Bounds.isEmpty()) setGeometry(look.Bounds);
    update();
}

// The thumb travels the length less its own size and the offset at each end;
// vertical sliders have their maximum at the top.
QRect TSkinSlider::ThumbRect(int v) const
{
    const QSize t = look_.Thumb.isEmpty() ? QSize(8, 8) : look_.Thumb.size();
    const int span = maximum() - minimum();
    // An empty range would divide by zero, so the thumb then rests at the minimum.
    const double f = span > 0 ? double(v - minimum()) / span : 0;
    if (look_.Horizontal) {
        const int travel = std::max(0, width() - t.width() - 2 * look_.Offset);
        // With a width of 100, a thumb of 10 and an offset of 5 the travel is 80. Value 41 of 0 to
        // 100 gives 32.8, rounded to 33, so the thumb starts at x 38.
        return QRect(look_.Offset + int(f * travel + 0.5), (height() - t.height()) / 2, t.width(),
                     t.height());
    }
    const int travel = std::max(0, height() - t.height() - 2 * look_.Offset);
    return QRect((width() - t.width()) / 2, look_.Offset + int((1 - f) * travel + 0.5), t.width(),
                 t.height());
}

// The inverse of ThumbRect, taking pos as the thumb's centre. In the same example x 43 gives (43 -
// 5 - 5) / 80 = 0.4125, which is value 41. The thumb size fallback must match the one there, or
// clicks and drawing drift apart.
int TSkinSlider::ValueAt(const QPoint& pos) const
{
    const QSize t = look_.Thumb.isEmpty() ? QSize(8, 8) : look_.Thumb.size();
    double f;
    if (look_.Horizontal) {
        // At least 1 here, since the travel is a divisor.
        const int travel = std::max(1, width() - t.width() - 2 * look_.Offset);
        f = double(pos.x() - look_.Offset - t.width() / 2) / travel;
    } else {
        const int travel = std::max(1, height() - t.height() - 2 * look_.Offset);
        f = 1 - double(pos.y() - look_.Offset - t.height() / 2) / travel;
    }
    return minimum() + int(std::clamp(f, 0.0, 1.0) * (maximum() - minimum()) + 0.5);
}

void TSkinSlider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect all(0, 0, width(), height());
    DrawSkinPiece(p, QRect(QPoint(0, 0), look_.Background.size()), bitmap_, look_.Background);
    // The filled background shows up to the thumb's centre.
    const QRect thumb = ThumbRect(value());
    if (!look_.Filled.isEmpty()) {
        QRect part = look_.Horizontal ? QRect(0, 0, thumb.center().x() + 1, height())
                                      : QRect(0, thumb.center().y(), width(), height() - thumb.center().y());
        // The part is cut to the size of the filled image and then shifted by its origin, so
        // source and target stay aligned pixel for pixel.
        part = part.intersected(QRect(QPoint(0, 0), look_.Filled.size()));
        DrawSkinPiece(p, part, bitmap_, part.translated(look_.Filled.topLeft()));
    }
    DrawSkinPiece(p, thumb, bitmap_, look_.Thumb);
    if (hasFocus()) DrawFocusMark(p, all);
}

void TSkinSlider::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    dragging_ = true;
    // Goes before the move, because QAbstractSlider emits sliderMoved only while the slider is
    // down.
    setSliderDown(true);
    setSliderPosition(ValueAt(e->position().toPoint()));
    ShowHint();
}

void TSkinSlider::mouseMoveEvent(QMouseEvent* e)
{
    if (!dragging_) return;
    setSliderPosition(ValueAt(e->position().toPoint()));
    ShowHint();
}

void TSkinSlider::mouseReleaseEvent(QMouseEvent*)
{
    if (!dragging_) return;
    dragging_ = false;
    setSliderDown(false);
    QToolTip::hideText();
}

void TSkinSlider::mouseDoubleClickEvent(QMouseEvent*)
{
    // The first press of the double click has already moved the slider; this puts it back to the
    // default.
    setValue(default_);
}

void TSkinSlider::keyPressEvent(QKeyEvent* e)
{
    // "0" (or Delete) returns to the default position; arrows and pages move.
    if (e->key() == Qt::Key_0 || e->key() == Qt::Key_Delete) {
        setValue(default_);
        return;
    }
    QAbstractSlider::keyPressEvent(e);
}

void TSkinSlider::ShowHint()
{
    // The slider position is shown rather than the value, as the two differ during a drag if
    // tracking is off.
    const QString text = HintText ? HintText(sliderPosition()) : QString::number(sliderPosition());
    setToolTip(text);
    if (isVisible()) QToolTip::showText(mapToGlobal(ThumbRect(sliderPosition()).topLeft()), text, this);
}

// ---- Scroll bar ----

TSkinScrollBar::TSkinScrollBar(QWidget* parent, const QString& prefix)
    : QAbstractSlider(parent),
      up_(new TSkinButton(this, prefix + "UP")),
      down_(new TSkinButton(this, prefix + "DOWN"))
{
    setObjectName(prefix);
    setAccessibleName(prefix);
    setOrientation(Qt::Vertical);
    // The bar places its buttons itself in resizeEvent.
    up_->KeepBounds = down_->KeepBounds = true;
    up_->setFocusPolicy(Qt::NoFocus);
    down_->setFocusPolicy(Qt::NoFocus);
    // A held button emits clicked repeatedly, so the bar keeps stepping.
    up_->setAutoRepeat(true);
    down_->setAutoRepeat(true);
    connect(up_, &QAbstractButton::clicked, this, [this] { triggerAction(SliderSingleStepSub); });
    connect(down_, &QAbstractButton::clicked, this, [this] { triggerAction(SliderSingleStepAdd); });
    connect(this, &QAbstractSlider::valueChanged, this, [this] { update(); });
    connect(this, &QAbstractSlider::rangeChanged, this, [this] { update(); });
}

void TSkinScrollBar::BindSkin(const TSkinSource& source)
{
    look_ = BindScrollBar(source.Context(), SkinKeyOf(this));
    bitmap_ = source.Bitmap;
    up_->SetLook(look_.Up, bitmap_);
    down_->SetLook(look_.Down, bitmap_);
    if (look_.Width > 0) setFixedWidth(look_.Width);
    // A new skin can change the button heights without resizing the bar, so the layout is redone
    // by hand. Null is fine because the handler ignores its argument.
    resizeEvent(nullptr);
    update();
}

void TSkinScrollBar::resizeEvent(QResizeEvent*)
{
    const int uh = look_.Up.Strip[0].height(), dh = look_.Down.Strip[0].height();
    up_->setGeometry(0, 0, width(), uh);
    down_->setGeometry(0, height() - dh, width(), dh);
}

QRect TSkinScrollBar::TrackRect() const
{
    const int uh = look_.Up.Strip[0].height(), dh = look_.Down.Strip[0].height();
    return QRect(0, uh, width(), std::max(0, height() - uh - dh));
}

QRect TSkinScrollBar::ThumbRect() const
{
    const QRect track = TrackRect();
    // The thumb is at least 8 pixels high but never higher than the track.
    const int th = std::min(track.height(), std::max(look_.SliderThumb.height(), 8));
    const int span = maximum() - minimum();
    const double f = span > 0 ? double(value() - minimum()) / span : 0;
    return QRect(0, track.top() + int(f * (track.height() - th) + 0.5), width(), th);
}

void TSkinScrollBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect track = TrackRect();
    const QRect& bk = look_.SliderBackground;
    // The background repeats down the track.
    if (!bk.isEmpty())
        for (int y = track.top(); y < track.bottom() + 1; y += bk.height()) {
            // QRect::bottom is the last row inside, hence the + 1. The last tile is shortened to
            // what remains.
            const int h = std::min(bk.height(), track.bottom() + 1 - y);
            DrawSkinPiece(p, QRect(0, y, bk.width(), h), bitmap_, QRect(bk.topLeft(), QSize(bk.width(), h)));
        }
    // With nothing to scroll, no thumb is drawn.
    if (maximum() > minimum()) {
        const QRect t = ThumbRect();
        const QRect& th = look_.SliderThumb;
        // Ends of the thumb image kept, its middle stretched.
        const int cap = std::min(th.height() / 3, t.height() / 2);
        DrawSkinPiece(p, QRect(t.x(), t.y(), th.width(), cap), bitmap_,
                      QRect(th.x(), th.y(), th.width(), cap));
        DrawSkinPiece(p, QRect(t.x(), t.y() + cap, th.width(), t.height() - 2 * cap), bitmap_,
                      QRect(th.x(), th.y() + cap, th.width(), th.height() - 2 * cap));
        DrawSkinPiece(p, QRect(t.x(), t.bottom() + 1 - cap, th.width(), cap), bitmap_,
                      QRect(th.x(), th.bottom() + 1 - cap, th.width(), cap));
    }
}

void TSkinScrollBar::mousePressEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    const QRect t = ThumbRect();
    if (t.contains(pos)) {
        // Remembers where the thumb was gripped; -1 means no drag, and a press beside the thumb
        // moves by a page.
        dragOffset_ = pos.y() - t.top();
        setSliderDown(true);
        return;
    }
    dragOffset_ = -1;
    triggerAction(pos.y() < t.top() ? SliderPageStepSub : SliderPageStepAdd);
}

void TSkinScrollBar::mouseMoveEvent(QMouseEvent* e)
{
    if (dragOffset_ < 0) return;
    const QRect track = TrackRect();
    const int th = ThumbRect().height();
    const int travel = std::max(1, track.height() - th);
    // Subtracting the grip keeps the thumb from jumping to the pointer. With a track top of 10, a
    // travel of 80 and a grip of 5, y 31 gives 0.2 of the range.
    const double f = double(e->position().toPoint().y() - dragOffset_ - track.top()) / travel;
    setSliderPosition(minimum() + int(std::clamp(f, 0.0, 1.0) * (maximum() - minimum()) + 0.5));
}

void TSkinScrollBar::mouseReleaseEvent(QMouseEvent*)
{
    dragOffset_ = -1;
    setSliderDown(false);
}

}  // namespace ruvo::skins
