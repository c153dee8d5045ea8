/*
 * Computes where the strip and its info panel go, from rectangles alone and without any state.
 * PanelEdge finds the desktop panel's side by comparing the whole screen with its available part,
 * PanelRect turns that into a rectangle, and the default and snapped positions build on it. Right
 * and bottom edges are one past the last pixel here, unlike those of QRect.
 */
#include "ruvo/player/desktop/TrayGeometry.h"

#include <cstdlib>
#include <initializer_list>

namespace ruvo {

namespace {

constexpr int kSnap = 6;

// Exclusive edges, as the panel's and the window's sides meet.
int Right(const QRect& r)
{
    return r.x() + r.width();
}

int Bottom(const QRect& r)
{
    return r.y() + r.height();
}

// The nearest of the edges within the snapping distance, else the value.
int Snap(int value, std::initializer_list<int> edges)
{
    // Starting one above kSnap lets an edge exactly 6 away still catch. Of two equally near edges
    // the first listed wins.
    int best = value, distance = kSnap + 1;
    for (int edge : edges) {
        const int d = std::abs(edge - value);
        if (d < distance) {
            distance = d;
            best = edge;
        }
    }
    return best;
}

}  // namespace

// The first side that differs wins. Bottom is also the answer when nothing is reserved.
TPanelEdge PanelEdge(const QRect& screen, const QRect& available)
{
    if (available.y() > screen.y()) return TPanelEdge::Top;
    if (available.x() > screen.x()) return TPanelEdge::Left;
    if (Right(available) < Right(screen)) return TPanelEdge::Right;
    return TPanelEdge::Bottom;
}

QRect PanelRect(const QRect& screen, const QRect& available)
{
    switch (PanelEdge(screen, available)) {
        case TPanelEdge::Top:
            return QRect(screen.x(), screen.y(), screen.width(), available.y() - screen.y());
        case TPanelEdge::Left:
            return QRect(screen.x(), screen.y(), available.x() - screen.x(), screen.height());
        case TPanelEdge::Right:
            return QRect(Right(available), screen.y(), Right(screen) - Right(available), screen.height());
        case TPanelEdge::Bottom:
            break;
    }
    // With a screen 1080 high and 1040 available this is 40 high at y 1040. With no panel it has
    // no height and lies at y 1080, so the default position is the screen's lower right corner.
    return QRect(screen.x(), Bottom(available), screen.width(), Bottom(screen) - Bottom(available));
}

QPoint DefaultTrayPosition(const QSize& w, const QRect& screen, const QRect& available)
{
    const QRect panel = PanelRect(screen, available);
    switch (PanelEdge(screen, available)) {
        case TPanelEdge::Left:
            return QPoint(Right(panel), screen.y());
        case TPanelEdge::Top:
            return QPoint(Right(panel) - w.width(), Bottom(panel));
        case TPanelEdge::Right:
            return QPoint(panel.x() - w.width(), screen.y());
        case TPanelEdge::Bottom:
            break;
    }
    return QPoint(Right(panel) - w.width(), panel.y() - w.height());
}

bool KeepsInfoPanel(const QPoint& cursor, const QRect& strip, const QRect& info, bool infoVisible)
{
    if (strip.adjusted(-20, -20, 20, 20).contains(cursor)) return true;
    return infoVisible && info.adjusted(-20, -22, 20, 22).contains(cursor);
}

bool InfoPanelBelow(int windowTop, int screenTop, int infoHeight)
{
    return windowTop - screenTop < infoHeight;
}

QPoint SnapTrayPosition(const QPoint& wanted, const QSize& w, const QRect& screen, const QRect& panel)
{
    const std::initializer_list<int> xs = {screen.x(), Right(screen), panel.x(), Right(panel)};
    const std::initializer_list<int> ys = {screen.y(), Bottom(screen), panel.y(), Bottom(panel)};
    int x = Snap(wanted.x(), xs);
    // The far side is tried only if the near one did not move. A strip 200 wide wanted at 1716
    // ends at 1916, which snaps to 1920 and gives 1720.
    if (x == wanted.x()) x = Snap(wanted.x() + w.width(), xs) - w.width();
    int y = Snap(wanted.y(), ys);
    if (y == wanted.y()) y = Snap(wanted.y() + w.height(), ys) - w.height();
    return QPoint(x, y);
}

}  // namespace ruvo
