#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>

#include "PlayerTest.h"
#include "ruvo/platform/Shutdown.h"
#include "ruvo/player/SleepTimer.h"
#include "ruvo/playlist/PlaylistSet.h"

namespace ruvo {
namespace {

// A fixed instant keeps the expected values independent of the real clock. At 22:30, 23:00 is
// still today while 07:00 can only be tomorrow.
const QDateTime kNow(QDate(2026, 3, 14), QTime(22, 30, 0));

TEST(SleepTimer, Countdown)
{
    struct Case {
        uint8_t action, mode;
        QDateTime target;
        const char* text;
        bool due;
    };
    // 3723 s is 1 h, 2 min and 3 s. The due limit lies between 3 s and 2 s left, so the text may
    // still read 00:00:02 when the action falls due. Without an action the remaining 60 s are
    // ignored and nothing falls due.
    const Case cases[] = {
        {saNone, smAtTime, kNow.addSecs(60), "00:00:00", false},
        {saClose, smAtTime, kNow.addSecs(3723), "01:02:03", false},
        {saClose, smAfterDelay, kNow.addSecs(300), "00:05:00", false},
        {saClose, smAfterDelay, kNow.addSecs(3), "00:00:03", false},
        {saClose, smAfterDelay, kNow.addSecs(2), "00:00:02", true},
        // Missed by a suspend or a clock change: still due, never negative.
        {saShutdown, smAtTime, kNow.addSecs(-3600), "00:00:00", true},
        {saPlay, smAtTime, kNow.addSecs(-1), "00:00:00", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TSleepTick tick = SleepTimerText({c.action, c.mode, c.target}, kNow);
        EXPECT_EQ(tick.Text, QString::fromLatin1(c.text));
        EXPECT_EQ(tick.Due, c.due);
    }
    // Waiting for the playlist's end has no target time, so the record holds an invalid one. The
    // text must then be something other than a clock, and time alone must not make it due.
    const TSleepTick end = SleepTimerText({saClose, smPlaylistEnd, {}}, kNow);
    EXPECT_FALSE(end.Due);
    EXPECT_FALSE(end.Text.contains(u':'));
}

TEST(SleepTimer, TimeOfDayPassedMeansTomorrow)
{
    EXPECT_EQ(NextTimeOfDay(kNow, 23, 0, 0), QDateTime(kNow.date(), QTime(23, 0, 0)));
    // The present second counts as passed: 22:30:00 asked for at 22:30:00 gives tomorrow, not a
    // timer that is due at once.
    EXPECT_EQ(NextTimeOfDay(kNow, 22, 30, 0), QDateTime(kNow.date().addDays(1), QTime(22, 30, 0)));
    EXPECT_EQ(NextTimeOfDay(kNow, 7, 0, 0), QDateTime(kNow.date().addDays(1), QTime(7, 0, 0)));
}

TEST(SleepTimer, DialogStoresAndShowsTheRecord)
{
    test::App();
    SleepTimer().Clear();
    {
        TSleepTimerDialog d;
        d.Load(kNow);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Ruvo AutoShutdown"));
        d.Actions()->button(saClose)->click();
        d.Modes()->button(smAfterDelay)->click();
        // The delay mode starts at 5 minutes.
        EXPECT_EQ(d.Minutes()->value(), 5);
        EXPECT_EQ(d.Hours()->value(), 0);
        d.Store(kNow);
    }
    EXPECT_EQ(SleepTimer().Action, saClose);
    EXPECT_EQ(SleepTimer().Mode, smAfterDelay);
    EXPECT_EQ(SleepTimer().Target, kNow.addSecs(300));
    {
        // Reopening shows what is stored; action 3 offers no playlist-end mode.
        TSleepTimerDialog d;
        // Loading 60 s after storing leaves 300 - 60 = 240 s, hence the 4 minutes below.
        d.Load(kNow.addSecs(60));
        EXPECT_EQ(d.Actions()->checkedId(), saClose);
        EXPECT_EQ(d.Modes()->checkedId(), smAfterDelay);
        EXPECT_EQ(d.Minutes()->value(), 4);
        EXPECT_TRUE(d.PlaylistEndOffered());
        d.Actions()->button(saPlay)->click();
        EXPECT_FALSE(d.PlaylistEndOffered());
        // The dialog is never shown, so isVisible() would be false for every child; isHidden()
        // tells whether this one was hidden explicitly.
        EXPECT_TRUE(d.Kind()->isHidden());
        d.Actions()->button(saShutdown)->click();
        d.Modes()->button(smAtTime)->click();
        d.Hours()->setValue(6);
        d.Minutes()->setValue(0);
        d.Seconds()->setValue(0);
        d.Kind()->setCurrentIndex(2);
        // 06:00 lies before 22:30, so the target moves to the next day. The chosen index 2 goes to
        // ShutdownKind(), not into the timer record.
        d.Store(kNow);
    }
    EXPECT_EQ(SleepTimer().Action, saShutdown);
    EXPECT_EQ(SleepTimer().Target, QDateTime(kNow.date().addDays(1), QTime(6, 0)));
    EXPECT_EQ(ShutdownKind(), 2);
    {
        TSleepTimerDialog d;
        d.Load(kNow);
        d.Actions()->button(saNone)->click();
        d.Store(kNow);
    }
    EXPECT_EQ(SleepTimer().Action, saNone);
    EXPECT_FALSE(SleepTimer().Target.isValid());
}

// Counts requests instead of touching the machine, and reports success for each, so a call that
// got through shows up in the counter.
class FakeShutdown : public TShutdownService {
public:
    bool PowerOff() override { return ++calls, true; }
    bool LogOff() override { return ++calls, true; }
    bool Hibernate() override { return ++calls, true; }
    int calls = 0;
};

// The display update posts the due action; the queued call carries it out.
TEST(SleepTimer, DueActionsRunThroughTheMainWindow)
{
    auto fake = std::make_shared<FakeShutdown>();
    SetShutdownService(fake);
    test::TempDir dir;
    test::WriteWav(dir / "a.wav", 12.0);
    {
        test::PlayerWindow w;
        TRuvoClassicPLS* p = w->Set().Visible();
        w->Set().AddPath(*p, test::W(dir / "a.wav"), -1);
        // One second left is already inside the two-second limit, so the next display update posts
        // the action without any waiting.
        SleepTimer() = {saPlay, smAfterDelay, QDateTime::currentDateTime().addSecs(1)};
        w->DisplayUpdate();
        EXPECT_EQ(SleepTimer().Action, saNone);  // cleared once posted
        QCoreApplication::processEvents();
        EXPECT_EQ(w->PlayerMode(), 1);
        EXPECT_EQ(w->SleepLabel()->text(), QStringLiteral("00:00:00"));

        // Hibernating is refused while RUVO_NO_SHUTDOWN is set (the test
        // main sets it); the window closes as for any shutdown.
        w->show();
        ShutdownKind() = 2;
        // Posts the action directly, so no timer record is needed for this half.
        w->PostSleepMessage(saShutdown);
        QCoreApplication::processEvents();
        EXPECT_FALSE(w->isVisible());
        EXPECT_TRUE(w->Closing());
        EXPECT_FALSE(w->ShutdownAfterExit());
    }
    {
        // With the platform's own guard lifted, power off is asked for after the run.
        test::PlayerWindow w;
        w->show();
        // Lifted only while the queued call runs, then set again. The window just notes that a
        // shutdown is wanted after exit; nothing here acts on that note, which is why the fake
        // still counts 0 calls.
        unsetenv("RUVO_NO_SHUTDOWN");
        ShutdownKind() = 0;
        w->PostSleepMessage(saShutdown);
        QCoreApplication::processEvents();
        setenv("RUVO_NO_SHUTDOWN", "1", 1);
        EXPECT_TRUE(w->ShutdownAfterExit());
    }
    EXPECT_EQ(fake->calls, 0);
    SetShutdownService({});
    ShutdownKind() = 0;
}

}  // namespace
}  // namespace ruvo
