// The main window and the equalizer window as one group: the equalizer docks
// at the main window's left or right side, follows it when it moves, and
// windows snap to each other's and the screen's edges. The geometry is in
// pure functions; TWindowGroup applies it to the two windows.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <optional>
#include <vector>

class QWidget;

namespace ruvo {

enum class TDockSide { Left, Right };

// How close edges must come to snap, as peers do.
constexpr int kSnapDistance = 10;

// The equalizer's place against the main window: its top at the main
// window's top, its side edge touching the main window's.
QRect DockedRect(const QRect& main, const QSize& eq, TDockSide side);

// The side at which eq touches main (edges within `tolerance` and the two
// overlapping vertically), or none.
std::optional<TDockSide> DockedSide(const QRect& main, const QRect& eq, int tolerance = 0);

// Where a window being moved to `wanted` comes to rest: each of its edges
// within `distance` of an edge of a target (other windows, and the screen's
// inner edges) is pulled onto it; horizontally and vertically apart. The
// window edges snap to the outside of targets, and to the inside of the
// screen.
QPoint SnapPosition(const QRect& wanted, const std::vector<QRect>& windows, const QRect& screen,
                    int distance = kSnapDistance);

// The window that lies wholly outside the desktop is centred on the screen;
// otherwise it keeps its place.
QPoint VisiblePosition(const QRect& window, const QRect& desktop);

class TWindowGroup : public QObject {
public:
    // Composed: both windows live in one top-level (native Wayland, where a
    // client cannot place its windows); docking is then the layout's.
    TWindowGroup(QWidget* main, QWidget* eq, bool composed);

    TDockSide Side() const { return side_; }
    void SetSide(TDockSide side);
    bool Docked() const { return docked_; }
    // Places the equalizer against the main window and remembers it as docked.
    void Dock();
    // The equalizer was moved by the user: snapped, and docked when it ends
    // touching the main window.
    void MoveEqualizer(const QPoint& wanted);
    bool Composed() const { return composed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> main_;
    QPointer<QWidget> eq_;
    bool composed_;
    TDockSide side_ = TDockSide::Right;
    bool docked_ = true;
    QPoint lastMainPos_;
};

}  // namespace ruvo
