// Keeps the screen on while music plays (`System`/`blockmonitor`): the
// desktop's org.freedesktop.ScreenSaver Inhibit on the session bus, or on a
// Wayland session the desktop portal's org.freedesktop.portal.Inhibit (GNOME
// offers only that one there).
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <cstdint>

namespace ruvo {

class TScreenSaverInhibitor : public QObject {
public:
    enum class TService { ScreenSaver, Portal };
    // The portal on a Wayland session, else the screen saver.
    static TService ForSession();

    explicit TScreenSaverInhibitor(QDBusConnection bus = QDBusConnection::sessionBus(),
                                   QObject* parent = nullptr, TService service = ForSession());
    ~TScreenSaverInhibitor() override;
    // Asks for (or gives back) the inhibition; repeated calls with the same
    // value do nothing. Never waits for the desktop.
    void SetInhibited(bool on);
    bool Inhibited() const { return wanted_; }

private:
    void Release();
    QDBusConnection bus_;
    TService service_;
    bool wanted_ = false;
    uint32_t cookie_ = 0;
    // The portal's request object; closing it ends the inhibition.
    QString request_;
};

}  // namespace ruvo
