/*
 * Draws a row of skinned playlist tabs and lets mouse and keyboard choose one. first_ is the
 * leftmost tab shown and current_ the selected one, or -1 for none. Painting and mouse hit tests
 * both take their geometry from TabRect, so what is drawn and what is clicked agree. Changes to
 * the skin, names, selection or size end in UpdateButtons, which places the two arrow buttons and
 * asks for a repaint.
 */
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "ruvo/skins/Vocabulary.h"
#include "ruvo/skinwidgets/SkinControls.h"

namespace ruvo::skins {

namespace {

// A tab image keeps its ends and stretches its middle to the tab's width.
void DrawStretched(QPainter& p, const QRect& target, const TSkinBitmap& bmp, const QRect& src)
{
    if (src.isEmpty()) return;
    // Each end takes a third of the source but at most half the target. A 30-pixel image on a
    // 100-pixel tab keeps two 10-pixel ends and stretches its middle 10 to 80.
    const int cap = std::min(src.width() / 3, target.width() / 2);
    DrawSkinPiece(p, QRect(target.x(), target.y(), cap, target.height()), bmp,
                  QRect(src.x(), src.y(), cap, src.height()));
    DrawSkinPiece(p, QRect(target.x() + cap, target.y(), target.width() - 2 * cap, target.height()), bmp,
                  QRect(src.x() + cap, src.y(), src.width() - 2 * cap, src.height()));
    // QRect::right() is the last column inside the rectangle, hence the + 1 before the cap is
    // taken off.
    DrawSkinPiece(p, QRect(target.right() + 1 - cap, target.y(), cap, target.height()), bmp,
                  QRect(src.right() + 1 - cap, src.y(), cap, src.height()));
}

}  // namespace

TSkinTabStrip::TSkinTabStrip(QWidget* parent)
    : QWidget(parent),
      prev_(new TSkinButton(this, QString::fromLatin1(vocab::kTabPrev))),
      next_(new TSkinButton(this, QString::fromLatin1(vocab::kTabNext)))
{
    setObjectName(QString::fromLatin1(vocab::kTabCtrl));
    setAccessibleName(QStringLiteral("Playlists"));
    setFocusPolicy(Qt::StrongFocus);
    prev_->KeepBounds = next_->KeepBounds = true;
    // The arrows refuse focus so that clicking them leaves the keyboard with the strip.
    prev_->setFocusPolicy(Qt::NoFocus);
    next_->setFocusPolicy(Qt::NoFocus);
    connect(prev_, &QAbstractButton::clicked, this, [this] {
        first_ = std::max(0, first_ - 1);
        UpdateButtons();
    });
    connect(next_, &QAbstractButton::clicked, this, [this] {
        first_ = std::min(static_cast<int>(tabs_.size()) - 1, first_ + 1);
        UpdateButtons();
    });
}

void TSkinTabStrip::BindSkin(const TSkinSource& source)
{
    const TBindContext c = source.Context();
    bitmap_ = source.Bitmap;
    activeImg_ = ClipToBitmap(c, c.Desc->Img(vocab::kTabAct));
    inactiveImg_ = ClipToBitmap(c, c.Desc->Img(vocab::kTabBk));
    fonts_ = BindPlaylistLook(*c.Desc);
    prev_->SetLook(BindButton(c, vocab::kTabPrev), bitmap_);
    next_->SetLook(BindButton(c, vocab::kTabNext), bitmap_);
    // Comes last because it measures the tabs with the new fonts and the arrows by their size
    // hints.
    UpdateButtons();
}

void TSkinTabStrip::SetTabs(const QStringList& names)
{
    tabs_ = names;
    // When the list shrinks the selection moves to the new last tab, or to -1 for an empty list,
    // without emitting currentChanged.
    if (current_ >= tabs_.size()) current_ = static_cast<int>(tabs_.size()) - 1;
    // The inner max keeps the upper bound at 0 for an empty list; std::clamp needs bounds in
    // order.
    first_ = std::clamp(first_, 0, std::max(0, static_cast<int>(tabs_.size()) - 1));
    UpdateButtons();
}

void TSkinTabStrip::SetCurrent(int index)
{
    index = std::clamp(index, -1, static_cast<int>(tabs_.size()) - 1);
    if (index == current_) return;
    current_ = index;
    // A tab left of the view becomes the first one shown. One hidden on the right is reached by
    // the loop below, which drops tabs from the left until it ends before the arrows or is itself
    // first.
    if (current_ >= 0 && current_ < first_) first_ = current_;
    while (current_ >= 0 && first_ < current_ && TabRect(current_).right() > prev_->x()) ++first_;
    UpdateButtons();
    emit currentChanged(index);
}

int TSkinTabStrip::TabWidth(int index) const
{
    // The inactive font measures active tabs too, so selecting a tab does not shift its
    // neighbours.
    const QFont f = ToQFont(fonts_.TabInactive.value_or(TSkinFont{font().family(), 0, 12, 0}));
    return QFontMetrics(f).horizontalAdvance(tabs_[index]) + 20;
}

QRect TSkinTabStrip::TabRect(int index) const
{
    if (index < first_ || index >= tabs_.size()) return {};
    int x = 0;
    // One pixel separates tabs: with first_ at 0 and widths 50 and 60, tab 2 starts at 51 + 61 =
    // 112.
    for (int i = first_; i < index; ++i) x += TabWidth(i) + 1;
    const int h = activeImg_.isEmpty() ? height() : std::min(height(), activeImg_.height());
    return QRect(x, height() - h, TabWidth(index), h);
}

void TSkinTabStrip::UpdateButtons()
{
    const int bw = prev_->sizeHint().width(), bh = std::min(height(), prev_->sizeHint().height());
    next_->setGeometry(width() - bw, (height() - bh) / 2, bw, bh);
    prev_->setGeometry(width() - 2 * bw - 1, (height() - bh) / 2, bw, bh);
    int total = 0;
    for (int i = 0; i < tabs_.size(); ++i) total += TabWidth(i) + 1;
    // The arrows also stay while first_ is above 0, otherwise a widened strip would leave no arrow
    // for returning to the earlier tabs.
    const bool scroll = total > width() || first_ > 0;
    prev_->setVisible(scroll);
    next_->setVisible(scroll);
    update();
}

void TSkinTabStrip::resizeEvent(QResizeEvent*)
{
    UpdateButtons();
}

void TSkinTabStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Tabs stop two pixels short of the arrows when these show; the clip cuts the last one there.
    const int limit = prev_->isVisible() ? prev_->x() - 2 : width();
    p.setClipRect(0, 0, limit, height());
    for (int i = first_; i < tabs_.size(); ++i) {
        const QRect r = TabRect(i);
        if (r.left() >= limit) break;
        const bool active = i == current_;
        DrawStretched(p, r, bitmap_, active ? activeImg_ : inactiveImg_);
        const auto& f = active ? fonts_.TabActive : fonts_.TabInactive;
        p.setFont(f ? ToQFont(*f) : font());
        p.setPen(f ? ColorFromSkin(f->Color) : ColorFromSkin(fonts_.TabColor));
        p.drawText(r, Qt::AlignCenter, tabs_[i]);
        if (active && hasFocus()) DrawFocusMark(p, r);
    }
}

void TSkinTabStrip::mousePressEvent(QMouseEvent* e)
{
    for (int i = first_; i < tabs_.size(); ++i)
        if (TabRect(i).contains(e->position().toPoint())) SetCurrent(i);
}

void TSkinTabStrip::mouseDoubleClickEvent(QMouseEvent* e)
{
    for (int i = first_; i < tabs_.size(); ++i)
        if (TabRect(i).contains(e->position().toPoint())) emit tabDoubleClicked(i);
}

void TSkinTabStrip::keyPressEvent(QKeyEvent* e)
{
    // Left on the first tab falls through to the base class, while Right on the last tab is
    // consumed without effect.
    if (e->key() == Qt::Key_Left && current_ > 0)
        SetCurrent(current_ - 1);
    else if (e->key() == Qt::Key_Right)
        SetCurrent(std::min(current_ + 1, static_cast<int>(tabs_.size()) - 1));
    else
        QWidget::keyPressEvent(e);
}

}  // namespace ruvo::skins
