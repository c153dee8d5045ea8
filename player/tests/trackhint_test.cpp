/*
 * Sends track notifications over a real but private D-Bus daemon, so that the desktop's own bus is
 * left alone. One connection owns the notification service and exports the fake, the other is the
 * client that the window's Notify hook sends through. Playing a track in a minimised window must
 * produce one notification, and the CurFileInfo command a second.
 */
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>

#include "PlayerTest.h"
#include "ruvo/platform/Notifications.h"
#include "ruvo/playlist/PlaylistSet.h"

namespace ruvo {
namespace {

// A notification daemon on a private bus that keeps what it was sent.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QStringList summaries, bodies;
public slots:
    // QtDBus matches a call to a slot by name and argument types, so the unused parameters must
    // stay for the call to arrive. The returned 7 is an arbitrary notification id; ids are
    // nonzero.
    uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap&, int)
    {
        summaries << summary;
        bodies << body;
        return 7;
    }
};

TEST(TrackHint, TheNewTrackIsADesktopNotificationWhileTheWindowIsAway)
{
    test::App();
    std::string address;
    // The daemon prints its address on the first line and its process id on the second; both are
    // split at the first line break below.
    ASSERT_EQ(test::Run("dbus-daemon --session --fork --print-address=1 --print-pid=1 --nopidfile", &address),
              0);
    const std::string busAddress = address.substr(0, address.find('\n'));
    const std::string pid = address.substr(address.find('\n') + 1);
    // Two connection names give two separate connections, so the call really travels through the
    // daemon.
    QDBusConnection service =
        QDBusConnection::connectToBus(QString::fromStdString(busAddress), QStringLiteral("svc"));
    QDBusConnection client =
        QDBusConnection::connectToBus(QString::fromStdString(busAddress), QStringLiteral("cli"));
    ASSERT_TRUE(service.isConnected() && client.isConnected());
    FakeNotifications fake;
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.Notifications")));
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &fake,
                                       QDBusConnection::ExportAllSlots));
    test::TempDir dir;
    test::WriteWav(dir / "Tune.wav", 12.0);
    {
        test::PlayerWindow w;
        // The hook holds client by reference, so the window lives in an inner block that ends
        // before the connection is closed.
        w->Notify = [&](const QString& s, const QString& b) { return ShowNotification(s, b, 0, client); };
        w->Settings().FmtStrings.FmtSplash = u"%N";
        TRuvoClassicPLS* p = w->Set().Visible();
        w->Set().AddPath(*p, test::W(dir / "Tune.wav"), -1);
        w->showMinimized();
        ASSERT_TRUE(w->Set().PlayEntryAt(*p, 0, true));
        // The fake's slot runs from this thread's event loop, which the macro keeps turning until
        // the call arrives or 5 s pass.
        QTRY_COMPARE_WITH_TIMEOUT(fake.summaries.size(), 1, 5000);
        EXPECT_EQ(fake.summaries[0], QStringLiteral("Tune"));
        // On demand as well.
        w->RunCommand(QStringLiteral("CurFileInfo"));
        QTRY_COMPARE_WITH_TIMEOUT(fake.summaries.size(), 2, 5000);
    }
    // Qt keeps named connections until they are dropped by name, so both go before the daemon
    // does.
    QDBusConnection::disconnectFromBus(QStringLiteral("svc"));
    QDBusConnection::disconnectFromBus(QStringLiteral("cli"));
    // The daemon forked itself away from the command that started it, so it has to be ended by its
    // process id.
    test::Run("kill " + pid);
}

}  // namespace
}  // namespace ruvo

#include "trackhint_test.moc"
