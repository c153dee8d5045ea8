// The player in the notification area: a tray icon (StatusNotifierItem)
// with the main window's menu, and the tray control window while the main
// window is hidden. A desktop without a tray host never leaves the player
// unreachable: the tray control stands in, or the window comes back.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>
#include <optional>

#include "ruvo/common/WideString.h"
#include "ruvo/player/desktop/TrayCtrl.h"

class QDBusServiceWatcher;
class QMenu;
class QWidget;

namespace ruvo {

class TRuvoTray : public QObject {
    Q_OBJECT
public:
    // The tray control follows the window: shown while it is hidden.
    TRuvoTray(TPlayerRemote& player, QWidget* window, QMenu* menu);
    ~TRuvoTray() override;

    // A tray host shows our icon.
    bool HostAvailable() const;
    // Hidden in the tray, the window can come back (the icon or the tray control).
    bool CanHide() const { return HostAvailable() || UseControl; }
    // "TrayCotnrol" off: the tray control shows while the window is hidden.
    bool UseControl = true;
    // The skin the main window uses, and how to load one: the tray control
    // takes the same skin each time it shows, loaded again when it changed.
    std::function<WideString()> SkinName;
    std::function<std::unique_ptr<skins::TRSKNFile>(const WideString& name)> LoadSkin;
    // Where the strip was left ("Tray_X", "Tray_Y"); used when it lies on a
    // screen, else the place beside the desktop's panel.
    std::optional<QPoint> SavedPos;
    // True while the window closes for good (its hide is no trip to the tray).
    std::function<bool()> WindowClosing;
    TTrayCtrl& Control() { return *control_; }
    QSystemTrayIcon* Icon() const { return icon_.get(); }

    // A start that hides the window: the tray control shows; without it and
    // with no tray host, wait up to `waitMs` for one, then show the window
    // again when nothing else could bring it back.
    void HiddenStart(int waitMs = 3000);
    // The track hint as the tray's balloon; false when there is no tray.
    bool ShowMessage(const QString& title, const QString& body);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MakeIcon();
    void ShowControl();

    TPlayerRemote& player_;
    QPointer<QWidget> window_;
    QPointer<QMenu> menu_;
    std::unique_ptr<TTrayCtrl> control_;
    std::unique_ptr<skins::TRSKNFile> skin_;
    WideString skinName_;
    bool placed_ = false;
    std::unique_ptr<QSystemTrayIcon> icon_;
    QDBusServiceWatcher* watcher_ = nullptr;
};

}  // namespace ruvo
