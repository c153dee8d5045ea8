/*
 * Binds skinned controls to a skin and paints the simpler ones. BindSkinControls walks a widget
 * tree and hands each control the source; the control looks itself up by SkinKeyOf, stores the
 * look and the bitmap, takes its bounds and asks for a repaint. Painting comes later and uses only
 * that stored pair, cutting the cell for the current state out of the bitmap with DrawSkinPiece.
 * Look and bitmap must therefore be replaced together.
 */
#include <QPainter>

#include "ruvo/skins/Vocabulary.h"
#include "ruvo/skinwidgets/SkinControls.h"
#include "ruvo/skinwidgets/SkinWindow.h"

namespace ruvo::skins {

void DrawSkinPiece(QPainter& p, const QRect& target, const TSkinBitmap& bitmap, const QRect& source)
{
    // An unbound control or a piece the skin lacks draws nothing, so paint handlers need no checks
    // of their own.
    if (bitmap.IsNull() || source.isEmpty() || target.isEmpty()) return;
    const int s = bitmap.Scale;
    // Looks are in description units and the image may be finer: at Scale 2 the piece 10,20,10,10
    // is read from 20,40,20,20. The target stays unscaled.
    const QRect src(source.x() * s, source.y() * s, source.width() * s, source.height() * s);
    // Whole-number scaling without smoothing keeps the pixels crisp.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(target, bitmap.Image, src);
}

void DrawFocusMark(QPainter& p, const QRect& r)
{
    QPen pen(QColor(120, 200, 255), 1, Qt::DotLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline covers one pixel more than the rectangle's size, so it is shrunk to stay
    // inside r.
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

namespace {

// Fits a widget to its bound rectangle unless the window places it itself.
void Place(QWidget* w, const QRect& bounds)
{
    // A control without bounds in the skin keeps the geometry it had.
    if (!bounds.isEmpty()) w->setGeometry(bounds);
}

}  // namespace

std::string SkinKeyOf(const QObject* control)
{
    const QVariant key = control->property("skinKey");
    // A key set this way is used as it is, without the equalizer mapping, even when it is empty.
    if (key.isValid()) return key.toString().toStdString();
    return std::string(vocab::EqualizerKey(control->objectName().toStdString()));
}

void BindSkinControls(QWidget* root, const TSkinSource& source)
{
    if (!root || !source.Desc) return;
    // ISkinBindable is no QObject, hence dynamic_cast. A parent is bound before its children.
    if (auto* b = dynamic_cast<ISkinBindable*>(root)) {
        b->BindSkin(source);
        // Scroll bars and tab strips bind their own buttons.
        if (dynamic_cast<TSkinScrollBar*>(root) || dynamic_cast<TSkinTabStrip*>(root)) return;
    }
    // Children may be timers or layouts too, so non-widgets are skipped. Binding a child must not
    // add or remove children of root, as this loop walks the live list.
    for (QObject* child : root->children())
        if (auto* w = qobject_cast<QWidget*>(child)) BindSkinControls(w, source);
}

// ---- Button and switch ----

TSkinButton::TSkinButton(QWidget* parent, const QString& name) : QAbstractButton(parent)
{
    setObjectName(name);
    setAccessibleName(name);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
}

void TSkinButton::BindSkin(const TSkinSource& source)
{
    SetLook(BindButton(source.Context(), SkinKeyOf(this), !KeepBounds), source.Bitmap);
}

void TSkinButton::SetLook(const TButtonLook& look, const TSkinBitmap& bitmap)
{
    look_ = look;
    bitmap_ = bitmap;
    // KeepBounds has to be set before binding, or the skin's bounds are applied first.
    if (!KeepBounds) Place(this, look.Bounds);
    update();
}

QSize TSkinButton::sizeHint() const
{
    return look_.Bounds.isEmpty() ? look_.Strip[0].size() : look_.Bounds.size();
}

void TSkinButton::enterEvent(QEnterEvent* e)
{
    // The image depends on underMouse(), which is read again when the scheduled paint runs.
    update();
    QAbstractButton::enterEvent(e);
}

void TSkinButton::leaveEvent(QEvent* e)
{
    update();
    QAbstractButton::leaveEvent(e);
}

int TSkinButton::StateIndex() const
{
    // Focus counts as hover, so keyboard users see which button is active.
    const bool hover = underMouse() || hasFocus();
    // Checkable buttons use the four images as off, off hover, on, on hover: checked under the
    // mouse is 2 + 1 = 3. Others use them as normal, hover, down, disabled.
    if (isCheckable()) return (isChecked() ? 2 : 0) + (hover || isDown() ? 1 : 0);
    if (!isEnabled()) return 3;
    if (isDown()) return 2;
    return hover ? 1 : 0;
}

void TSkinButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect src = look_.Strip[static_cast<size_t>(StateIndex())];
    DrawSkinPiece(p, QRect(QPoint(0, 0), src.size()), bitmap_, src);
}

TSkinSwitch::TSkinSwitch(QWidget* parent, const QString& name) : TSkinButton(parent, name)
{
    // This is what makes StateIndex read the strip as off and on pairs.
    setCheckable(true);
}

void TSkinSwitch::BindSkin(const TSkinSource& source)
{
    const TSwitchLook s = BindSwitch(source.Context(), SkinKeyOf(this));
    SetLook({s.Bounds, s.Strip}, source.Bitmap);
}

// ---- Digits, status, panel ----

TSkinDigits::TSkinDigits(QWidget* parent, const QString& name) : QWidget(parent)
{
    setObjectName(name);
    setAccessibleName(name);
}

void TSkinDigits::BindSkin(const TSkinSource& source)
{
    look_ = BindDigits(source.Context(), SkinKeyOf(this));
    bitmap_ = source.Bitmap;
    Place(this, look_.Bounds);
    update();
}

void TSkinDigits::SetText(const QString& text)
{
    // Setting the same text again costs no repaint.
    if (text == text_) return;
    text_ = text;
    setAccessibleDescription(text);
    update();
}

QRect TSkinDigits::GlyphRect(QChar c) const
{
    const QRect& s = look_.Strip;
    // Ten cells: digits only; otherwise "0123456789:-".
    const int cells = s.width() % 12 == 0 && s.width() >= 12 ? 12 : 10;
    const int w = s.width() / cells;
    int index = -1;
    if (c.isDigit()) index = c.digitValue();
    if (cells == 12 && c == u':') index = 10;
    if (cells == 12 && c == u'-') index = 11;
    if (index < 0 || w <= 0) return {};
    return QRect(s.x() + index * w, s.y(), w, s.height());
}

void TSkinDigits::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect& s = look_.Strip;
    // Must stay the same rule as in GlyphRect, or the advance would not match the cell width.
    const int cells = s.width() % 12 == 0 && s.width() >= 12 ? 12 : 10;
    const int w = s.width() / cells;
    int x = 0;
    for (QChar c : text_) {
        const QRect g = GlyphRect(c);
        if (!g.isEmpty()) DrawSkinPiece(p, QRect(x, 0, w, s.height()), bitmap_, g);
        // Characters without a glyph advance as well, which leaves their gap.
        x += w;
    }
}

void TSkinDigits::mousePressEvent(QMouseEvent*)
{
    emit clicked();
}

TSkinStatus::TSkinStatus(QWidget* parent, const QString& name, int states)
    : QWidget(parent), states_(std::max(1, states))
{
    setObjectName(name);
    setAccessibleName(name);
}

void TSkinStatus::BindSkin(const TSkinSource& source)
{
    look_ = BindStatus(source.Context(), SkinKeyOf(this));
    bitmap_ = source.Bitmap;
    Place(this, look_.Bounds);
    update();
}

void TSkinStatus::SetState(int state)
{
    state_ = std::clamp(state, 0, states_ - 1);
    update();
}

void TSkinStatus::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // A strip 30 wide with three states has cells of 10, and state 2 starts 20 from its left edge.
    const int w = look_.Strip.width() / states_;
    DrawSkinPiece(p, QRect(0, 0, w, look_.Strip.height()), bitmap_,
                  QRect(look_.Strip.x() + state_ * w, look_.Strip.y(), w, look_.Strip.height()));
}

TSkinPanel::TSkinPanel(QWidget* parent, const QString& name) : QWidget(parent)
{
    setObjectName(name);
}

void TSkinPanel::BindSkin(const TSkinSource& source)
{
    SetLook(BindPanel(source.Context(), SkinKeyOf(this)), source.Bitmap);
}

void TSkinPanel::SetLook(const TPanelLook& look, const TSkinBitmap& bitmap)
{
    look_ = look;
    bitmap_ = bitmap;
    if (!KeepBounds) Place(this, look.Bounds);
    update();
}

void TSkinPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Drawn at the image's own size, not stretched to the panel; Qt paints child controls over it
    // afterwards.
    DrawSkinPiece(p, QRect(QPoint(0, 0), look_.Background.size()), bitmap_, look_.Background);
}

}  // namespace ruvo::skins
