// The order in which entries play: repeat, the end-of-playlist action,
// one-entry playlists, previous across playlists, failing entries and the
// end of a track, driven by a fake engine.
#include <gtest/gtest.h>

#include "PlaySetRig.h"

namespace ruvo::test {
namespace {

using PlayOrderTest = PlaySetTest;

TEST_F(PlayOrderTest, RepeatReplaysAtTheEndButTheNextCommandMovesOn)
{
    TRuvoClassicPLS& a = Make("A", 3);
    Start(a, 1);
    set->Settings.Repeat = true;
    engine.End();
    EXPECT_EQ(engine.LastOpened(), "A1");
    set->NextTrack();
    EXPECT_EQ(engine.LastOpened(), "A2");
    set->PreviousTrack();
    EXPECT_EQ(engine.LastOpened(), "A1");
}

// What follows the end of the last entry (or the only one) by itself and by
// the next command.
struct EndCase {
    int actInPlsEnd;
    bool noRepeatOne;
    int firstCount;     // entries of the playing playlist
    int playlists;      // 1 or 2 (the second one has two entries)
    bool manual;        // the next command instead of the end of the track
    const char* opens;  // what opens next; "" = nothing
    bool stops;         // the engine stops without fade
    // Stable test names (the default prints padding bytes).
    friend void PrintTo(const EndCase& c, std::ostream* os)
    {
        *os << "act" << c.actInPlsEnd << (c.noRepeatOne ? " norepeat " : " repeat ") << c.firstCount << "x"
            << c.playlists << (c.manual ? " manual" : " end");
    }
};

class EndOfPlaylist : public PlaySetTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndOfPlaylist, GoesOnAsTheSettingsSay)
{
    const EndCase& c = GetParam();
    set->Settings.ActInPlsEnd = c.actInPlsEnd;
    set->Settings.NoRepeatPLS_1File = c.noRepeatOne;
    TRuvoClassicPLS& a = Make("A", c.firstCount);
    if (c.playlists == 2) Make("B", 2);
    Start(a, c.firstCount - 1);
    if (c.manual)
        set->NextTrack();
    else
        engine.End();
    EXPECT_EQ(engine.LastOpened(), c.opens);
    const bool stopped = std::find(engine.log.begin(), engine.log.end(), "stop nofade") != engine.log.end();
    EXPECT_EQ(stopped, c.stops);
    if (std::string(c.opens).rfind("B", 0) == 0) {
        EXPECT_EQ(set->Visible()->Name, u"B");
        EXPECT_EQ(set->Playing()->Name, u"B");
        EXPECT_EQ(set->Previous(), &a);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, EndOfPlaylist,
    ::testing::Values(
        // one entry, not repeated
        EndCase{1, true, 1, 1, false, "", false}, EndCase{2, true, 1, 1, false, "", false},
        EndCase{0, true, 1, 1, false, "", false}, EndCase{0, true, 1, 2, false, "B0", false},
        EndCase{1, true, 1, 2, false, "", false}, EndCase{2, true, 1, 2, false, "", false},
        // one entry, repeated: the same playlist again
        EndCase{1, false, 1, 1, false, "A0", false},
        // one entry, the next command always moves
        EndCase{1, true, 1, 1, true, "A0", false}, EndCase{0, true, 1, 2, true, "B0", false},
        // three entries
        EndCase{0, true, 3, 2, false, "B0", false}, EndCase{0, true, 3, 1, false, "A0", false},
        EndCase{1, true, 3, 2, false, "A0", false}, EndCase{2, true, 3, 2, false, "", true},
        EndCase{2, true, 3, 2, true, "A0", false}));

TEST_F(PlayOrderTest, FromTheLastPlaylistTheFirstFollows)
{
    set->Settings.ActInPlsEnd = 0;
    Make("A", 2);
    TRuvoClassicPLS& b = Make("B", 2);
    Start(b, 1);
    engine.End();
    EXPECT_EQ(engine.LastOpened(), "A0");
    EXPECT_EQ(set->Previous(), &b);
}

struct PrevCase {
    int actInPlsEnd;
    int startIn;  // 0 = A, 1 = B
    const char* opens;
    friend void PrintTo(const PrevCase& c, std::ostream* os)
    {
        *os << "act" << c.actInPlsEnd << " from " << c.startIn;
    }
};

class PreviousAtZero : public PlaySetTest, public ::testing::WithParamInterface<PrevCase> {};

TEST_P(PreviousAtZero, GoesToTheLastEntryOfTheRightPlaylist)
{
    const PrevCase& c = GetParam();
    set->Settings.ActInPlsEnd = c.actInPlsEnd;
    TRuvoClassicPLS& a = Make("A", 2);
    TRuvoClassicPLS& b = Make("B", 3);
    Make("C", 4);
    Start(c.startIn == 0 ? a : b, 0);
    set->PreviousTrack();
    EXPECT_EQ(engine.LastOpened(), c.opens);
}

INSTANTIATE_TEST_SUITE_P(Table, PreviousAtZero,
                         ::testing::Values(PrevCase{0, 0, "C3"}, PrevCase{0, 1, "A1"}, PrevCase{1, 0, "A1"},
                                           PrevCase{2, 1, "B2"}));

TEST_F(PlayOrderTest, AnEntryThatFailsIsSwitchedOffAndSkipped)
{
    TRuvoClassicPLS& a = Make("A", 4);
    Start(a, 0);
    engine.refuse["A1"] = 51;
    engine.End();
    EXPECT_EQ(engine.opened, (std::vector<std::string>{"A1", "A2"}));
    EXPECT_FALSE(a.Entry(1)->Available);
    EXPECT_TRUE(errors.empty());  // automatic steps show no box
    EXPECT_EQ(a.PlayIndex(), 2);
    // Switched off, it is not even tried again.
    Start(a, 0);
    engine.End();
    EXPECT_EQ(engine.opened, (std::vector<std::string>{"A2"}));
}

TEST_F(PlayOrderTest, HandsTheOldTrackOverBeforeOpeningAndNotifies)
{
    std::vector<std::string> events;
    set->Hooks.WinampMessage = [&](int w, intptr_t l) {
        events.push_back("winamp " + std::to_string(w) + " " + std::to_string(l));
    };
    set->Hooks.AddonEvent = [&](int e) { events.push_back("addon " + std::to_string(e)); };
    TRuvoClassicPLS& a = Make("A", 2);
    events.clear();
    ASSERT_TRUE(set->PlayEntryAt(a, 1, false));
    EXPECT_EQ(engine.log, (std::vector<std::string>{"handover 2000", "open A1", "play"}));
    EXPECT_EQ(events, (std::vector<std::string>{"winamp 0 3003", "addon 2"}));
    EXPECT_EQ(a.PlayIndex(), 1);
    EXPECT_EQ(a.SavedPlayIndex(), 1);
}

TEST_F(PlayOrderTest, AForcedStartThatFailsShowsTheErrorAndSwitchesTheEntryOff)
{
    TRuvoClassicPLS& a = Make("A", 2);
    engine.refuse["A0"] = 52;
    EXPECT_FALSE(set->PlayEntryAt(a, 0, true));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Ошибка воспроизведения|ErrorCode: 52\r\nText of 52");
    EXPECT_FALSE(a.Entry(0)->Available);
    // A forced start tries a switched-off entry again; an unforced one does not.
    engine.opened.clear();
    EXPECT_FALSE(set->PlayEntryAt(a, 0, false));
    EXPECT_TRUE(engine.opened.empty());
    engine.refuse.clear();
    EXPECT_TRUE(set->PlayEntryAt(a, 0, true));
}

TEST_F(PlayOrderTest, NothingPlayableGivesUpAfterCountPlusOneAttempts)
{
    TRuvoClassicPLS& a = Make("A", 3);
    Start(a, 0);
    engine.refuseAll = true;
    set->NextTrack();
    // Four attempts: A1, A2 and A0 fail to open; A1 is then switched off.
    EXPECT_EQ(engine.opened, (std::vector<std::string>{"A1", "A2", "A0"}));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(a.Entry(i)->Available);
    // Now all are switched off: the search ends without opening anything.
    engine.opened.clear();
    engine.End();
    EXPECT_TRUE(engine.opened.empty());
    // An empty playlist ends at once too.
    TRuvoClassicPLS& empty = Make("E", 0);
    set->Step(empty, false, true, true);
    EXPECT_TRUE(engine.opened.empty());
}

TEST_F(PlayOrderTest, TheSearchThroughSwitchedOffEntriesStopsAfterCountPlusOneSteps)
{
    // Seven entries, all switched off: each step moves the cursor by one, so
    // where it stops tells how many steps were taken.
    TRuvoClassicPLS& a = Make("A", 7);
    for (int i = 0; i < a.Count(); ++i) a.Entry(i)->Available = false;
    a.SetSavedPlayIndex(0);
    set->Step(a, false, true, true);
    EXPECT_TRUE(engine.opened.empty());
    EXPECT_EQ(a.SavedPlayIndex(), 1);  // 0 -> 1 -> ... -> 6 -> 0 -> 1: eight steps
}

TEST_F(PlayOrderTest, StepWithoutStartOnlyMovesTheCursor)
{
    set->Settings.ActInPlsEnd = 0;
    TRuvoClassicPLS& a = Make("A", 2);
    TRuvoClassicPLS& b = Make("B", 2);
    a.SetSavedPlayIndex(1);
    set->Step(a, false, false, false);
    EXPECT_TRUE(engine.opened.empty());
    EXPECT_EQ(set->Visible(), &b);
    EXPECT_EQ(b.SavedPlayIndex(), 0);
}

TEST_F(PlayOrderTest, QueuedEntriesPlayFirstEvenWhenSwitchedOff)
{
    TRuvoClassicPLS& a = Make("A", 3);
    TRuvoClassicPLS& b = Make("B", 3);
    Start(a, 0);
    b.Entry(2)->Available = false;
    set->Queue().Enqueue(&b, b.Entry(2));
    set->Queue().Enqueue(&a, a.Entry(2));
    engine.End();
    EXPECT_EQ(engine.LastOpened(), "B2");
    EXPECT_EQ(set->Visible(), &b);
    EXPECT_EQ(set->Previous(), &a);
    EXPECT_EQ(set->Queue().Count(), 1);
    // A queued entry that fails is dropped from the queue with an error box,
    // and the next one plays.
    set->Queue().Enqueue(&a, a.Entry(1));
    set->Queue().Move(1, 0);
    engine.refuse["A1"] = 51;
    set->NextTrack();
    EXPECT_EQ(engine.opened, (std::vector<std::string>{"B2", "A1", "A2"}));
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_FALSE(set->Queue().HasItems());
    // An empty queue: the ordinary next entry.
    set->NextTrack();
    EXPECT_EQ(engine.LastOpened(), "A0");
}

TEST_F(PlayOrderTest, AQueuedEntryOfAnotherKindOfPlaylistIsAnError)
{
    TRuvoClassicPLS& a = Make("A", 2);
    TRuvoPlaylist loose;
    loose.AddEntry(u"x", nullptr, false);
    set->Queue().Enqueue(&loose, loose.Entry(0));
    try {
        set->NextOrQueued(a, false, true, true);
        FAIL() << "no error";
    } catch (const EPlaylistSetError& e) {
        EXPECT_STREQ(e.what(), "Jump2File playlist error!");
    }
    // The bad pair is gone, so the queue does not stay stuck on it.
    EXPECT_FALSE(set->Queue().HasItems());
    set->NextOrQueued(a, false, true, true);
    EXPECT_EQ(engine.LastOpened(), "A0");
}

TEST_F(PlayOrderTest, EndOfTrackWithTheSleepTimerStopFlagAndAutoTrack)
{
    TRuvoClassicPLS& a = Make("A", 3);
    bool sleepMode = true;
    int actions = 0;
    set->Hooks.SleepAtPlaylistEnd = [&] { return sleepMode; };
    set->Hooks.SleepAction = [&] { ++actions; };
    // Not yet the last entry: the timer waits, playback goes on.
    Start(a, 1);
    engine.End();
    EXPECT_EQ(engine.LastOpened(), "A2");
    EXPECT_EQ(actions, 0);
    // The last entry: back to 0 and the timer's action, nothing plays.
    engine.opened.clear();
    engine.End();
    EXPECT_EQ(actions, 1);
    EXPECT_TRUE(engine.opened.empty());
    EXPECT_EQ(a.SavedPlayIndex(), 0);
    EXPECT_EQ(a.PlayIndex(), 0);

    sleepMode = false;
    set->StopAfterTrack = true;
    engine.log.clear();
    engine.End();
    EXPECT_EQ(engine.log, (std::vector<std::string>{"stop fade"}));
    EXPECT_FALSE(set->StopAfterTrack);
    set->Settings.AutoTrack = false;
    engine.log.clear();
    engine.End();
    EXPECT_EQ(engine.log, (std::vector<std::string>{"stop fade"}));
}

TEST_F(PlayOrderTest, NothingStartsWhileClosing)
{
    TRuvoClassicPLS& a = Make("A", 2);
    set->Closing = true;
    EXPECT_FALSE(set->PlayEntryAt(a, 0, true));
    EXPECT_TRUE(engine.log.empty());
}

TEST_F(PlayOrderTest, IndexMinusTwoIsTheFirstOrAShuffledEntry)
{
    TRuvoClassicPLS& a = Make("A", 4);
    EXPECT_TRUE(set->PlayEntryAt(a, -2, false));
    EXPECT_EQ(engine.LastOpened(), "A0");
    set->SetShuffle(true);
    set->Shuffle().Draw = [](size_t size) { return size - 1; };
    EXPECT_FALSE(set->PlayEntryAt(a, -2, false));  // it plays, but answers false
    EXPECT_EQ(engine.LastOpened(), "A3");
    EXPECT_EQ(a.SavedPlayIndex(), 3);
    EXPECT_FALSE(set->PlayEntryAt(a, 7, true));
}

TEST_F(PlayOrderTest, ThePlayCommandAndTheNeighbourPlaylists)
{
    struct {
        int cursor, focused;
        const char* opens;
    } cases[] = {{1, 0, "A1"}, {9, 0, "A2"}, {-1, 2, "A2"}, {-1, -1, "A0"}};
    TRuvoClassicPLS& a = Make("A", 3);
    for (const auto& c : cases) {
        a.SetSavedPlayIndex(c.cursor);
        EXPECT_TRUE(set->PlayVisible(c.focused));
        EXPECT_EQ(engine.LastOpened(), c.opens) << c.cursor << " " << c.focused;
    }
    Make("B", 1);
    Make("C", 1);
    EXPECT_TRUE(set->PlayNeighbourPlaylist(true));
    EXPECT_EQ(engine.LastOpened(), "C0");
    EXPECT_EQ(set->Visible()->Name, u"C");
    EXPECT_TRUE(set->PlayNeighbourPlaylist(false));
    EXPECT_EQ(engine.LastOpened(), "A0");
    EXPECT_TRUE(set->PlayNeighbourPlaylist(false));
    EXPECT_EQ(engine.LastOpened(), "B0");
    EXPECT_EQ(set->Previous()->Name, u"A");
}

}  // namespace
}  // namespace ruvo::test
