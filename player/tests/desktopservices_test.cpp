#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>

#include "PlayerTest.h"
#include "ruvo/private_bus.h"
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
    uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap&, int)
    {
        summaries << summary;
        bodies << body;
        // The reply is a fixed id, so two notifications get the same one; the tests tell them
        // apart by the length of the lists.
        return 7;
    }
};

// The screen saver's inhibition, counted.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    int active = 0;
public slots:
    uint Inhibit(const QString&, const QString&) { return ++active, 42; }
    void UnInhibit(uint cookie)
    {
        // Only the cookie handed out by Inhibit lowers the count, so active returns to 0 only if
        // the player gives back the number it received.
        if (cookie == 42) --active;
    }
};

// A private session bus with the two desktop services, seen from the
// program through a connection of its own.
class DesktopServices : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::App();
        daemon = std::make_unique<test::PrivateSessionBus>();
        // A fatal failure here keeps the test body from running, but TearDown still does.
        ASSERT_FALSE(daemon->Address().empty());
        const QString bus = QString::fromStdString(daemon->Address());
        service = QDBusConnection::connectToBus(bus, QStringLiteral("svc"));
        client = QDBusConnection::connectToBus(bus, QStringLiteral("cli"));
        ASSERT_TRUE(service.isConnected() && client.isConnected());
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.Notifications")));
        ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &fake,
                                           QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
        ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver,
                                           QDBusConnection::ExportAllSlots));
    }
    void TearDown() override
    {
        // Qt keeps connections by name. Without these calls the next test's connectToBus would get
        // the old connection, tied to a bus that is gone. They come before the daemon is stopped.
        QDBusConnection::disconnectFromBus(QStringLiteral("svc"));
        QDBusConnection::disconnectFromBus(QStringLiteral("cli"));
        daemon.reset();
    }
    FakeNotifications fake;
    FakeScreenSaver saver;
    // QDBusConnection has no default constructor; SetUp replaces both values.
    QDBusConnection service{QString()};
    QDBusConnection client{QString()};
    std::unique_ptr<test::PrivateSessionBus> daemon;
};

TEST_F(DesktopServices, TheScreenStaysOnWhilePlaying)
{
    test::TempDir dir;
    test::WriteWav(dir / "Tune.wav", 12.0);
    test::PlayerWindow w({}, true);
    w->SetScreenSaverBus(client);
    TRuvoClassicPLS* p = w->Set().Visible();
    w->Set().AddPath(*p, test::W(dir / "Tune.wav"), -1);
    ASSERT_TRUE(w->Set().PlayEntryAt(*p, 0, true));
    EXPECT_TRUE(w->ScreenKeptOn());
    QTRY_COMPARE_WITH_TIMEOUT(saver.active, 1, 5000);
    w->Engine().Clock().Wait(1000);
    w->RunCommand(QStringLiteral("Play_Pause"));
    EXPECT_FALSE(w->ScreenKeptOn());
    QTRY_COMPARE_WITH_TIMEOUT(saver.active, 0, 5000);
}

TEST_F(DesktopServices, TheNewTrackIsADesktopNotificationWhileTheWindowIsAway)
{
    test::TempDir dir;
    test::WriteWav(dir / "Tune.wav", 12.0);
    {
        test::PlayerWindow w;
        // Sends the window's notifications to the private bus instead of the user's desktop.
        w->Notify = [&](const QString& s, const QString& b) { return ShowNotification(s, b, 0, client); };
        // With this format the summary for Tune.wav is "Tune", as checked below.
        w->Settings().FmtStrings.FmtSplash = u"%N";
        TRuvoClassicPLS* p = w->Set().Visible();
        w->Set().AddPath(*p, test::W(dir / "Tune.wav"), -1);
        // The window must be minimized before play starts, since the notification belongs to a
        // window that is away.
        w->showMinimized();
        ASSERT_TRUE(w->Set().PlayEntryAt(*p, 0, true));
        QTRY_COMPARE_WITH_TIMEOUT(fake.summaries.size(), 1, 5000);
        EXPECT_EQ(fake.summaries[0], QStringLiteral("Tune"));
        // On demand as well.
        w->RunCommand(QStringLiteral("CurFileInfo"));
        QTRY_COMPARE_WITH_TIMEOUT(fake.summaries.size(), 2, 5000);
    }
}

}  // namespace
}  // namespace ruvo

#include "desktopservices_test.moc"
