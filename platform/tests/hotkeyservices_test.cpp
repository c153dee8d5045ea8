// Global hotkeys through the D-Bus services: small stand-ins of Plasma's
// KGlobalAccel and of the desktop portal's GlobalShortcuts on a private
// session bus record the calls, grant, refuse or change keys and announce
// presses as the real ones do.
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
class HotkeyService : public ::testing::Test {
protected:
    // gtest still calls TearDown after a skip or a failed assertion here, though the test body
    // does not run. TearDown therefore has to cope with a process that was never started and a
    // null client_.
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
    }
    // The child inherits the whole environment with only the session bus address replaced, so it
    // puts its service on the private bus and not on the user's desktop. A fatal assertion in a
    // helper only leaves the helper, so callers wrap the call in ASSERT_NO_FATAL_FAILURE.
    void Start(const char* script, const QStringList& args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromStdString(bus_->Address()));
        fake_.setProcessEnvironment(env);
        fake_.start(QStringLiteral("/usr/bin/python3"), QStringList{QString::fromLatin1(script)} + args);
        // Waiting for the ready line keeps a test from asking the bus for a service that is not
        // there yet. It also takes index 0 of the split output, so the recorded calls start at
        // index 1.
        ASSERT_TRUE(Until([&] { return Output().contains(QStringLiteral("ready")); }));
    }
    void TearDown() override
    {
        // Closing the script's input is the request to end; kill follows only if it has not ended
        // within 3 seconds.
        fake_.closeWriteChannel();
        if (!fake_.waitForFinished(3000)) fake_.kill();
        client_.reset();
        // Dropping the handle does not end a named connection, as Qt keeps it under its name.
        // Without this, the next test to use the name would get the connection to the old bus.
        QDBusConnection::disconnectFromBus(QStringLiteral("kga-client"));
    }
    QString Output()
    {
        // Reading drains the process's buffer, so the text is gathered in seen_. Each call returns
        // everything since the start, which lets a condition be polled repeatedly without losing
        // earlier lines.
        seen_ += QString::fromUtf8(fake_.readAllStandardOutput());
        return seen_;
    }
    // The line is sent once the event loop runs, so follow a press with Until, even where nothing
    // is expected to happen.
    void Press(const char* action) { fake_.write(QByteArray("press ") + action + "\n"); }
    // Slot 3's presses reach its action (counted in added), except while
    // suspended: the bindings stay with the desktop, untouched, and their
    // presses are ignored. A slot we do not hold does nothing.
    void ExpectPressesWhileResumed(TRuvoGlobalHotkeys& hotkeys, const int& added)
    {
        Press("slot3");
        EXPECT_TRUE(Until([&] { return added == 1; }));
        // The length of the record stands for the number of calls: if suspending released or
        // rebound a key, the service would print a line and the length would grow.
        const int callsBefore = Output().size();
        hotkeys.SuspendGlobalHotkeys(true);
        Press("slot3");
        // A condition that is never true makes Until a fixed wait that still handles events,
        // giving an unwanted press time to arrive before the count is checked.
        Until([] { return false; }, 300);
        EXPECT_EQ(added, 1);
        EXPECT_EQ(Output().size(), callsBefore);
        hotkeys.SuspendGlobalHotkeys(false);
        Press("slot3");
        EXPECT_TRUE(Until([&] { return added == 2; }));
        Press("slot7");
        Until([] { return false; }, 200);
        EXPECT_EQ(added, 2);
    }
    // Polls by running the event loop, so D-Bus signals and process output arrive while waiting.
    // The condition is asked once more at the end, so it must bear being called again after it
    // came true.
    static bool Until(const std::function<bool()>& done, int ms = 5000)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }

    // Members are destroyed in reverse order, so the bus declared first outlives the connection
    // and the process that use it.
    std::unique_ptr<test::PrivateSessionBus> bus_;
    std::unique_ptr<QDBusConnection> client_;
    QProcess fake_;
    QString seen_;
};

TEST_F(HotkeyService, KGlobalAccelIsChosenWhereItAnswersAndDrivesTheSlots)
{
    // Qt packs modifiers and key into one int here. The script gets it as decimal text and treats
    // that key, Ctrl+Alt+O, as belonging to someone else.
    const int taken = (Qt::ControlModifier | Qt::AltModifier | Qt::Key_O).toCombined();
    ASSERT_NO_FATAL_FAILURE(Start(RUVO_TEST_DATA "/fake_kglobalaccel.py", {QString::number(taken)}));
    const THotkeySession session = CurrentHotkeySession(*client_);
    EXPECT_TRUE(session.KGlobalAccel);
    EXPECT_EQ(ChooseHotkeyBackend(session), THotkeyBackendKind::KGlobalAccel);

    const int ctrlAltK = (Qt::ControlModifier | Qt::AltModifier | Qt::Key_K).toCombined();
    test::TempDir dir;
    TGlobalHotkeyFile stored{false, {}};
    // The high bits are modifiers, 0x8000 Alt and 0x4000 Ctrl, above the key code: 0xC000 | 'K' is
    // 0xC04B, Ctrl+Alt+K.
    stored.Slots[3] = 0xC000 | 'K';
    stored.Slots[2] = 0xC000 | 'O';
    ASSERT_TRUE(SaveHotkeyFile(Utf8ToWide((dir / "Ruvo.dat").string()), stored));
    // Answers a message box raised during registration at once, so that a refused key cannot leave
    // the test waiting for a click.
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
    EXPECT_EQ(calls[1], "getComponent org.ruvoclassic.Player");
    EXPECT_TRUE(calls.contains("doRegister org.ruvoclassic.Player|slot2|Ruvo Classic|OpnAct"));
    const int slot3 = calls.indexOf("doRegister org.ruvoclassic.Player|slot3|Ruvo Classic|AddFiles");
    ASSERT_GT(slot3, 0);
    EXPECT_EQ(calls.value(slot3 + 1), QStringLiteral("setShortcut slot3 %1 6").arg(ctrlAltK));
    EXPECT_TRUE(hotkeys.Busy(2));  // refused, and kept for a later run
    EXPECT_EQ(hotkeys.Code(2), 0xC000u | 'O');
    EXPECT_EQ(hotkeys.Code(3), 0xC000u | 'K');

    ExpectPressesWhileResumed(hotkeys, added);
    ASSERT_TRUE(hotkeys.SaveGlobalHotkeys());
    EXPECT_EQ(LoadHotkeyFile(Utf8ToWide((dir / "Ruvo.dat").string())).Slots[2], 0xC000u | 'O');
}

