// TTrayCtrl: the small skinned player beside the desktop's panel while the
// main window is hidden. A control strip that always shows, and an
// information panel that opens while the mouse is near. Its controls drive
// the player through TPlayerRemote; what only the main window can do
// (restore, its menu, dropped files, the wheel) goes through the hooks.
#pragma once

#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

#include "ruvo/player/desktop/PlayerRemote.h"
#include "ruvo/skinwidgets/SkinWindow.h"
#include "ruvo/skinwidgets/TrayControls.h"

namespace ruvo {

class TTrayCtrl : public skins::TSkinWindow {
    Q_OBJECT
public:
    explicit TTrayCtrl(TPlayerRemote& player);
    ~TTrayCtrl() override;

    // Builds the controls from the skin (its tray description, the built-in
    // one, or the default skin's, as the skin has them). The skin must
    // outlive the window, or the next LoadSkin.
    void LoadSkin(skins::TRSKNFile& skin);
    const skins::TTrayControls& Controls() const { return controls_; }

    // Hides, or shows with the information panel as "TC_NHFI" says, and
    // applies the stacking rule.
    void ShowTray(bool hide);
    void ShowInfo(bool show, bool force = false);
    bool InfoShown() const { return infoShown_; }
    // The 500 ms tick: the hover rule, then the player's seek bar, time and
    // status copied in.
    void Tick();
    bool Ticking() const { return timer_.isActive(); }

    // "TC_NHFI": the information panel never hides on its own.
    bool KeepInfo = false;
    // "TC_SOT": the window stays on top of others.
    void SetStayOnTop(bool on);
    bool StayOnTop() const { return stayOnTop_; }

    // Where the control strip sits on the screen; the window is placed so.
    void MoveStrip(const QPoint& topLeft);
    QPoint StripPos() const;
    // The strip's place beside the desktop's panel of the screen.
    QPoint DefaultStripPos() const;
    // The strip's and the open information panel's rectangles on the screen.
    QRect StripRect() const;
    QRect InfoRect() const;

    std::function<void()> Restore;                       // a double click, the close button
    std::function<void(const QPoint& globalPos)> Menu;   // the main window's menu
    std::function<void(const QStringList& files)> Drop;  // files dropped on it
    std::function<void(int steps)> Wheel;                // the wheel, as on the main window
    std::function<void(const QPoint& stripPos)> Moved;   // a drag ended (Tray_X, Tray_Y)
    // Where the mouse is; the cursor by default. Wayland tells only enter
    // and leave, so there the cursor counts as near while it is over us.
    std::function<QPoint()> CursorPos;

protected:
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void dragEnterEvent(QDragEnterEvent*) override;
    void dropEvent(QDropEvent*) override;

private:
    void Connect();
    void Mirror();
    void Reshape();
    void ApplyStacking();
    QRect ScreenOf() const;
    int InfoGap() const;  // the strip's top within the window

    TPlayerRemote& player_;
    skins::TTrayControls controls_;
    QTimer timer_;
    bool infoShown_ = false, stayOnTop_ = false, hovered_ = false, dragging_ = false;
    QPoint dragOffset_;
    int64_t lengthMs_ = 0;
};

}  // namespace ruvo
