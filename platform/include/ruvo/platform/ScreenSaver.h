// Keeps the screen on while music plays (`System`/`blockmonitor`): the
// desktop's org.freedesktop.ScreenSaver Inhibit on the session bus.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <cstdint>

namespace ruvo {

class TScreenSaverInhibitor : public QObject {
public:
    explicit TScreenSaverInhibitor(QDBusConnection bus = QDBusConnection::sessionBus(),
                                   QObject* parent = nullptr);
    ~TScreenSaverInhibitor() override;
    // Asks for (or gives back) the inhibition; repeated calls with the same
    // value do nothing. Never waits for the desktop.
    void SetInhibited(bool on);
    bool Inhibited() const { return wanted_; }

private:
    void Release();
    QDBusConnection bus_;
    bool wanted_ = false;
    uint32_t cookie_ = 0;
};

}  // namespace ruvo
