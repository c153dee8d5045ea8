/*
 * Tests the jump-to-time, URL and send-to dialogs the way the player opens them, by running their
 * commands. WithDialog makes this possible for modal dialogs: it queues a callback, runs the
 * command, and lets the callback work the dialog from inside its event loop. The time parser and
 * the URL dialog's clipboard handling are also tested directly. What a dialog did is then read
 * from the engine's position, the playlists or the station history.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "PlayerTest.h"
#include "SmallDialogs.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/player/dialogs/Dialogs.h"
#include "ruvo/playlist/PlaylistSet.h"

namespace ruvo {
namespace {

// Runs the command and hands its modal dialog to drive (which closes it).
void WithDialog(TRuvo_Classic& w, const char* command, const std::function<void(QWidget*)>& drive)
{
    // Set inside the callback and checked at the end, so a command that opens no dialog fails the
    // test instead of passing without any checks.
    bool seen = false;
    // On the stack, so a dialog that never opens leaves no timer behind.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* d = QApplication::activeModalWidget();
        // A failed assertion leaves only this callback, not the test; seen then stays false and
        // the last check names the command.
        ASSERT_NE(d, nullptr);
        seen = true;
        drive(d);
        // Asks for the modal widget again, since drive may have closed the dialog. One that is
        // still open, as after a refused time, is rejected here, or RunCommand would never return.
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
    });
    // Must start before the command: a zero timer fires as soon as the dialog's event loop runs,
    // and RunCommand blocks until then.
    timer.start(0);
    w.RunCommand(QString::fromLatin1(command));
    EXPECT_TRUE(seen) << command;
}

TEST(JumpToTime, ReadsSecondsMinutesAndHours)
{
    // Spaces at the ends are dropped, and " 2:00:01 " gives 2 * 3600 + 1 = 7201 seconds. A lone
    // number may pass 59, as 75 does, but a part after a colon may not, so 1:60 is refused. Signs,
    // empty parts and a fourth part are refused too.
    const std::pair<const char*, int64_t> cases[] = {
        {"0", 0},      {"42", 42000},   {"1:05", 65000}, {"01:05", 65000}, {" 2:00:01 ", 7201000},
        {"75", 75000}, {"", -1},        {"1:60", -1},    {"1:5x", -1},     {"-3", -1},
        {"1::2", -1},  {"1:2:3:4", -1}, {"abc", -1},     {"1:30:60", -1},  {"+5", -1},
    };
    for (const auto& [text, ms] : cases) {
        SCOPED_TRACE(text);
        const std::optional<int64_t> t = ParseJumpTime(QString::fromLatin1(text));
        // No valid time is negative, so -1 can stand for "refused" in the table.
        EXPECT_EQ(t.value_or(-1), ms);
    }
}

// A time past the end or one that is no time never seeks (it used to seek
// to the parts that read as numbers, or past the end).
TEST(JumpToTime, SeeksWithinTheTrackAndRefusesEverythingElse)
{
    test::TempDir dir;
    test::WriteWav(dir / "Tune.wav", 120.0);
    test::PlayerWindow w({}, true);
    InstallPlayerDialogs(*w.window);
    TRuvoClassicPLS* p = w->Set().Visible();
    w->Set().AddPath(*p, test::W(dir / "Tune.wav"), -1);
    ASSERT_TRUE(w->Set().PlayEntryAt(*p, 0, true));
    // Starts away from 0, so a refused entry that jumped to the beginning would be noticed.
    w->Engine().SeekSeconds(2);
    w->Engine().Clock().Wait(20);
    // The order matters, as each case starts where the last one ended. The three refused entries
    // come first and must leave the position at 2; 2:01 is 121 seconds in a track of 120. Then
    // 0:07 and 1:40 move it to 7 and 100.
    const std::pair<const char*, int64_t> cases[] = {
        {"2:01", 2}, {"x:05", 2}, {"1:99", 2}, {"0:07", 7}, {"1:40", 100}};
    for (const auto& [text, seconds] : cases) {
        SCOPED_TRACE(text);
        WithDialog(*w.window, "Jump2time", [&](QWidget* d) {
            auto* edit = d->findChild<QLineEdit*>();
            ASSERT_NE(edit, nullptr);
            edit->setText(QString::fromLatin1(text));
            QTest::keyClick(edit, Qt::Key_Return);
        });
        w->Engine().Clock().Wait(20);
        // Integer division drops the milliseconds played during the waits, so the position only
        // has to lie within the expected second.
        EXPECT_EQ(w->Engine().PositionMs() / 1000, seconds);
    }
}

TEST(UrlDialog, TakesTheClipboardAsItIsAndKeepsAStationHistory)
{
    test::PlayerWindow w;
    InstallPlayerDialogs(*w.window);
    TRuvoClassicPLS* p = w->Set().Visible();
    {
        // Paths of addresses are case-sensitive: the clipboard's text is kept.
        TUrlDialog u(w.window.get(), QStringLiteral(" https://Radio.example/Live/Stream.MP3\n"));
        EXPECT_EQ(u.windowTitle(), QStringLiteral("URL Dialog"));
        // Only the space and the line break around the address are gone; its capitals stay.
        EXPECT_EQ(u.Address(), QStringLiteral("https://Radio.example/Live/Stream.MP3"));
        EXPECT_EQ(u.Name(), QStringLiteral("My Radio"));
        EXPECT_TRUE(u.OkButton()->isEnabled());
        // Puts one station into the history, which the dialog opened by the command below has to
        // offer.
        RememberStation({u.Address(), QStringLiteral("Live")});
    }
    // From the command: the history offers the last station; words are no
    // address and leave Ok off.
    QApplication::clipboard()->setText(QStringLiteral("some words"));
    WithDialog(*w.window, "AddURL", [](QWidget* d) {
        auto* u = static_cast<TUrlDialog*>(d);
        EXPECT_EQ(u->Address(), QStringLiteral("https://Radio.example/Live/Stream.MP3"));
        ASSERT_EQ(u->AddressBox()->count(), 1);
        // A local file, a script, an address without a host and one without a scheme: each must
        // turn Ok off, which also keeps Return from adding it.
        for (const char* bad : {"file:///etc/passwd", "javascript:x", "http://", "radio.example/x"}) {
            u->AddressBox()->setEditText(QString::fromLatin1(bad));
            EXPECT_FALSE(u->OkButton()->isEnabled()) << bad;
        }
        u->AddressBox()->setEditText(QStringLiteral("ftp://files.example/a.mp3"));
        EXPECT_TRUE(u->OkButton()->isEnabled());
        u->NameEdit()->setText(QStringLiteral("Files"));
        // Return in the name field accepts the dialog like Ok, so this adds the entry checked
        // below.
        QTest::keyClick(u->NameEdit(), Qt::Key_Return);
    });
    ASSERT_EQ(p->Count(), 1);
    EXPECT_EQ(p->Entry(0)->GetText(slFileName), u"ftp://files.example/a.mp3");
    EXPECT_EQ(p->Entry(0)->GetText(slTitle), u"Files");
    const std::vector<TStation> history = StationHistory();
    ASSERT_EQ(history.size(), 2u);
    // The newest station comes first, ahead of the one remembered directly.
    EXPECT_EQ(history[0].Name, QStringLiteral("Files"));
    // Cancel adds nothing.
    WithDialog(*w.window, "AddURL", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
    EXPECT_EQ(p->Count(), 1);
}

TEST(SendTo, CopiesTheSelectionToAnotherOrANewPlaylist)
{
    test::TempDir dir;
    for (const char* n : {"a.wav", "b.wav", "c.wav"}) test::WriteWav(dir / n, 1.0);
    test::PlayerWindow w;
    InstallPlayerDialogs(*w.window);
    TRuvoPlaylistSet& set = w->Set();
    TRuvoClassicPLS* p = set.Visible();
    for (const char* n : {"a.wav", "b.wav", "c.wav"}) set.AddPath(*p, test::W(dir / n), -1);
    // This reference is used again after Fresh has been created, so a playlist must keep its
    // address while the set grows.
    TRuvoClassicPLS& rock = set.AddPlaylist(u"Rock");
    set.SelectPlaylist(*p);
    p->SetSelected(0, true);
    p->SetSelected(2, true);
    // The first name exists and the second does not, so the same steps cover copying into a
    // playlist and creating one.
    for (const char* target : {"Rock", "Fresh"}) {
        WithDialog(*w.window, "Send2Pls", [&](QWidget* d) {
            auto* s = static_cast<TSendToDialog*>(d);
            EXPECT_EQ(s->Box()->findText(QStringLiteral("Rock")), 0);
            s->Box()->setEditText(QString::fromLatin1(target));
            s->accept();
        });
    }
    ASSERT_EQ(rock.Count(), 2);
    // The second copy is c.wav, so the copies keep the playlist's order and skip the unselected
    // b.wav.
    EXPECT_EQ(rock.Entry(1)->GetText(slFileName), test::W(dir / "c.wav"));
    ASSERT_NE(set.FindPlaylist(u"Fresh"), nullptr);
    EXPECT_EQ(set.FindPlaylist(u"Fresh")->Count(), 2);
    // The source still has its three lines: sending copies entries and does not move them.
    EXPECT_EQ(p->Count(), 3);
}

}  // namespace
}  // namespace ruvo
