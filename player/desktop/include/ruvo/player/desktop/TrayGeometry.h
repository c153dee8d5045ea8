// The geometry of the tray control: where it starts beside the desktop's
// panel, when its information panel stays open, where that panel goes, and
// the snapping while it is dragged. Pure functions of rectangles, so the
// rules are tested as tables; QRect's right() and bottom() are inclusive.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace ruvo {

enum class TPanelEdge { Left, Top, Right, Bottom };

// The side on which the screen's available area is inset from its full
// area (the desktop's panel); Bottom when it is not inset at all.
TPanelEdge PanelEdge(const QRect& screen, const QRect& available);
// The panel's rectangle on that side (empty, along the screen's bottom edge,
// when there is none).
QRect PanelRect(const QRect& screen, const QRect& available);

// The top-left corner of a window of this size beside the panel: at the
// left panel's right top, under the top panel at the right, at the right
// panel's left top, or above the bottom panel at the right.
QPoint DefaultTrayPosition(const QSize& window, const QRect& screen, const QRect& available);

// Whether the information panel stays open with the cursor here: inside the
// strip widened by 20 pixels on every side, or inside the open information
// panel widened by 20 pixels left and right and 22 above and below.
bool KeepsInfoPanel(const QPoint& cursor, const QRect& strip, const QRect& info, bool infoVisible);

// The information panel goes above the strip, unless the window is too near
// the top of the screen for it: then 2 pixels below the strip.
bool InfoPanelBelow(int windowTop, int screenTop, int infoHeight);

// A dragged window's position, its edges pulled onto the screen's or the
// panel's edges that come within 6 pixels.
QPoint SnapTrayPosition(const QPoint& wanted, const QSize& window, const QRect& screen, const QRect& panel);

}  // namespace ruvo
