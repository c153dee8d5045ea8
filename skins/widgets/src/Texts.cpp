/*
 * Paints the skin's text and level widgets: a selectable list, a running title, a gauge, a plain
 * label and a vertical border bar. Binding or setting a look stores the skin's fonts, colours and
 * bitmap rectangles, and painting reads only that stored state. Setters store the new value and
 * request a repaint, so they may be called in any order relative to binding. A font missing from
 * the skin falls back to the widget's own font and palette.
 */
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "ruvo/common/Unicode.h"
#include "ruvo/skins/Vocabulary.h"
#include "ruvo/skinwidgets/SkinControls.h"

namespace ruvo::skins {

namespace {

QFont FontOr(const std::optional<TSkinFont>& f, const QFont& fallback)
{
    return f ? ToQFont(*f) : fallback;
}

QColor ColorOr(const std::optional<TSkinFont>& f, const QColor& fallback)
{
    return f ? ColorFromSkin(f->Color) : fallback;
}

}  // namespace

// ---- Font label ----

TSkinFontLabel::TSkinFontLabel(QWidget* parent, const QString& name) : QWidget(parent)
{
    setObjectName(name);
    setAccessibleName(name);
    setFocusPolicy(Qt::StrongFocus);
}

void TSkinFontLabel::BindSkin(const TSkinSource& source)
{
    look_ = BindFontLabel(source.Context(), SkinKeyOf(this));
    // A skin without a rectangle for this name leaves the widget where it was.
    if (!look_.Bounds.isEmpty()) setGeometry(look_.Bounds);
    update();
}

void TSkinFontLabel::SetItems(const QStringList& items)
{
    items_ = items;
    // Shrinking the list moves the selection to the last item, or to -1 when it is empty;
    // currentChanged is not emitted for this.
    if (current_ >= items_.size()) current_ = static_cast<int>(items_.size()) - 1;
    update();
}

void TSkinFontLabel::SetCurrent(int index)
{
    // Callers may pass any index: it is held between -1 (nothing selected) and the last item,
    // which the mouse and key handlers rely on.
    index = std::clamp(index, -1, static_cast<int>(items_.size()) - 1);
    if (index == current_) return;
    current_ = index;
    update();
    emit currentChanged(index);
}

int TSkinFontLabel::RowHeight() const
{
    const QFont f = FontOr(look_.NormalFont ? look_.NormalFont : look_.Font, font());
    // At least 1, because the mouse handlers divide by it.
    return std::max(1, QFontMetrics(f).height() + 2);
}

void TSkinFontLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ColorFromSkin(look_.Background));
    const int rh = RowHeight();
    // Fonts fall back in steps: the normal row uses NormalFont, then Font; the selected row uses
    // SelectedFont, then whatever the normal row uses.
    const auto& normal = look_.NormalFont ? look_.NormalFont : look_.Font;
    const auto& selected = look_.SelectedFont ? look_.SelectedFont : normal;
    // Rows start at the top without scrolling; the last one may be cut by the lower edge, and
    // items beyond it are not drawn.
    for (int i = 0; i < items_.size() && i * rh < height(); ++i) {
        const QRect row(2, i * rh, width() - 4, rh);
        const bool sel = i == current_;
        if (sel) p.fillRect(row, ColorFromSkin(look_.Highlight));
        p.setFont(FontOr(sel ? selected : normal, font()));
        p.setPen(ColorOr(sel ? selected : normal, palette().text().color()));
        p.drawText(row.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, items_[i]);
    }
    if (hasFocus()) DrawFocusMark(p, rect());
}

void TSkinFontLabel::mousePressEvent(QMouseEvent* e)
{
    // With rows 18 pixels high, a click at y = 40 gives row 2. A click below the last row selects
    // the last item through the clamp in SetCurrent.
    SetCurrent(e->position().toPoint().y() / RowHeight());
}

void TSkinFontLabel::mouseDoubleClickEvent(QMouseEvent* e)
{
    SetCurrent(e->position().toPoint().y() / RowHeight());
    // Only an empty list can still have -1 here.
    if (current_ >= 0) emit activated(current_);
}

