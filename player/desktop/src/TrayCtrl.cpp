/*
 * Shows a small frameless window with a strip of player controls and an info panel that appears
 * above or below it. LoadSkin builds the child controls and Connect ties them to the player, while
 * a timer runs Tick, which copies the player's state back through Mirror and hides the info panel
 * once the pointer has gone. The window also holds the room for the panel, so callers give and get
 * positions of the strip, and InfoGap converts between the two. Whatever moves, shows or hides the
 * panel must end in Reshape, which builds the visible region from both parts.
 */
#include "ruvo/player/desktop/TrayCtrl.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalBlocker>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindow>

#include "ruvo/common/Lang.h"
#include "ruvo/player/desktop/TrayGeometry.h"
#include "ruvo/skins/Vocabulary.h"
#include "ruvo/skinwidgets/SkinControls.h"

namespace ruvo {

using namespace skins;
using namespace skins::vocab;

namespace {

bool Wayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QString Hint(int message, const char16_t* def, bool on)
{
    return QString::fromStdU16String(LangMessage(message, def) + u" [" + LangOnOff(on) + u"]");
}

// Minutes are not carried into hours: 3725000 ms is 3725 s and reads 62:05. Part seconds are cut
// off, not rounded.
QString TimeText(int64_t ms)
{
    const int64_t s = ms / 1000;
    return QStringLiteral("%1:%2").arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

TTrayCtrl::TTrayCtrl(TPlayerRemote& player) : player_(player)
{
    // A tool window: no taskbar entry, and not the main window's child.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    // Showing while the main window is hidden, it must not keep the program open.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Ruvo Classic"));
    setAcceptDrops(true);
    // The controls and the hiding of the info panel can lag behind by up to this half second.
    timer_.setInterval(500);
    connect(&timer_, &QTimer::timeout, this, &TTrayCtrl::Tick);
    // Tick reads the pointer through this function, so another source can be put in its place.
    CursorPos = [] { return QCursor::pos(); };
}

TTrayCtrl::~TTrayCtrl() = default;

// Replaces every control while the strip stays where it was on screen. The strip's position is
// read first because the new layout may have another gap: with the strip at y 500, a gap of 60
// puts the window at 440, and a gap of 80 must move it to 420.
void TTrayCtrl::LoadSkin(TRSKNFile& skin)
{
    const bool infoShown = infoShown_;
    const QPoint strip = StripPos();
    // Direct children only, as each deletes its own children; a recursive list would delete those
    // twice. The pointers in controls_ are stale from here until the next line replaces them.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    controls_ = BuildTrayControls(this, skin, devicePixelRatioF());
    resize(controls_.Layout.WindowSize);
    controls_.Info->hide();
    // The new panel starts hidden, so the flag must say so: ShowInfo places and shows the panel
    // only when the state changes.
    infoShown_ = false;
    Connect();
    Mirror();
    if (infoShown) ShowInfo(true, true);
    MoveStrip(strip);
    Reshape();
}

// Each control is looked up and skipped when it is not found, so a skin without it still works.
// The connections end with the old controls, which is why LoadSkin calls this after each build.
void TTrayCtrl::Connect()
{
    auto button = [this](const char* key, void (TPlayerRemote::*f)()) {
        if (auto* b = controls_.Get<TSkinButton>(key))
            connect(b, &QAbstractButton::clicked, this, [this, f] { (player_.*f)(); });
    };
    button(kTrayPrev, &TPlayerRemote::Previous);
    button(kTrayPlay, &TPlayerRemote::Play);
    button(kTrayPause, &TPlayerRemote::Pause);
    button(kTrayStop, &TPlayerRemote::Stop);
    button(kTrayNext, &TPlayerRemote::Next);
    if (auto* b = controls_.Get<TSkinButton>(kTrayClose)) {
        b->setToolTip(QString::fromStdU16String(LangMessage(8, u"Restore the player")));
        connect(b, &QAbstractButton::clicked, this, [this] {
            if (Restore) Restore();
        });
    }
    // Switching on asks for Playlist. Mirror shows the switch as on for Track too, so switching
    // off and on again turns Track into Playlist.
    if (auto* s = controls_.Get<TSkinSwitch>(kTrayRepeat))
        connect(s, &QAbstractButton::toggled, this,
                [this](bool on) { player_.SetLoop(on ? TLoopMode::Playlist : TLoopMode::None); });
    if (auto* s = controls_.Get<TSkinSwitch>(kTrayShuffle))
        connect(s, &QAbstractButton::toggled, this, [this](bool on) { player_.SetShuffle(on); });
    if (auto* v = controls_.Get<TSkinSlider>(kTrayVol))
        connect(v, &QAbstractSlider::valueChanged, this, [this](int value) { player_.SetVolume(value); });
    // The slider counts in percent: value 25 of a 200000 ms track seeks to 50000. The length is
    // the one Mirror last saw, and a track of unknown length is not sought.
    if (auto* s = controls_.Get<TSkinSlider>(kTraySeek))
        connect(s, &QAbstractSlider::valueChanged, this, [this](int value) {
            if (lengthMs_ > 0) player_.SeekTo(lengthMs_ * value / 100);
        });
}

void TTrayCtrl::Mirror()
{
    const TPlayerState s = player_.State();
    lengthMs_ = s.Track.LengthMs;
    // What the player shows is copied in without running anything again.
    if (auto* seek = controls_.Get<TSkinSlider>(kTraySeek)) {
        // Without the blocker each tick would seek: 61500 of 200000 ms gives 30 percent, and the
        // handler would send the player back to 60000.
        const QSignalBlocker quiet(seek);
        seek->setEnabled(s.CanSeek && s.State != TPlaybackState::Stopped);
        seek->setValue(s.Track.LengthMs > 0 ? int(s.PositionMs * 100 / s.Track.LengthMs) : 0);
    }
    if (auto* v = controls_.Get<TSkinSlider>(kTrayVol)) {
        const QSignalBlocker quiet(v);
        v->setValue(s.Volume);
    }
    if (auto* r = controls_.Get<TSkinSwitch>(kTrayRepeat)) {
        const QSignalBlocker quiet(r);
        r->setChecked(s.Loop != TLoopMode::None);
        r->setToolTip(Hint(15, u"Repeat", r->isChecked()));
    }
    if (auto* r = controls_.Get<TSkinSwitch>(kTrayShuffle)) {
        const QSignalBlocker quiet(r);
        r->setChecked(s.Shuffle);
        r->setToolTip(Hint(16, u"Shuffle", r->isChecked()));
    }
    if (auto* st = controls_.Get<TSkinStatus>(kTrayStatus))
        st->SetState(s.State == TPlaybackState::Playing ? 1 : s.State == TPlaybackState::Paused ? 2 : 0);
    if (auto* t = controls_.Get<TSkinDigits>(kTrayTime))
        t->SetText(s.State == TPlaybackState::Stopped ? QString() : TimeText(s.PositionMs));
    if (auto* title = controls_.Get<TSkinRunningText>(kTrayTitle)) {
        QString text = QString::fromStdU16String(s.Track.Title);
        if (!s.Track.Artist.empty())
            text = QString::fromStdU16String(s.Track.Artist) + QStringLiteral(" - ") + text;
        if (title->Text() != text) title->SetText(text);
    }
}

int TTrayCtrl::InfoGap() const
{
    return controls_.Layout.ControlPos.y();
}

// The screen under the middle of the strip counts. If the middle lies on no screen, the window's
// own screen or the primary one is used, and without any screen the result is empty.
QRect TTrayCtrl::ScreenOf() const
{
    const QScreen* s = QGuiApplication::screenAt(StripRect().center());
    if (!s) s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect();
}

QPoint TTrayCtrl::StripPos() const
{
    return pos() + QPoint(0, InfoGap());
}

// The inverse of StripPos; both must use the same gap, or the strip would creep with each save and
// restore.
void TTrayCtrl::MoveStrip(const QPoint& topLeft)
{
    move(topLeft - QPoint(0, InfoGap()));
}

QRect TTrayCtrl::StripRect() const
{
    return QRect(StripPos(), controls_.Layout.ControlPos.size());
}

QRect TTrayCtrl::InfoRect() const
{
    if (!controls_.Info) return {};
    return QRect(pos() + controls_.Info->pos(), controls_.Info->size());
}

QPoint TTrayCtrl::DefaultStripPos() const
{
    const QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return {};
    return DefaultTrayPosition(controls_.Layout.ControlPos.size(), s->geometry(), s->availableGeometry());
}

// True hides, false shows. Hiding stops the timer, so the player is not polled for a window nobody
// sees. Showing forces a reshape even if the panel's state stays the same.
void TTrayCtrl::ShowTray(bool hide)
{
    if (hide) {
        timer_.stop();
        this->hide();
        return;
    }
    timer_.start();
    show();
    ShowInfo(KeepInfo, true);
    ApplyStacking();
}

void TTrayCtrl::ShowInfo(bool show, bool force)
{
    if (!controls_.Info) return;
    const bool changed = show != infoShown_;
    if (changed) {
        infoShown_ = show;
        if (show) {
            // Tick stops the timer when it hides the panel, so it has to run again for the panel
            // to be hidden later.
            timer_.start();
            // Above the strip, unless the strip is too near the screen's top.
            const int h = controls_.Layout.InfoPos.height();
            // The 2 is the space between strip and panel. With a panel 40 high, a strip 30 below
            // the screen's top gets it below, since 30 < 42; from 42 on it goes above.
            const bool below = InfoPanelBelow(StripPos().y(), ScreenOf().y(), h + 2);
            const QRect strip = controls_.Layout.ControlPos;
            controls_.Info->move(0, below ? strip.y() + strip.height() + 2 : strip.y() - 2 - h);
        }
        controls_.Info->setVisible(show);
    }
    if ((changed && isVisible()) || force) Reshape();
}

// Both regions start at their own origin and are shifted to window coordinates. The panel's place
// is read here, so it has to be moved before this runs.
void TTrayCtrl::Reshape()
{
    QRegion shape = controls_.ControlShape.translated(controls_.Layout.ControlPos.topLeft());
    if (infoShown_ && controls_.Info) shape += controls_.InfoShape.translated(controls_.Info->pos());
    SetShapeRegion(shape);
    update();
}

void TTrayCtrl::Tick()
{
    if (!KeepInfo && infoShown_) {
        // Wayland does not tell where the cursor is outside our surface.
        const bool near =
            Wayland() ? hovered_
                      : KeepsInfoPanel(CursorPos(), StripRect(), InfoRect(), controls_.Info->isVisible());
        if (!near) {
            ShowInfo(false);
            timer_.stop();
        }
    }
    Mirror();
}

void TTrayCtrl::SetStayOnTop(bool on)
{
    if (on == stayOnTop_) return;
    stayOnTop_ = on;
    // Qt hides a window when its flags change, so its visibility is noted first and restored
    // afterwards.
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (shown) show();
}

void TTrayCtrl::ApplyStacking()
{
    if (!isVisible()) return;
    // Off, the window comes to the front once.
    raise();
    if (!stayOnTop_) activateWindow();
}

void TTrayCtrl::enterEvent(QEnterEvent* e)
{
    // Set before Tick runs below, which on Wayland would otherwise hide the panel just shown.
    hovered_ = true;
    if (!timer_.isActive()) {
        ShowInfo(true);
        Tick();
        if (!QToolTip::isVisible()) ApplyStacking();
    }
    TSkinWindow::enterEvent(e);
}

void TTrayCtrl::leaveEvent(QEvent* e)
{
    hovered_ = false;
    TSkinWindow::leaveEvent(e);
}

void TTrayCtrl::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !controls_.Layout.ControlPos.contains(e->position().toPoint()))
        return;
    // Where the compositor places windows, it moves them too.
    if (Wayland() && windowHandle() && windowHandle()->startSystemMove()) return;
    dragging_ = true;
    // Measured from the strip and not the window, so that snapping works on the edges the user
    // sees.
    dragOffset_ = e->globalPosition().toPoint() - StripPos();
    // Hidden during the drag; showing it again on release chooses above or below for the new
    // place.
    ShowInfo(false);
}

void TTrayCtrl::mouseMoveEvent(QMouseEvent* e)
{
    if (!dragging_ || !(e->buttons() & Qt::LeftButton)) return;
    const QScreen* s = QGuiApplication::screenAt(e->globalPosition().toPoint());
    if (!s) s = QGuiApplication::primaryScreen();
    // Reckoned from the pointer and not from the snapped position, so the strip comes loose again
    // once the pointer has moved far enough.
    const QPoint wanted = e->globalPosition().toPoint() - dragOffset_;
    MoveStrip(s ? SnapTrayPosition(wanted, controls_.Layout.ControlPos.size(), s->geometry(),
                                   PanelRect(s->geometry(), s->availableGeometry()))
                : wanted);
}

void TTrayCtrl::mouseReleaseEvent(QMouseEvent* e)
{
    if (!dragging_ || e->button() != Qt::LeftButton) return;
    dragging_ = false;
    ShowInfo(true);
    ApplyStacking();
    if (Moved) Moved(StripPos());
}

void TTrayCtrl::mouseDoubleClickEvent(QMouseEvent*)
{
    // The release that ends the double click then finds no drag and reports no move.
    dragging_ = false;
    if (Restore) Restore();
}

void TTrayCtrl::contextMenuEvent(QContextMenuEvent* e)
{
    if (Menu) Menu(e->globalPos());
}

void TTrayCtrl::wheelEvent(QWheelEvent* e)
{
    // One notch is 120 units: 240 gives 2 steps and -120 gives -1.
    const int steps = e->angleDelta().y() / 120;
    if (steps && Wheel) Wheel(steps);
}

void TTrayCtrl::dragEnterEvent(QDragEnterEvent* e)
{
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void TTrayCtrl::dropEvent(QDropEvent* e)
{
    QStringList files;
    for (const QUrl& url : e->mimeData()->urls())
        files << (url.isLocalFile() ? url.toLocalFile() : url.toString());
    if (!files.isEmpty() && Drop) Drop(files);
    e->acceptProposedAction();
}

}  // namespace ruvo
