// The MPRIS service on a private session bus, driven by playerctl and
// watched by dbus-monitor, with a small player behind TPlayerRemote in the
// main window's place.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QProcess>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "ruvo/common/Unicode.h"
#include "ruvo/platform/HotkeyCodes.h"
#include "DesktopTest.h"
#include "ruvo/player/desktop/Mpris.h"
#include "ruvo/private_bus.h"
#include "ruvo/testsupport.h"

namespace fs = std::filesystem;

namespace ruvo {
namespace {
using test::App;
using test::TestPlayer;

// The bus is shared by all tests here, while the connection, player and service are new for each,
// so no state carries over from one test to the next.
class Mpris : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Without the tools the bus stays null and the address empty, which is what SetUp looks at
        // to skip.
        if (test::HaveTool("dbus-daemon") && test::HaveTool("playerctl")) bus = new test::PrivateSessionBus;
        address_ = bus ? bus->Address() : std::string();
    }
    static void TearDownTestSuite()
    {
        delete bus;
        bus = nullptr;
    }
    void SetUp() override
    {
        App();
        if (address_.empty()) GTEST_SKIP() << "no dbus-daemon or playerctl";
        // The number gives each test a connection name of its own; connectToBus returns the
        // existing connection for a name already in use.
        static int n = 0;
        bus_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(
            QString::fromStdString(address_), QStringLiteral("mpris%1").arg(++n)));
        ASSERT_TRUE(bus_->isConnected());
        mpris_ = std::make_unique<TRuvoMpris>(player_, *bus_, 50);
        ASSERT_TRUE(mpris_->Registered());
    }
    void TearDown() override
    {
        // The service goes before the connection it was made with. This also runs after a skipped
        // SetUp, when there is no connection yet.
        mpris_.reset();
        if (bus_) QDBusConnection::disconnectFromBus(bus_->name());
    }
    // Runs a tool on the private bus while the event loop answers it.
    static std::string Tool(const QString& program, const QStringList& args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromStdString(address_));
        p.setProcessEnvironment(env);
        p.start(program, args);
        QElapsedTimer t;
        t.start();
        // Blocking in waitForFinished would hang the tool, as the service that must answer it
        // lives in this thread. After 10 seconds the wait is given up and whatever was printed is
        // returned.
        while (p.state() != QProcess::NotRunning && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        p.waitForFinished(100);
        // Trimmed, so that results compare without the closing newline. A tool that failed usually
        // leaves an empty string, which matches no expected value.
        return p.readAllStandardOutput().trimmed().toStdString();
    }
    static std::string Ctl(const QStringList& args)
    {
        return Tool(QStringLiteral("playerctl"), QStringList{QStringLiteral("--player=ruvoclassic")} + args);
    }

    static inline test::PrivateSessionBus* bus = nullptr;
    static inline std::string address_;
    TestPlayer player_;
    std::unique_ptr<QDBusConnection> bus_;
    std::unique_ptr<TRuvoMpris> mpris_;
};