void TSkinFontLabel::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
        case Qt::Key_Up:
            // The lower bound of 0 keeps Up from clearing the selection; with nothing selected it
            // picks the first item.
            SetCurrent(std::max(0, current_ - 1));
            break;
        case Qt::Key_Down:
            SetCurrent(current_ + 1);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (current_ >= 0) emit activated(current_);
            break;
        default:
            QWidget::keyPressEvent(e);
    }
}

// ---- Running title ----

TSkinRunningText::TSkinRunningText(QWidget* parent, const QString& name) : QWidget(parent)
{
    setObjectName(name);
    setAccessibleName(name);
    // Step moves the text one pixel per tick, so 40 ms gives about 25 pixels a second.
    timer_.setInterval(40);
    connect(&timer_, &QTimer::timeout, this, &TSkinRunningText::Step);
}

void TSkinRunningText::BindSkin(const TSkinSource& source)
{
    SetLook(BindRunningText(source.Context(), SkinKeyOf(this)), source.Bitmap);
}

void TSkinRunningText::SetLook(const TRunningTextLook& look, const TSkinBitmap& bitmap)
{
    look_ = look;
    bitmap_ = bitmap;
    if (!look.Bounds.isEmpty()) setGeometry(look.Bounds);
    // Setting the same text again decides anew whether it must run, since the font and width may
    // have changed. It has to follow setGeometry, as it reads width().
    SetText(text_);
    update();
}

void TSkinRunningText::SetInterval(int ms)
{
    timer_.setInterval(std::max(kMinInterval, ms));
}

void TSkinRunningText::SetText(const QString& text)
{
    // Repeating the same text keeps the offset, so a running title does not jump back to its
    // start.
    if (text != text_) offset_ = 0;
    text_ = text;
    setAccessibleDescription(text);
    const QFont f = FontOr(look_.Font, font());
    // Only a text that does not fit runs.
    if (QFontMetrics(f).horizontalAdvance(text_) > width() - 4)
        timer_.start();
    else {
        timer_.stop();
        offset_ = 0;
    }
    update();
}

void TSkinRunningText::Step()
{
    const QFont f = FontOr(look_.Font, font());
    // One cycle is the text plus its separator. The separator must match the one in paintEvent, or
    // the wrap would show as a jump.
    const int cycle = QFontMetrics(f).horizontalAdvance(text_ + QStringLiteral("   •   "));
    offset_ = cycle > 0 ? (offset_ + 1) % cycle : 0;
    update();
}

void TSkinRunningText::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    DrawSkinPiece(p, QRect(QPoint(0, 0), look_.Background.size()), bitmap_, look_.Background);
    p.setFont(FontOr(look_.Font, font()));
    p.setPen(ColorOr(look_.Font, palette().text().color()));
    p.setClipRect(rect().adjusted(2, 0, -2, 0));
    // The text slides left by offset_ behind a two-pixel margin on each side, the 4 pixels SetText
    // subtracts. A second copy follows the separator, so at a full cycle it stands where the first
    // began and returning to offset 0 is unseen.
    const QRect r = rect().adjusted(2 - offset_, 0, 0, 0);
    if (timer_.isActive()) {
        const QString loop = text_ + QStringLiteral("   •   ");
        p.drawText(r, Qt::AlignVCenter | Qt::AlignLeft, loop + text_);
    } else {
        p.drawText(r, Qt::AlignVCenter | Qt::AlignLeft, text_);
    }
}

// ---- Gauge ----

TSkinGauge::TSkinGauge(QWidget* parent, const QString& name) : QWidget(parent)
{
    setObjectName(name);
    setAccessibleName(name);
}

void TSkinGauge::BindSkin(const TSkinSource& source)
{
    const bool left = SkinKeyOf(this) == vocab::kTrayLeftGauge;
    const TBindContext c = source.Context();
    // Each gauge has its own style key in the skin's configuration, with 0 when the key is absent.
    const int style = c.Desc->ReadInteger(vocab::kCfg, left ? u"RuvoGauge1" : u"RuvoGauge2", 0);
    SetLook(BindGauge(c, SkinKeyOf(this), style), source.Bitmap);
}

