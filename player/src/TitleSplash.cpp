/*
 * A small frameless window that shows a title and an optional second line for a short time, then
 * hides itself. Show stores the texts, fonts and colours in members, sizes and places the window,
 * and starts a single-shot timer; paintEvent draws later from those members. Both work with
 * kMargin and the same font heights, so a change to the layout in one needs the same change in the
 * other.
 */
#include "ruvo/player/TitleSplash.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "ruvo/common/Settings.h"
#include "ruvo/skins/SkinProject.h"

namespace ruvo {

namespace {

constexpr int kMargin = 12;

void TakeFont(const WideString& text, QFont& font, QColor& color)
{
    // Text that does not parse leaves both outputs as they were. Show therefore sets white first,
    // while a font stays as the previous call left it.
    if (const auto f = skins::ParseFont(text)) {
        font = skins::ToQFont(*f);
        color = skins::ColorFromSkin(f->Color);
    }
}

}  // namespace

TTitleSplash::TTitleSplash(QWidget* parent)
    : QWidget(parent,
              Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("TitleSplash"));
    // Together with the mouse attribute below, this keeps the splash from taking focus or clicks
    // away from the window in use.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide_.setSingleShot(true);
    connect(&hide_, &QTimer::timeout, this, &QWidget::hide);
}

void TTitleSplash::Show(const QString& title, const QString& text, const TRuvoSettings& settings)
{
    title_ = title;
    text_ = text;
    titleColor_ = textColor_ = Qt::white;
    TakeFont(settings.System.SplashBar, titleFont_, titleColor_);
    TakeFont(settings.System.SplashBarText, textFont_, textColor_);
    background_ = skins::ColorFromSkin(static_cast<uint32_t>(settings.Comps.SplashColor));
    const QFontMetrics a(titleFont_), b(textFont_);
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect desk = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // Text wider than the desktop does not wrap: the width stops at the desktop's and paintEvent
    // elides what is left over.
    const int width = std::min(
        desk.width(), std::max(a.horizontalAdvance(title_), b.horizontalAdvance(text_)) + 2 * kMargin);
    const int height = a.height() + (text_.isEmpty() ? 0 : b.height()) + 2 * kMargin;
    // SplashPosition: 0 near the bottom, 1 in the middle, 2 near the top.
    const int y = settings.Comps.SplashPosition == 1   ? desk.center().y() - height / 2
                  : settings.Comps.SplashPosition == 2 ? desk.top() + desk.height() / 10
                                                       : desk.bottom() - desk.height() / 10 - height;
    setGeometry(desk.center().x() - width / 2, y, width, height);
    show();
    raise();
    update();
    // Starting a running timer restarts it, so a new title gets its full time. Waits under 500 ms
    // are raised to 500.
    hide_.start(std::max(500, settings.Comps.SplashWait));
}

void TTitleSplash::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), background_);
    const QFontMetrics a(titleFont_);
    const QRect inner = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    p.setFont(titleFont_);
    p.setPen(titleColor_);
    p.drawText(QRect(inner.left(), inner.top(), inner.width(), a.height()),
               Qt::AlignHCenter | Qt::AlignVCenter, a.elidedText(title_, Qt::ElideRight, inner.width()));
    p.setFont(textFont_);
    p.setPen(textColor_);
    p.drawText(QRect(inner.left(), inner.top() + a.height(), inner.width(), inner.height() - a.height()),
               Qt::AlignHCenter | Qt::AlignVCenter,
               QFontMetrics(textFont_).elidedText(text_, Qt::ElideRight, inner.width()));
}

}  // namespace ruvo
