// Shuffle: every entry once per cycle, History walked back, entries added or
// removed during a cycle, and no entries at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "PlaySetRig.h"

namespace ruvo::test {
namespace {

std::vector<int> Sorted(std::vector<int> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

TEST(ShuffleOrder, EachCyclePlaysEveryIndexOnce)
{
    TShuffleOrder order;
    for (int cycle = 0; cycle < 3; ++cycle) {
        std::vector<int> drawn;
        for (int i = 0; i < 7; ++i) drawn.push_back(order.Next(7));
        EXPECT_EQ(Sorted(drawn), (std::vector<int>{0, 1, 2, 3, 4, 5, 6})) << "cycle " << cycle;
        EXPECT_TRUE(order.Pending.empty());
        EXPECT_EQ(order.History, drawn);
    }
}

TEST(ShuffleOrder, NoEntriesGiveNothingToPlay)
{
    TShuffleOrder order;
    EXPECT_EQ(order.Next(0), -1);
    order.Pending = {3, 4};
    EXPECT_EQ(order.Next(0), -1);
}

TEST(ShuffleOrder, PreviousWalksHistoryBackAndStaysWithFewerThanTwo)
{
    TShuffleOrder order;
    order.History = {4, 1, 3};
    EXPECT_EQ(order.Previous(3, 5), 1);
    EXPECT_EQ(order.History, (std::vector<int>{4, 1}));
    EXPECT_EQ(order.Previous(1, 5), 4);
    EXPECT_EQ(order.Previous(4, 5), 4);  // one left: the cursor stays
    EXPECT_EQ(order.History, (std::vector<int>{4}));
    EXPECT_TRUE(order.Pending.empty());  // walked-back indices do not return
}

struct RepairCase {
    std::vector<int> pending, history;
    int n;
    std::vector<int> pendingAfter;  // before the draw, sorted
    bool newCycle = false;
    friend void PrintTo(const RepairCase& c, std::ostream* os)
    {
        *os << c.pending.size() << "+" << c.history.size() << " to " << c.n;
    }
};

class ShuffleRepair : public ::testing::TestWithParam<RepairCase> {};

TEST_P(ShuffleRepair, BringsTheListsToTheEntriesOfThePlaylist)
{
    const RepairCase& c = GetParam();
    TShuffleOrder order;
    order.Pending = c.pending;
    order.History = c.history;
    size_t seen = 0;
    order.Draw = [&](size_t size) {
        seen = size;
        return size_t{0};
    };
    const int got = order.Next(c.n);
    // The draw saw the repaired Pending; put the drawn index back to compare.
    std::vector<int> pending = order.Pending;
    pending.push_back(got);
    EXPECT_EQ(Sorted(pending), c.pendingAfter);
    EXPECT_EQ(seen, c.pendingAfter.size());
    // Nothing in History is offered again in this cycle.
    EXPECT_EQ(order.History.size() == 1, c.newCycle);
    if (!c.newCycle) {
        for (int h : c.history) {
            if (h < c.n) {
                EXPECT_EQ(std::count(pending.begin(), pending.end(), h), 0) << h;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ShuffleRepair,
                         ::testing::Values(
                             // entries added mid-cycle join Pending
                             RepairCase{{2}, {0, 1}, 5, {2, 3, 4}},
                             // entries removed: indices past the end are dropped from both lists
                             RepairCase{{4, 1}, {3, 0, 2}, 3, {1}},
                             // after a walk back History lost an index: it joins Pending once,
                             // and nothing already played repeats
                             RepairCase{{3}, {0, 2}, 4, {1, 3}},
                             // removal leaves Pending empty: a new cycle starts
                             RepairCase{{3}, {0, 1, 2}, 3, {0, 1, 2}, true}));

using ShuffleSetTest = PlaySetTest;

TEST_F(ShuffleSetTest, AFullCyclePlaysEveryEntryOnceAndPreviousWalksBack)
{
    TRuvoClassicPLS& a = Make("A", 6);
    set->SetShuffle(true);
    ASSERT_FALSE(set->PlayEntryAt(a, -2, false));
    for (int i = 0; i < 5; ++i) engine.End();
    std::set<std::string> played(engine.opened.begin(), engine.opened.end());
    EXPECT_EQ(played.size(), 6u);
    EXPECT_EQ(engine.opened.size(), 6u);
    // The next end starts a new cycle.
    engine.End();
    EXPECT_EQ(set->Shuffle().Pending.size(), 5u);
    EXPECT_EQ(set->Shuffle().History.size(), 1u);
    // Previous with one index in History stays on the same entry.
    const std::string current = engine.LastOpened();
    set->PreviousTrack();
    EXPECT_EQ(engine.LastOpened(), current);
    // Two more, then back twice: the order reverses.
    engine.End();
    engine.End();
    const std::vector<int> history = set->Shuffle().History;
    ASSERT_EQ(history.size(), 3u);
    set->PreviousTrack();
    EXPECT_EQ(engine.LastOpened(), "A" + std::to_string(history[1]));
    set->PreviousTrack();
    EXPECT_EQ(engine.LastOpened(), "A" + std::to_string(history[0]));
}

TEST_F(ShuffleSetTest, EntriesAddedOrRemovedMidCycleKeepOnePlayEach)
{
    TRuvoClassicPLS& a = Make("A", 4);
    set->SetShuffle(true);
    set->Shuffle().Draw = [](size_t size) { return size - 1; };  // the last of Pending
    set->PlayEntryAt(a, -2, false);
    engine.End();  // A3, A2 played; A0, A1 pending
    for (int i = 4; i < 6; ++i) a.AddEntry(u"A" + AsciiToWide(std::to_string(i)), nullptr, false);
    engine.End();
    engine.End();  // the new entries joined Pending: A5, A4
    a.DeleteLine(5);
    a.DeleteLine(4);
    engine.End();
    engine.End();  // what is left: A1, A0
    EXPECT_EQ(engine.opened, (std::vector<std::string>{"A3", "A2", "A5", "A4", "A1", "A0"}));
    EXPECT_TRUE(set->Shuffle().Pending.empty());
    EXPECT_EQ(set->Shuffle().History, (std::vector<int>{3, 2, 1, 0}));
    // The cycle is over: the next end starts a new one.
    engine.End();
    EXPECT_EQ(engine.LastOpened(), "A3");
}

TEST_F(ShuffleSetTest, SwitchingShuffleEmptiesTheLists)
{
    TRuvoClassicPLS& a = Make("A", 3);
    set->SetShuffle(true);
    set->PlayEntryAt(a, -2, false);
    EXPECT_FALSE(set->Shuffle().History.empty());
    set->SetShuffle(false);
    EXPECT_TRUE(set->Shuffle().History.empty());
    EXPECT_TRUE(set->Shuffle().Pending.empty());
}

}  // namespace
}  // namespace ruvo::test
