// Global hotkeys through KGlobalAccel: a small stand-in of Plasma's service
// on a private session bus records the calls, grants or refuses keys and
// announces presses as the real one does.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QObject>
#include <QProcess>

#include "QtApp.h"
#include "ruvo/platform/GlobalHotkeys.h"
#include "ruvo/common/Posting.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/private_bus.h"
#include "ruvo/testsupport.h"

namespace ruvo {
namespace {

// The stand-in service: a process of its own on the private bus.
class KGlobalAccel : public ::testing::Test {
protected:
    // Each test gets a new bus and a new service. A skip or a failed assertion leaves this method
    // early, yet gtest still runs TearDown, which must then work with the process not started.
    void SetUp() override
    {
        test::App();
        if (!test::HaveTool("dbus-daemon") ||
            test::Run("/usr/bin/python3 -c 'import dbus, gi' 2>/dev/null") != 0)
            GTEST_SKIP() << "no dbus-daemon or python3-dbus";
        bus_ = std::make_unique<test::PrivateSessionBus>();
        ASSERT_FALSE(bus_->Address().empty());
        client_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(
            QString::fromStdString(bus_->Address()), QStringLiteral("kga-client")));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromStdString(bus_->Address()));
        fake_.setProcessEnvironment(env);
        // The key the service will refuse, Ctrl+Alt+O, passed as Qt's combined number in decimal
        // text.
        const int taken = (Qt::ControlModifier | Qt::AltModifier | Qt::Key_O).toCombined();
        fake_.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral(RUVO_TEST_DATA "/fake_kglobalaccel.py"), QString::number(taken)});
        // The service must be on the bus before the body asks which backends answer, or
        // KGlobalAccel would seem to be absent.
        ASSERT_TRUE(Until([&] { return Output().contains(QStringLiteral("ready")); }));
    }
    void TearDown() override
    {
        // End of input asks the script to finish; a script still running after 3 seconds is
        // killed.
        fake_.closeWriteChannel();
        if (!fake_.waitForFinished(3000)) fake_.kill();
        client_.reset();
        // Qt holds the connection by name until this call, so the next test could otherwise not
        // connect to its own bus under the same name.
        QDBusConnection::disconnectFromBus(QStringLiteral("kga-client"));
    }
    QString Output()
    {
        // Reading empties the process's buffer, so the text is added up and each call returns the
        // whole record so far.
        seen_ += QString::fromUtf8(fake_.readAllStandardOutput());
        return seen_;
    }
    void Press(const char* action) { fake_.write(QByteArray("press ") + action + "\n"); }
    // Keeps the event loop turning while it waits, as replies, signals and output are delivered
    // there. A condition that is always false turns it into a plain wait of ms milliseconds.
    static bool Until(const std::function<bool()>& done, int ms = 5000)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }

    // Declared first and so destroyed last, after the connection and the process that depend on
    // the bus.
    std::unique_ptr<test::PrivateSessionBus> bus_;
    std::unique_ptr<QDBusConnection> client_;
    QProcess fake_;
    QString seen_;
};

TEST_F(KGlobalAccel, ChosenWhereItAnswersAndDrivesTheSlots)
{
    const THotkeySession session = CurrentHotkeySession(*client_);
    EXPECT_TRUE(session.KGlobalAccel);
    EXPECT_EQ(ChooseHotkeyBackend(session), THotkeyBackendKind::KGlobalAccel);

    const int ctrlAltK = (Qt::ControlModifier | Qt::AltModifier | Qt::Key_K).toCombined();
    test::TempDir dir;
    TGlobalHotkeyFile stored{false, {}};
    // 0xC000 is Alt (0x8000) with Ctrl (0x4000), so slot 3 holds 0xC04B, the hotkey form of the
    // ctrlAltK above.
    stored.Slots[3] = 0xC000 | 'K';
    stored.Slots[2] = 0xC000 | 'O';
    ASSERT_TRUE(SaveHotkeyFile(Utf8ToWide((dir / "Ruvo.dat").string()), stored));
    // Registering may raise a message box about the refused key; the hook answers it so the test
    // does not hang, and is removed straight afterwards.
    SetMessageBoxHook([](const WideString&, const WideString&, MessageKind) { return MessageResult::Ok; });
    TRuvoGlobalHotkeys hotkeys(CreateKGlobalAccelBackend(*client_), Utf8ToWide((dir / "Ruvo.dat").string()));
    int added = 0;
    hotkeys.BindGlobalAction(3, [&] { ++added; });
    hotkeys.RegisterGlobalHotkeys();
    SetMessageBoxHook({});

    // The call sequence: the component first, then each slot registered and given its key.
    Until([&] { return Output().contains(QStringLiteral("setShortcut slot3")); });
    const QStringList calls = Output().split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(calls.size(), 6);
    // Index 0 is the ready line the fixture waited for, so the first recorded call is at 1.
    EXPECT_EQ(calls[1], "getComponent org.ruvoclassic.Player");
    EXPECT_TRUE(calls.contains("doRegister org.ruvoclassic.Player|slot2|Ruvo Classic|OpnAct"));
    const int slot3 = calls.indexOf("doRegister org.ruvoclassic.Player|slot3|Ruvo Classic|AddFiles");
    ASSERT_GT(slot3, 0);
    // The key must follow directly on the registration of its own slot. If slot 3 was not
    // registered, the assertion above has already ended the test, as indexOf gives -1.
    EXPECT_EQ(calls.value(slot3 + 1), QStringLiteral("setShortcut slot3 %1 6").arg(ctrlAltK));
    EXPECT_EQ(hotkeys.Code(2), 0u);  // refused: busy
    EXPECT_EQ(hotkeys.Code(3), 0xC000u | 'K');

    Press("slot3");
    EXPECT_TRUE(Until([&] { return added == 1; }));
    // Suspended, the binding stays with the desktop and its presses are ignored.
    const int callsBefore = Output().size();
    hotkeys.SuspendGlobalHotkeys(true);
    // Lets any call caused by suspending reach the service and come back as output before the
    // lengths are compared.
    Until([] { return false; }, 100);
    EXPECT_EQ(Output().size(), callsBefore);
    Press("slot3");
    Until([] { return false; }, 300);
    EXPECT_EQ(added, 1);
    hotkeys.SuspendGlobalHotkeys(false);
    Press("slot3");
    EXPECT_TRUE(Until([&] { return added == 2; }));
    // The service announces this press like the others, so the unchanged count shows that presses
    // are told apart by slot.
    Press("slot7");  // a slot we do not hold
    Until([] { return false; }, 200);
    EXPECT_EQ(added, 2);
}

}  // namespace
}  // namespace ruvo