// Each command returns once playerctl has ended, so the next line can check its effect, either
// through the bus or directly in player_.
TEST_F(Mpris, PlayerctlDrivesThePlayer)
{
    EXPECT_NE(Tool(QStringLiteral("playerctl"), {QStringLiteral("-l")}).find("ruvoclassic"),
              std::string::npos);
    EXPECT_EQ(Ctl({"status"}), "Stopped");
    Ctl({"play"});
    EXPECT_EQ(Ctl({"status"}), "Playing");
    Ctl({"pause"});
    EXPECT_EQ(Ctl({"status"}), "Paused");
    Ctl({"play-pause"});
    EXPECT_EQ(Ctl({"status"}), "Playing");

    EXPECT_EQ(Ctl({"metadata", "title"}), "Title 1");
    // MPRIS counts in microseconds, so the 60000 ms of the test track become 60000000. The path
    // becomes a URL with its space escaped.
    EXPECT_EQ(Ctl({"metadata", "--format",
                   "{{artist}}|{{album}}|{{mpris:length}}|{{xesam:trackNumber}}|{{xesam:url}}"}),
              "Artist|Album \u00e9|60000000|1|file:///music/track%201.wav");
    Ctl({"next"});
    EXPECT_EQ(Ctl({"metadata", "title"}), "Title 2");
    // The second track has id 101, and playerctl prints the object path in quotes.
    EXPECT_EQ(Ctl({"metadata", "mpris:trackid"}), "'/org/ruvoclassic/Player/Track/101'");
    Ctl({"previous"});
    EXPECT_EQ(Ctl({"metadata", "title"}), "Title 1");

    // playerctl takes seconds: 30 is absolute and gives 30000 ms, and "5+" adds to it for 35000.
    Ctl({"position", "30"});
    EXPECT_EQ(player_.State().PositionMs, 30000);
    Ctl({"position", "5+"});
    EXPECT_EQ(player_.State().PositionMs, 35000);
    // Only the start is compared, as the position is printed with decimals.
    EXPECT_EQ(Ctl({"position"}).substr(0, 2), "35");
    // 35 s and 100 s make 135 s, beyond the 60 s of the track.
    Ctl({"position", "100+"});  // past the end: the next track
    EXPECT_EQ(player_.State().Track.Id, 101);

    // Volume is a fraction on the bus and a percentage in the player.
    Ctl({"volume", "0.4"});
    EXPECT_EQ(player_.State().Volume, 40);
    EXPECT_EQ(Ctl({"volume"}).substr(0, 3), "0.4");
    Ctl({"shuffle", "On"});
    EXPECT_TRUE(player_.State().Shuffle);
    Ctl({"loop", "Track"});
    EXPECT_EQ(player_.State().Loop, TLoopMode::Track);
    EXPECT_EQ(Ctl({"loop"}), "Track");
    Ctl({"open", "file:///music/other.ogg"});
    EXPECT_EQ(player_.opened, std::vector<WideString>{u"file:///music/other.ogg"});
    Ctl({"stop"});
    EXPECT_EQ(Ctl({"status"}), "Stopped");
}

// Checks that a change made behind the service's back reaches other programs as a signal. The
// monitor has to keep running meanwhile, so it is started here and not through Tool, which waits
// for the end.
TEST_F(Mpris, ChangesAreAnnounced)
{
    if (!test::HaveTool("dbus-monitor")) GTEST_SKIP() << "no dbus-monitor";
    QProcess monitor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromStdString(address_));
    monitor.setProcessEnvironment(env);
    monitor.start(QStringLiteral("dbus-monitor"),
                  {QStringLiteral("--session"), QStringLiteral("type='signal',member='PropertiesChanged'")});
    ASSERT_TRUE(monitor.waitForStarted());
    QString seen;
    // Gathers output until the text turns up or 5 seconds pass. The output is kept between calls,
    // so a text split over two reads is still found.
    auto until = [&](const QString& text) {
        QElapsedTimer t;
        t.start();
        while (!seen.contains(text) && t.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            seen += QString::fromUtf8(monitor.readAllStandardOutput());
        }
        return seen.contains(text);
    };
    // dbus-monitor has subscribed once it prints its own name being taken.
    ASSERT_TRUE(until(QStringLiteral("NameAcquired")));
    player_.Next();  // a track change inside the player, not through the bus
    EXPECT_TRUE(until(QStringLiteral("Title 2"))) << seen.toStdString();
    // Both stand before the title in the same signal, so they have been read by the time the title
    // is seen.
    EXPECT_TRUE(seen.contains(QStringLiteral("org.mpris.MediaPlayer2.Player")));
    EXPECT_TRUE(seen.contains(QStringLiteral("Metadata")));
    // The monitor would run on for good; waiting after the kill keeps the QProcess from being
    // destroyed with a live child.
    monitor.kill();
    monitor.waitForFinished();
}

