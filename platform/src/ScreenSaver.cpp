/*
 * Keeps the screen from blanking while inhibition is wanted, through either the desktop portal or
 * the ScreenSaver service on D-Bus. Requests are asynchronous: wanted_ records what the caller
 * last asked for, and the reply fills request_ or cookie_, which Release needs to end the
 * inhibition. A reply that comes after inhibition was switched off is therefore released at once.
 */
#include "ruvo/platform/ScreenSaver.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QVariantMap>

namespace ruvo {

namespace {

QDBusMessage Call(const char* method)
{
    return QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
        QStringLiteral("org.freedesktop.ScreenSaver"), QString::fromLatin1(method));
}

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");

}  // namespace

// Either sign is enough. A program running through XWayland has the xcb platform, yet
// XDG_SESSION_TYPE still says wayland and the portal is used.
TScreenSaverInhibitor::TService TScreenSaverInhibitor::ForSession()
{
    const bool wayland = QGuiApplication::platformName().startsWith(QStringLiteral("wayland")) ||
                         qEnvironmentVariable("XDG_SESSION_TYPE") == QStringLiteral("wayland");
    return wayland ? TService::Portal : TService::ScreenSaver;
}

TScreenSaverInhibitor::TScreenSaverInhibitor(QDBusConnection bus, QObject* parent, TService service)
    : QObject(parent), bus_(bus), service_(service)
{
}

TScreenSaverInhibitor::~TScreenSaverInhibitor()
{
    Release();
}

// May be called at any time, also with nothing held: an empty request_ and a cookie_ of 0 mean
// there is nothing to undo. Both are cleared even when the bus is gone, so a second call sends
// nothing.
void TScreenSaverInhibitor::Release()
{
    // The portal has no uninhibit call; closing the request object ends the inhibition.
    if (!request_.isEmpty() && bus_.isConnected())
        bus_.send(QDBusMessage::createMethodCall(
            kPortal, request_, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Close")));
    request_.clear();
    if (cookie_ && bus_.isConnected()) {
        QDBusMessage call = Call("UnInhibit");
        call << cookie_;
        bus_.send(call);
    }
    cookie_ = 0;
}

// Repeating the current state does nothing, so callers may report it as often as they like.
void TScreenSaverInhibitor::SetInhibited(bool on)
{
    if (on == wanted_) return;
    wanted_ = on;
    if (!on) {
        Release();
        return;
    }
    if (!bus_.isConnected()) return;
    if (service_ == TService::Portal) {
        // Flag 8: idle, which is what blanks the screen.
        QDBusMessage call = QDBusMessage::createMethodCall(
            kPortal, QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.portal.Inhibit"), QStringLiteral("Inhibit"));
        // The empty string stands for no parent window, and the flags must be unsigned to match
        // the portal's signature.
        call << QString() << 8u << QVariantMap{{QStringLiteral("reason"), QStringLiteral("Playing music")}};
        // As a child of this object the watcher goes with it, so the lambda cannot run on a
        // deleted inhibitor.
        auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
            QDBusPendingReply<QDBusObjectPath> reply = *w;
            w->deleteLater();
            if (reply.isError()) return;
            request_ = reply.value().path();
            // SetInhibited(false) may have run before request_ was known and found nothing to
            // close.
            if (!wanted_) Release();
        });
        return;
    }
    QDBusMessage call = Call("Inhibit");
    call << QStringLiteral("Ruvo Classic") << QStringLiteral("Playing music");
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        QDBusPendingReply<uint32_t> reply = *w;
        w->deleteLater();
        if (reply.isError()) return;
        // Stored before the check below, because Release sends the cookie from this member.
        cookie_ = reply.value();
        // Playback stopped while the desktop was answering.
        if (!wanted_) Release();
    });
}

}  // namespace ruvo
