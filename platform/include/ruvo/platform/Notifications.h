// Desktop notifications (org.freedesktop.Notifications on the session bus):
// the player's track hint.
#pragma once

#include <QDBusConnection>
#include <QString>
#include <cstdint>

namespace ruvo {

// Shows a notification without waiting for the answer; `replaces` is the id
// of an earlier one to replace (0: none). False when no bus is connected.
bool ShowNotification(const QString& summary, const QString& body, uint32_t replaces = 0,
                      QDBusConnection bus = QDBusConnection::sessionBus());

}  // namespace ruvo