void TSkinGauge::SetLook(const TGaugeLook& look, const TSkinBitmap& bitmap)
{
    look_ = look;
    bitmap_ = bitmap;
    if (!look.Bounds.isEmpty()) setGeometry(look.Bounds);
    update();
}

void TSkinGauge::SetLevel(int level)
{
    level = std::clamp(level, 0, 100);
    if (level == level_) return;
    level_ = level;
    update();
}

void TSkinGauge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QSize size = look_.Image.size();
    DrawSkinPiece(p, QRect(QPoint(0, 0), size), bitmap_, look_.Image);
    QRect lit;
    // Style 1 fills upwards from the bottom, other values from left to right. For a 10 by 40 image
    // at level 25, style 1 lights 10 rows starting at y = 30.
    if (look_.Style == 1) {
        const int h = size.height() * level_ / 100;
        lit = QRect(0, size.height() - h, size.width(), h);
    } else {
        lit = QRect(0, 0, size.width() * level_ / 100, size.height());
    }
    // Cutting to the second image's size keeps the copy from reading neighbouring parts of the
    // bitmap. The lit area is then shifted to where that image lies.
    lit = lit.intersected(QRect(QPoint(0, 0), look_.Second.size()));
    DrawSkinPiece(p, lit, bitmap_, lit.translated(look_.Second.topLeft()));
}

}  // namespace ruvo::skins

namespace ruvo::skins {

TSkinLabel::TSkinLabel(QWidget* parent, const QString& name, Qt::Alignment align)
    : QWidget(parent), align_(align)
{
    setObjectName(name);
    setAccessibleName(name);
}

void TSkinLabel::BindSkin(const TSkinSource& source)
{
    const std::string name = SkinKeyOf(this);
    const QRect bounds = source.Desc->Obj(name);
    if (!bounds.isEmpty()) setGeometry(bounds);
    // The same name finds both the label's rectangle and its entry among the fonts.
    font_ = source.Desc->ReadFont(vocab::kFonts, AsciiToWide(name));
    update();
}

void TSkinLabel::SetText(const QString& text)
{
    text_ = text;
    setAccessibleDescription(text);
    update();
}

void TSkinLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(FontOr(font_, font()));
    p.setPen(ColorOr(font_, palette().text().color()));
    // Measured with the font just set on the painter, so the ellipsis falls where the drawn text
    // really ends.
    const QFontMetrics m(p.font());
    p.drawText(rect(), static_cast<int>(align_), m.elidedText(text_, Qt::ElideRight, width()));
}

TSkinBorderBar::TSkinBorderBar(QWidget* parent, const QString& name) : QWidget(parent)
{
    setObjectName(name);
}

void TSkinBorderBar::SetLook(const TBarLook& look, const TSkinBitmap& bitmap)
{
    look_ = look;
    bitmap_ = bitmap;
    update();
}

void TSkinBorderBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = look_.Width, h = height();
    const int top = std::min(look_.Top.height(), h);
    // The top piece has priority when space is short: at height 50 with two 30-pixel ends, the
    // bottom gets 20 rows. These are its lowest rows, which keeps the outer edge intact.
    const int bottom = std::min(look_.Bottom.height(), h - top);
    DrawSkinPiece(p, QRect(0, 0, w, top), bitmap_, QRect(look_.Top.topLeft(), QSize(w, top)));
    const QRect& c = look_.Center;
    // A centre piece without height fills nothing.
    if (!c.isEmpty())
        for (int y = top; y < h - bottom; y += c.height()) {
            // The last centre tile is cut, not squeezed: with 80 rows to fill and tiles of 30, the
            // parts are 30, 30 and 20.
            const int part = std::min(c.height(), h - bottom - y);
            DrawSkinPiece(p, QRect(0, y, w, part), bitmap_, QRect(c.topLeft(), QSize(w, part)));
        }
    DrawSkinPiece(p, QRect(0, h - bottom, w, bottom), bitmap_,
                  QRect(look_.Bottom.left(), look_.Bottom.bottom() + 1 - bottom, w, bottom));
}

}  // namespace ruvo::skins
