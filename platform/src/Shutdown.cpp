/*
 * Powers off, logs off or hibernates over D-Bus, behind a service object that can be replaced.
 * ShutdownSystem picks the action by number and fetches the current service; unless one was set,
 * the desktop version is created on first use. Calls block until the bus answers, and false means
 * the action was refused, unavailable or failed.
 */
#include "ruvo/platform/Shutdown.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace ruvo {

namespace {

// True when the method replied without an error, which says that the request was taken, not that
// the action is finished. A missing service gives false, and LogOff relies on that to try the next
// one.
bool Called(QDBusInterface& iface, const char* method, const QVariantList& args)
{
    if (!iface.isValid()) return false;
    const QDBusMessage reply = iface.callWithArgumentList(QDBus::Block, QString::fromLatin1(method), args);
    return reply.type() == QDBusMessage::ReplyMessage;
}

// The machine through logind on the system bus; the session through the
// desktop's session manager, else logind's session of this process.
class TDesktopShutdown final : public TShutdownService {
public:
    bool PowerOff() override { return !Refused() && Logind("PowerOff"); }
    bool Hibernate() override { return !Refused() && Logind("Hibernate"); }
    // Tries GNOME, then KDE, then logind, and stops at the first that accepts.
    bool LogOff() override
    {
        if (Refused()) return false;
        QDBusConnection session = QDBusConnection::sessionBus();
        {
            // Mode 2: log out even when applications hold it up.
            QDBusInterface gnome(QStringLiteral("org.gnome.SessionManager"),
                                 QStringLiteral("/org/gnome/SessionManager"),
                                 QStringLiteral("org.gnome.SessionManager"), session);
            // The mode has to be an unsigned value, as D-Bus matches arguments by type and a plain
            // 2 would be sent as a signed one.
            if (Called(gnome, "Logout", {QVariant::fromValue(2u)})) return true;
        }
        {
            QDBusInterface kde(QStringLiteral("org.kde.ksmserver"), QStringLiteral("/KSMServer"),
                               QStringLiteral("org.kde.KSMServerInterface"), session);
            if (Called(kde, "logout", {0, 0, 2})) return true;
        }
        const char* id = std::getenv("XDG_SESSION_ID");
        // logind needs the session's id, so without one there is nothing left to try.
        if (!id || !*id) return false;
        QDBusInterface logind(QStringLiteral("org.freedesktop.login1"),
                              QStringLiteral("/org/freedesktop/login1"),
                              QStringLiteral("org.freedesktop.login1.Manager"), QDBusConnection::systemBus());
        return Called(logind, "TerminateSession", {QString::fromLocal8Bit(id)});
    }

private:
    // Test programs set RUVO_NO_SHUTDOWN, so a test that forgot its fake
    // cannot take the machine down.
    static bool Refused()
    {
        const char* no = std::getenv("RUVO_NO_SHUTDOWN");
        // An empty value counts as not set. Only this desktop service looks at the variable; a
        // service given to SetShutdownService is called regardless.
        if (!no || !*no) return false;
        std::fputs("ruvo: shutdown refused (RUVO_NO_SHUTDOWN is set)\n", stderr);
        return true;
    }

    static bool Logind(const char* method)
    {
        QDBusInterface logind(QStringLiteral("org.freedesktop.login1"),
                              QStringLiteral("/org/freedesktop/login1"),
                              QStringLiteral("org.freedesktop.login1.Manager"), QDBusConnection::systemBus());
        // Not interactive: the timer ran out with nobody there to answer.
        return Called(logind, method, {false});
    }
};

// Guards g_service, which may be read and replaced from different threads.
std::mutex g_lock;
std::shared_ptr<TShutdownService> g_service;

// Returns a shared copy, so the lock is not held during a slow bus call and the service stays
// alive even if it is replaced meanwhile.
std::shared_ptr<TShutdownService> Service()
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (!g_service) g_service = std::make_shared<TDesktopShutdown>();
    return g_service;
}

}  // namespace

// Setting null brings the desktop service back, since the next Service() call creates it anew.
void SetShutdownService(std::shared_ptr<TShutdownService> service)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_service = std::move(service);
}

// 0 powers off, 1 logs off and 2 hibernates; other numbers do nothing and return false.
bool ShutdownSystem(int action)
{
    switch (action) {
        case 0:
            return Service()->PowerOff();
        case 1:
            return Service()->LogOff();
        case 2:
            return Service()->Hibernate();
        default:
            return false;
    }
}

}  // namespace ruvo
