/*
 * Keeps an equalizer window beside the main window and snaps it to edges while it is moved. The
 * free functions do the geometry on plain rectangles; TWindowGroup applies them to the two widgets
 * and remembers whether they are docked and on which side. MoveEqualizer sets that state from
 * where the window lands, and the event filter uses it to bring the equalizer along when the main
 * window moves or resizes. In composed mode no window is moved here.
 */
#include "ruvo/player/WindowGroup.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cstdlib>

namespace ruvo {

QRect DockedRect(const QRect& main, const QSize& eq, TDockSide side)
{
    // QRect's right() is the last pixel inside, hence the + 1: a main window at x 100 and 300 wide
    // has right() 399, so the equalizer starts at 400.
    const int x = side == TDockSide::Left ? main.left() - eq.width() : main.right() + 1;
    return QRect(QPoint(x, main.top()), eq);
}

std::optional<TDockSide> DockedSide(const QRect& main, const QRect& eq, int tolerance)
{
    // Windows that share no row are not docked, even if their side edges line up.
    const bool overlap = eq.top() <= main.bottom() && eq.bottom() >= main.top();
    if (!overlap) return std::nullopt;
    if (std::abs(eq.right() + 1 - main.left()) <= tolerance) return TDockSide::Left;
    if (std::abs(eq.left() - (main.right() + 1)) <= tolerance) return TDockSide::Right;
    return std::nullopt;
}

namespace {

// The smallest pull (within distance) that brings one of the moving edges
// onto one of the target lines; 0 when none is close.
int Pull(std::initializer_list<int> edges, const std::vector<int>& lines, int distance)
{
    // Starting one above distance lets an edge exactly distance away still count. On a tie the
    // first line found wins, because the comparison is strict.
    int best = distance + 1;
    int pull = 0;
    for (int e : edges)
        for (int l : lines) {
            const int d = l - e;
            if (std::abs(d) < best) {
                best = std::abs(d);
                pull = d;
            }
        }
    return best <= distance ? pull : 0;
}

}  // namespace

QPoint SnapPosition(const QRect& wanted, const std::vector<QRect>& windows, const QRect& screen, int distance)
{
    std::vector<int> xs, ys;
    // Edges are pixel boundaries: a window's left boundary is left(), its
    // right boundary right() + 1.
    if (!screen.isNull()) {
        xs.push_back(screen.left());
        xs.push_back(screen.right() + 1);
        ys.push_back(screen.top());
        ys.push_back(screen.bottom() + 1);
    }
    for (const QRect& w : windows) {
        // A window's side lines count only if it is near in the other direction as well; otherwise
        // far-off windows would pull at this one.
        const bool vOverlap = wanted.top() <= w.bottom() + distance && wanted.bottom() + distance >= w.top();
        const bool hOverlap = wanted.left() <= w.right() + distance && wanted.right() + distance >= w.left();
        if (vOverlap) {
            xs.push_back(w.left());
            xs.push_back(w.right() + 1);
        }
        if (hOverlap) {
            ys.push_back(w.top());
            ys.push_back(w.bottom() + 1);
        }
    }
    // The axes are pulled separately, so a window can snap into a corner. With a distance of 10, a
    // left edge at 395 moves by 5 to a line at 400.
    const int dx = Pull({wanted.left(), wanted.right() + 1}, xs, distance);
    const int dy = Pull({wanted.top(), wanted.bottom() + 1}, ys, distance);
    return wanted.topLeft() + QPoint(dx, dy);
}

QPoint VisiblePosition(const QRect& window, const QRect& desktop)
{
    // A window that still shows any part on the desktop stays where it is; one wholly outside is
    // centred.
    if (desktop.isNull() || window.intersects(desktop)) return window.topLeft();
    return QPoint(desktop.x() + (desktop.width() - window.width()) / 2,
                  desktop.y() + (desktop.height() - window.height()) / 2);
}

TWindowGroup::TWindowGroup(QWidget* main, QWidget* eq, bool composed)
    : QObject(main), main_(main), eq_(eq), composed_(composed)
{
    if (!composed_) main->installEventFilter(this);
    lastMainPos_ = main->pos();
}

void TWindowGroup::SetSide(TDockSide side)
{
    side_ = side;
    if (docked_) Dock();
}

void TWindowGroup::Dock()
{
    // Set before the early return, so the docked state is kept even when there is nothing to move.
    docked_ = true;
    if (composed_ || !main_ || !eq_) return;
    eq_->move(DockedRect(main_->frameGeometry(), eq_->frameGeometry().size(), side_).topLeft());
}

void TWindowGroup::MoveEqualizer(const QPoint& wanted)
{
    if (composed_ || !main_ || !eq_) return;
    const QRect mainRect = main_->frameGeometry();
    QRect want(wanted, eq_->frameGeometry().size());
    QRect screen;
    if (QScreen* s = main_->screen()) screen = s->availableGeometry();
    const QPoint at = SnapPosition(want, {mainRect}, screen);
    eq_->move(at);
    // Judged from the snapped position, not the wanted one, so a snap onto the main window's side
    // docks at once. Moving away undocks but keeps the last side.
    const auto side = DockedSide(mainRect, QRect(at, want.size()));
    docked_ = side.has_value();
    if (side) side_ = *side;
}

bool TWindowGroup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == main_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        // A hidden equalizer is not moved along; it keeps its old place until the next Dock.
        if (docked_ && eq_ && eq_->isVisible()) Dock();
        lastMainPos_ = main_->pos();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace ruvo
