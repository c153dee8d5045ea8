#include "ruvo/platform/ScreenSaver.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace ruvo {

namespace {

QDBusMessage Call(const char* method)
{
    return QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
        QStringLiteral("org.freedesktop.ScreenSaver"), QString::fromLatin1(method));
}

}  // namespace

TScreenSaverInhibitor::TScreenSaverInhibitor(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(bus)
{
}

TScreenSaverInhibitor::~TScreenSaverInhibitor()
{
    Release();
}

void TScreenSaverInhibitor::Release()
{
    if (cookie_ && bus_.isConnected()) {
        QDBusMessage call = Call("UnInhibit");
        call << cookie_;
        bus_.send(call);
    }
    cookie_ = 0;
}

void TScreenSaverInhibitor::SetInhibited(bool on)
{
    if (on == wanted_) return;
    wanted_ = on;
    if (!on) {
        Release();
        return;
    }
    if (!bus_.isConnected()) return;
    QDBusMessage call = Call("Inhibit");
    call << QStringLiteral("Ruvo Classic") << QStringLiteral("Playing music");
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        QDBusPendingReply<uint32_t> reply = *w;
        w->deleteLater();
        if (reply.isError()) return;
        cookie_ = reply.value();
        // Playback stopped while the desktop was answering.
        if (!wanted_) Release();
    });
}

}  // namespace ruvo