TEST_F(HotkeyService, PortalBindsTheSlotsInOneSessionAndTakesTheDesktopsKeys)
{
    // The desktop gives Ctrl+Alt+O's slot Shift+Ctrl+O instead.
    ASSERT_NO_FATAL_FAILURE(
        Start(RUVO_TEST_DATA "/fake_portal_shortcuts.py", {QStringLiteral("CTRL+ALT+o=Shift+Ctrl+O")}));
    THotkeySession session = CurrentHotkeySession(*client_);
    EXPECT_TRUE(session.Portal);
    EXPECT_FALSE(session.KGlobalAccel);
    // Set by hand so that the choice does not depend on the session the test happens to run in.
    session.SessionType = "wayland";
    EXPECT_EQ(ChooseHotkeyBackend(session), THotkeyBackendKind::Portal);

    test::TempDir dir;
    const WideString file = Utf8ToWide((dir / "Ruvo.dat").string());
    TGlobalHotkeyFile stored{false, {}};
    stored.Slots[2] = 0xC000 | 'O';
    stored.Slots[3] = 0xC000 | 'K';
    ASSERT_TRUE(SaveHotkeyFile(file, stored));
    TRuvoGlobalHotkeys hotkeys(CreatePortalHotkeyBackend(*client_), file);
    int added = 0;
    hotkeys.BindGlobalAction(3, [&] { ++added; });
    hotkeys.RegisterGlobalHotkeys();

    // Named first, one session, then every slot in one call.
    ASSERT_TRUE(Until([&] { return hotkeys.Code(2) == (0x6000u | 'O'); }));
    const QStringList calls = Output().split(u'\n', Qt::SkipEmptyParts);
    // Exactly the ready line and three calls: a second session or one bind per slot would make the
    // list longer.
    ASSERT_EQ(calls.size(), 4) << calls.join(u'\n').toStdString();
    EXPECT_EQ(calls[1], "Register org.ruvoclassic.Player");
    EXPECT_EQ(calls[2], "CreateSession");
    EXPECT_EQ(calls[3], "BindShortcuts slot2=CTRL+ALT+o,slot3=CTRL+ALT+k");
    EXPECT_EQ(hotkeys.Code(3), 0xC000u | 'K');

    ExpectPressesWhileResumed(hotkeys, added);

    // A new key binds the whole set again; the file keeps what the desktop granted.
    EXPECT_TRUE(hotkeys.SetGlobalHotkey(3, 0x8000 | 116));  // Alt+F5
    EXPECT_TRUE(Until([&] { return Output().contains(QStringLiteral("slot3=ALT+F5")); }));
    // Slot 2 is asked for with the key the desktop granted, not with the Ctrl+Alt+O first stored.
    EXPECT_TRUE(Output().contains(QStringLiteral("BindShortcuts slot2=SHIFT+CTRL+o,slot3=ALT+F5")));
    ASSERT_TRUE(hotkeys.SaveGlobalHotkeys());
    EXPECT_EQ(LoadHotkeyFile(file).Slots[2], 0x6000u | 'O');
}

TEST(PortalTriggers, BothWaysAsTheDesktopsWriteThem)
{
    struct Case {
        uint32_t Code;
        const char* Trigger;
    };
    for (const Case& c : {Case{0xC000 | 'K', "CTRL+ALT+k"}, Case{0x2000 | 0x10000 | 116, "SHIFT+LOGO+F5"},
                          Case{179, "XF86AudioPlay"}, Case{0x4000 | 96, "CTRL+KP_0"}})
        EXPECT_EQ(PortalTrigger(c.Code), QString::fromLatin1(c.Trigger)) << c.Trigger;
    struct Text {
        const char* Description;
        uint32_t Code;
    };
    // Reading ignores letter case and takes both spellings, so "Shift+Ctrl+O" gives 0x2000 +
    // 0x4000 + 0x4F = 0x604F. Text without a usable key, whether empty, modifiers alone or a
    // phrase, gives 0.
    for (const Text& t : {Text{"Ctrl+Alt+K", 0xC000 | 'K'}, Text{"Shift+Ctrl+O", 0x6000 | 'O'},
                          Text{"CTRL+ALT+k", 0xC000 | 'K'}, Text{"Meta+F5", 0x10000 | 116}, Text{"", 0},
                          Text{"Ctrl+Alt", 0}, Text{"Press any key", 0}})
        EXPECT_EQ(CodeOfTriggerText(QString::fromLatin1(t.Description)), t.Code) << t.Description;
}

}  // namespace
}  // namespace ruvo
