/*
 * Sends a desktop notification over D-Bus without waiting for the daemon, so true means the
 * message was queued, not that anything was shown.
 */
#include "ruvo/platform/Notifications.h"

#include <QDBusMessage>
#include <QVariantMap>

namespace ruvo {

bool ShowNotification(const QString& summary, const QString& body, uint32_t replaces, QDBusConnection bus)
{
    if (!bus.isConnected()) return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // The order and types follow the Notify method. A replaces id of 0 asks for a new
    // notification, and the final -1 leaves the display time to the daemon.
    call << QStringLiteral("Ruvo Classic") << replaces << QStringLiteral("org.ruvoclassic.Player") << summary
         << body << QStringList()
         << QVariantMap{{QStringLiteral("desktop-entry"), QStringLiteral("org.ruvoclassic.Player")}}
         << int32_t(-1);
    // Not waiting: a notification daemon that hangs must not hold the window.
    return bus.send(call);
}

}  // namespace ruvo
