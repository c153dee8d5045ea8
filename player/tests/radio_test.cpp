#include <gtest/gtest.h>

#include <QInputDialog>
#include <QLabel>
#include <QTimer>
#include <chrono>
#include <thread>

#include "PlayerTest.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/playback/Radio.h"
#include "ruvo/playlist/PlaylistSet.h"
#include "ruvo/scripted_server.h"

namespace ruvo {
namespace {

using namespace std::chrono_literals;

// Ten seconds of MP3 made by ffmpeg, as a station would send it.
std::string StationAudio()
{
    static const std::string bytes = [] {
        test::TempDir dir;
        const auto file = dir / "station.mp3";
        if (test::Run(
                "ffmpeg -nostdin -loglevel error -f lavfi -i sine=frequency=440:sample_rate=44100 -t 10 "
                "-b:a 128k " +
                test::ShellQuote(file.string())) != 0)
            return std::string();
        return test::ReadText(file);
    }();
    return bytes;
}

// A station that answers after `delay`: its name, then the audio with the
// stream title in the in-band metadata every 8192 bytes.
test::ScriptedServer Station(std::chrono::milliseconds delay)
{
    return test::ScriptedServer([delay](int fd, const std::string&, const std::atomic<bool>& alive) {
        for (auto waited = 0ms; waited < delay && alive; waited += 10ms) std::this_thread::sleep_for(10ms);
        if (!alive) return;
        const std::string audio = StationAudio();
        std::string meta = "StreamTitle='Singer - Song';";
        meta.resize((meta.size() + 15) / 16 * 16, '\0');
        std::string body;
        for (size_t at = 0; at < audio.size(); at += 8192) {
            std::string block = audio.substr(at, 8192);
            block.resize(8192, '\0');
            body += block;
            body += static_cast<char>(meta.size() / 16);
            body += meta;
        }
        if (!test::ScriptedServer::Send(fd,
                                        "ICY 200 OK\r\nicy-name:Test FM\r\nicy-br:128\r\nicy-metaint:8192\r\n"
                                        "content-type:audio/mpeg\r\n\r\n" +
                                            body))
            return;
        while (alive) std::this_thread::sleep_for(10ms);
    });
}

QString InfoStrip(test::PlayerWindow& w)
{
    return w->findChild<QLabel*>(QStringLiteral("RunString"))->text();
}

class Radio : public testing::Test {
protected:
    void SetUp() override
    {
        if (!test::HaveTool("ffmpeg") || StationAudio().empty())
            GTEST_SKIP() << "ffmpeg makes the station's audio";
    }
};

// The connection runs while the window's events go on: the information strip
// says it connects, then shows the station and its title; capture is offered.
TEST_F(Radio, AStationPlaysWithItsNoticesInTheInformationStrip)
{
    const auto station = Station(300ms);
    test::PlayerWindow w;
    TRuvoPlaylistSet& set = w->Set();
    TRuvoClassicPLS& p = *set.Visible();
    set.AddPath(p, Utf8ToWide(station.Url()), -1);
    QString whileConnecting;
    QTimer::singleShot(150ms, w.window.get(), [&] { whileConnecting = InfoStrip(w); });
    ASSERT_TRUE(set.PlayEntryAt(p, 0, true));
    EXPECT_EQ(whileConnecting, ToQ(playback::ConnectingText()));
    EXPECT_EQ(w->PlayerMode(), 1);
    EXPECT_TRUE(w->Commands().Find(QStringLiteral("RadioCap"))->isEnabled());
    // The title arrives with the first metadata block.
    for (int i = 0; i < 100 && !InfoStrip(w).contains(QStringLiteral("Song")); ++i) QTest::qWait(20);
    EXPECT_EQ(InfoStrip(w), QStringLiteral("[URL] Test FM: Singer - Song"));
    EXPECT_EQ(w->PlayingTitle(), InfoStrip(w));
}

// A station's address without a file type, typed into the add-address
// dialog, becomes a playlist line that plays (it was dropped silently).
TEST_F(Radio, AnAddressWithoutAFileTypeIsAddedAndPlays)
{
    const auto station = Station(0ms);
    test::PlayerWindow w;
    TRuvoClassicPLS& p = *w->Set().Visible();
    const QString address = QString::fromStdString(station.Url("/"));
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
            dialog->setTextValue(address);
            dialog->accept();
        }
    });
    w->RunCommand(QStringLiteral("AddURL"));
    ASSERT_EQ(p.Count(), 1);
    EXPECT_EQ(ToQ(p.Entry(0)->GetText(slFileName)), address);
    ASSERT_TRUE(w->Set().PlayEntryAt(p, 0, true));
    EXPECT_EQ(w->Engine().SourceKind, 2);
}

// Closing while a station connects: the close freed the playlists under the
// play command that waited for the connection. Now the connection gives up,
// the close follows once the wait has returned, and nothing plays after it.
TEST_F(Radio, ClosingWhileAStationConnectsPlaysNothingAfterwards)
{
    const auto station = Station(600ms);
    test::PlayerWindow w;
    TRuvoPlaylistSet& set = w->Set();
    TRuvoClassicPLS& p = *set.Visible();
    set.AddPath(p, Utf8ToWide(station.Url()), -1);
    QTimer::singleShot(100ms, w.window.get(), [&] { w->close(); });
    set.PlayEntryAt(p, 0, true);
    for (int i = 0; i < 50 && !w->Closing(); ++i) QTest::qWait(20);
    EXPECT_TRUE(w->Closing());
    EXPECT_EQ(w->Engine().Channel, 0u);
    EXPECT_EQ(w->PlayerMode(), 0);
}

}  // namespace
}  // namespace ruvo
