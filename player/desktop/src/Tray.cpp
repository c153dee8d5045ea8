#include "ruvo/player/desktop/Tray.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QTimer>
#include <QWidget>

namespace ruvo {

namespace {

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");

}  // namespace

TRuvoTray::TRuvoTray(TPlayerRemote& player, QWidget* window, QMenu* menu)
    : player_(player), window_(window), menu_(menu), control_(std::make_unique<TTrayCtrl>(player))
{
    control_->Restore = [this] { player_.Raise(); };
    control_->Menu = [this](const QPoint& at) {
        if (menu_) menu_->popup(at);
    };
    if (window_) window_->installEventFilter(this);
    MakeIcon();
    // A panel started after us (or restarted) gets the icon again.
    watcher_ = new QDBusServiceWatcher(kWatcher, QDBusConnection::sessionBus(),
                                       QDBusServiceWatcher::WatchForRegistration, this);
    connect(watcher_, &QDBusServiceWatcher::serviceRegistered, this, [this] { MakeIcon(); });
}

TRuvoTray::~TRuvoTray()
{
    if (window_) window_->removeEventFilter(this);
}

void TRuvoTray::MakeIcon()
{
    icon_.reset();
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
    QIcon art = QIcon::fromTheme(QStringLiteral("org.ruvoclassic.Player"));
    if (art.isNull() && window_) art = window_->windowIcon();
    icon_ = std::make_unique<QSystemTrayIcon>(art);
    icon_->setToolTip(QStringLiteral("Ruvo Classic"));
    if (menu_) icon_->setContextMenu(menu_);
    connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
        if (why != QSystemTrayIcon::Trigger && why != QSystemTrayIcon::DoubleClick) return;
        if (window_ && window_->isVisible() && !window_->isMinimized())
            window_->hide();
        else
            player_.Raise();
    });
    icon_->show();
}

bool TRuvoTray::HostAvailable() const
{
    return icon_ && QSystemTrayIcon::isSystemTrayAvailable();
}

void TRuvoTray::HiddenStart(int waitMs)
{
    // A window never shown sends no hide: the control is shown here.
    if (UseControl) ShowControl();
    if (CanHide()) return;
    // Nothing could bring the window back yet: give a panel a moment.
    QTimer::singleShot(waitMs, this, [this] {
        if (!HostAvailable()) MakeIcon();
        if (!CanHide() && window_) window_->showMinimized();
    });
}

bool TRuvoTray::ShowMessage(const QString& title, const QString& body)
{
    if (!HostAvailable() || !QSystemTrayIcon::supportsMessages()) return false;
    icon_->showMessage(title, body, QSystemTrayIcon::Information);
    return true;
}

void TRuvoTray::ShowControl()
{
    const WideString name = SkinName ? SkinName() : WideString();
    if (LoadSkin && (!skin_ || name != skinName_)) {
        if (auto skin = LoadSkin(name)) {
            control_->LoadSkin(*skin);
            skin_ = std::move(skin);  // the old one outlived the controls made from it
            skinName_ = name;
        }
    }
    if (!placed_) {
        placed_ = true;
        const bool onScreen = SavedPos && QGuiApplication::screenAt(*SavedPos);
        control_->MoveStrip(onScreen ? *SavedPos : control_->DefaultStripPos());
    }
    control_->ShowTray(false);
}

bool TRuvoTray::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_ && event->type() == QEvent::Close) {
        // Qt ends the run when the last visible window closes; a window that
        // closes while hidden here would leave the program running.
        QTimer::singleShot(0, this, [this] {
            if (!window_ || window_->isVisible() || !WindowClosing || !WindowClosing()) return;
            control_->ShowTray(true);
            QCoreApplication::exit(0);
        });
    }
    if (watched == window_ && WindowClosing && WindowClosing()) {
        control_->ShowTray(true);
    } else if (watched == window_ && UseControl) {
        // Hidden (not minimised) is "in the tray"; the control shows meanwhile.
        if (event->type() == QEvent::Hide && !window_->isMinimized())
            ShowControl();
        else if (event->type() == QEvent::Show)
            control_->ShowTray(true);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace ruvo
