/*
 * Paints a toolbar button and a panel through a drawer: the control's own if one is set, else the
 * program-wide one. The button stores a hover flag, and State() combines it with Qt's enabled and
 * down flags at each paint. paintEvent has Render draw the face into an image first, then adds the
 * focus frame on top.
 */
#include "SkinControls.h"

#include <QEnterEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace ruvo {

TMySkinButton::TMySkinButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_Hover);
}

int TMySkinButton::State() const
{
    if (!isEnabled()) return ssDisabled;
    // Being down is not enough: a button held down by the keyboard without the mouse over it is
    // drawn as normal.
    if (isDown() && hot_) return ssPressed;
    if (hot_) return ssHot;
    return ssNormal;
}

void TMySkinButton::PaintFace(QPainter& painter, int state, qreal ratio)
{
    TMySkinCustomDrawer& drawer = Drawer ? *Drawer : MainDrawer();
    drawer.DrawButtonFace(painter, this, state, rect());
    int x = 10;
    if (ImageIndex >= 0 && ImageIndex < ImageList.size()) {
        const QPixmap image = ImageList[ImageIndex].pixmap(ImageSize, ratio);
        const QSize size = ImageSize;
        // Without a caption the image is centred: 32 wide in a button of 48 starts at 8.
        if (HideCaption || text().isEmpty()) x = (width() - size.width()) / 2;
        painter.drawPixmap(QRect(QPoint(x, (height() - size.height()) / 2), size), image);
        // The caption follows 4 pixels after the image, at 10 + 32 + 4 = 46 for the default size.
        x += size.width() + 4;
    }
    if (!HideCaption && !text().isEmpty()) {
        painter.setPen(drawer.TextColor(0));
        painter.drawText(QRect(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }
}

QImage TMySkinButton::Render(qreal ratio)
{
    // At ratio 2 a button of 48 by 49 gives 96 by 98 pixels, while drawing keeps using logical
    // coordinates.
    QImage image(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    const int state = State();
    {
        // The inner block ends the painter before MakeGrey changes the pixels.
        QPainter painter(&image);
        PaintFace(painter, state, ratio);
    }
    // A disabled button is drawn, then made grey as a whole.
    if (state == ssDisabled) MakeGrey(image);
    return image;
}

void TMySkinButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), Render(devicePixelRatioF()));
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void TMySkinButton::enterEvent(QEnterEvent* event)
{
    hot_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TMySkinButton::leaveEvent(QEvent* event)
{
    hot_ = false;
    setDown(false);
    update();
    QAbstractButton::leaveEvent(event);
}

void TMySkinButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) update();
    QAbstractButton::changeEvent(event);
}

TMySkinPanel::TMySkinPanel(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TMySkinPanel::SetPanelHeight(int height)
{
    // Uses the drawer in force at this moment, so set Drawer first; a later change does not adjust
    // the height.
    setFixedHeight((Drawer ? *Drawer : MainDrawer()).FilterHeight(height));
}

void TMySkinPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    (Drawer ? *Drawer : MainDrawer()).DrawPanel(painter, this, rect());
}

}  // namespace ruvo
