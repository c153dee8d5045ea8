// Keeping the screen on through the desktop portal: a stand-in of the
// portal's Inhibit on a private session bus.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QTest>
#include <QVariantMap>
#include <memory>

#include "QtApp.h"
#include "ruvo/platform/ScreenSaver.h"
#include "ruvo/private_bus.h"

namespace ruvo {
namespace {

// One inhibition: the portal ends it when its request is closed.
class FakeRequest : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")
public:
    // Holds a reference to the portal's counter, so a request must not outlive its portal.
    explicit FakeRequest(int& active) : active_(active) {}
public slots:
    void Close() { --active_; }

private:
    int& active_;
};

// Counts the open inhibitions: Inhibit adds one and closing the returned request takes one away.
// The requests are owned here and stay in the list after closing, so its size tells how many were
// ever made.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Inhibit")
public:
    // Not owned, and has to be set before the first Inhibit call, which registers the request
    // object on it.
    QDBusConnection* bus = nullptr;
    int active = 0;
    uint flags = 0;
    QString reason;
    std::vector<std::unique_ptr<FakeRequest>> requests;
public slots:
    QDBusObjectPath Inhibit(const QString&, uint f, const QVariantMap& options)
    {
        flags = f;
        reason = options.value(QStringLiteral("reason")).toString();
        // The path is numbered by the requests made so far: t0 for the first, t1 for the second.
        // As the list does not shrink, no path is used twice.
        const QString path =
            QStringLiteral("/org/freedesktop/portal/desktop/request/1/t%1").arg(requests.size());
        requests.push_back(std::make_unique<FakeRequest>(active));
        // Registered before the path is returned, so the caller can close the request as soon as
        // it knows the path.
        bus->registerObject(path, requests.back().get(), QDBusConnection::ExportAllSlots);
        ++active;
        return QDBusObjectPath(path);
    }
};

TEST(ScreenSaver, ThePortalKeepsTheScreenOnUntilTheRequestCloses)
{
    test::App();
    if (!test::HaveTool("dbus-daemon")) GTEST_SKIP() << "no dbus-daemon";
    test::PrivateSessionBus daemon;
    ASSERT_FALSE(daemon.Address().empty());
    const QString address = QString::fromStdString(daemon.Address());
    {
        // Two connections to the same private bus play the two sides, portal and player. Both live
        // on this thread, so the waits below have to run the event loop for calls and answers to
        // get through. The inhibitor is declared last and therefore goes first, while the portal
        // still exists.
        QDBusConnection service = QDBusConnection::connectToBus(address, QStringLiteral("portal"));
        QDBusConnection client = QDBusConnection::connectToBus(address, QStringLiteral("player"));
        FakePortal portal;
        portal.bus = &service;
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
        ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                           QDBusConnection::ExportAllSlots));

        TScreenSaverInhibitor inhibitor(client, nullptr, TScreenSaverInhibitor::TService::Portal);
        inhibitor.SetInhibited(true);
        QTRY_COMPARE_WITH_TIMEOUT(portal.active, 1, 5000);
        EXPECT_EQ(portal.flags, 8u);  // idle
        EXPECT_FALSE(portal.reason.isEmpty());
        inhibitor.SetInhibited(true);  // once is enough
        inhibitor.SetInhibited(false);
        QTRY_COMPARE_WITH_TIMEOUT(portal.active, 0, 5000);
        // The repeated SetInhibited(true) made no second request.
        EXPECT_EQ(portal.requests.size(), 1u);

        // Given back at once when playback stopped before the portal answered.
        inhibitor.SetInhibited(true);
        inhibitor.SetInhibited(false);
        // The request count is awaited first, because active is already 0 here and waiting for
        // that alone would pass before the portal had been called.
        QTRY_COMPARE_WITH_TIMEOUT(portal.requests.size(), 2u, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(portal.active, 0, 5000);
    }
    // The named connections are dropped after the block has destroyed the objects using them.
    QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
    QDBusConnection::disconnectFromBus(QStringLiteral("player"));
}

}  // namespace
}  // namespace ruvo

#include "screensaver_test.moc"