// The real player: a second start hands it two files, and playerctl drives
// it while it plays them through the null device.
TEST_F(Mpris, PlayerctlDrivesTheRunningPlayer)
{
    const std::string program = std::string(RUVO_PROGRAM_DIR) + "/cRuvo";
    // Needs the built program and sox, which makes the files to play.
    if (access(program.c_str(), X_OK) != 0 || !test::HaveTool("sox")) GTEST_SKIP() << "no cRuvo or sox";
    mpris_.reset();  // the name belongs to the player now
    // Settings, data and runtime files all go here, so the run neither reads nor changes those of
    // the user.
    test::TempDir home;
    fs::create_directories(home / "config" / "ruvo");
    fs::create_directories(home / "runtime");
    // The XDG rules want the runtime directory open to its owner alone.
    fs::permissions(home / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    test::WriteBytes(home / "config" / "ruvo" / "RUVO.INI",
                     test::Utf16Bytes(u"[System]\r\nLangFile=English.lng\r\nLogon=0\r\n"));
    // Not the first start: no notice about global hotkeys holds the window up.
    ASSERT_TRUE(SaveHotkeyFile(Utf8ToWide((home / "config" / "ruvo" / "Ruvo.dat").string()), {}));
    // Two tones of 30 seconds each, which is the 30000000 microseconds expected below and leaves
    // time for the commands while a track plays.
    for (const char* name : {"one", "two"})
        ASSERT_EQ(test::Run("sox -n -r 44100 -c 2 " + (home / (std::string(name) + ".wav")).string() +
                            " synth 30 sine 440 2>/dev/null"),
                  0);
    // Both starts get this same environment, so the second one meets the first on the same bus and
    // in the same directories.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const auto set = [&](const char* key, const std::string& value) {
        env.insert(QString::fromLatin1(key), QString::fromStdString(value));
    };
    set("HOME", home.path().string());
    set("XDG_CONFIG_HOME", (home / "config").string());
    set("XDG_DATA_HOME", (home / "data").string());
    set("XDG_RUNTIME_DIR", (home / "runtime").string());
    set("DBUS_SESSION_BUS_ADDRESS", address_);
    set("QT_QPA_PLATFORM", "offscreen");
    // The null device plays in real time; a WAV file takes the sound as fast
    // as it is mixed, so the first track could be over before it is asked for.
    set("RUVO_AUDIO_DEVICE", "null");
    QProcess player;
    player.setProcessEnvironment(env);
    player.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    player.start(QString::fromStdString(program), {});
    ASSERT_TRUE(player.waitForStarted());
    // Asks again until the condition holds or 15 seconds are over. The other process changes its
    // state in its own time, so a single question could come too early.
    auto until = [&](const std::function<bool()>& done) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 15000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return done();
    };
    // Until the player has taken its name on the bus, playerctl reports no status, so this also
    // waits for the start to finish.
    EXPECT_TRUE(until([&] { return Ctl({"status"}) == "Stopped"; }));

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(QString::fromStdString(program), {QString::fromStdString((home / "one.wav").string()),
                                                   QString::fromStdString((home / "two.wav").string())});
    // The second start must end by itself with code 0 and leave the playing to the first.
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(until([&] { return Ctl({"status"}) == "Playing"; }));
    // The files carry no title of their own, so the name without its ending is expected.
    EXPECT_EQ(Ctl({"metadata", "title"}), "one");
    EXPECT_EQ(Ctl({"metadata", "mpris:length"}), "30000000");
    Ctl({"next"});
    EXPECT_TRUE(until([&] { return Ctl({"metadata", "title"}) == "two"; }));
    Ctl({"previous"});
    EXPECT_TRUE(until([&] { return Ctl({"metadata", "title"}) == "one"; }));
    // Pause, Play and Stop are idempotent, so they are asked again until they
    // hold: one that comes while the player still changes tracks is lost.
    const auto reach = [&](const char* command, const char* status) {
        return until([&] {
            Ctl({command});
            return Ctl({"status"}) == status;
        });
    };
    // Paused first, so that the position set next stands still and still reads 12 when asked for.
    EXPECT_TRUE(reach("pause", "Paused"));
    Ctl({"position", "12"});
    EXPECT_EQ(Ctl({"position"}).substr(0, 3), "12.");
    Ctl({"volume", "0.3"});
    EXPECT_EQ(Ctl({"volume"}).substr(0, 3), "0.3");
    EXPECT_TRUE(reach("play", "Playing"));
    EXPECT_TRUE(reach("stop", "Stopped"));
    // Asks the player to end and kills it only if 10 seconds were not enough. The last wait
    // collects the process in either case.
    player.terminate();
    if (!player.waitForFinished(10000)) player.kill();
    player.waitForFinished();
}

}  // namespace
}  // namespace ruvo
