/*
 * Checks the table that links 16-bit hotkey codes to Qt keys: its order and lookup, fixed pairs in
 * both directions, and a round trip of the default shortcuts. A code holds the key in its low byte
 * and Shift, Ctrl and Alt as 0x2000, 0x4000 and 0x8000. The tests share no state and can run in
 * any order.
 */
#include <gtest/gtest.h>

#include <set>

#include "ruvo/common/HotkeyTable.h"
#include "ruvo/platform/KeyTable.h"

namespace ruvo {
namespace {

TEST(KeyTable, RowsAreSortedAndUnique)
{
    std::set<int> seen;
    int last = -1;
    for (const TKeyRow& r : KeyTable()) {
        // Strictly greater, so a repeated key fails as well as one out of order.
        EXPECT_GT(int(r.VirtualKey), last);
        last = r.VirtualKey;
        EXPECT_TRUE(seen.insert(r.VirtualKey).second);
        // Compares addresses: the lookup must return the row in the table, not an equal one.
        EXPECT_EQ(FindVirtualKey(r.VirtualKey), &r);
    }
    EXPECT_EQ(FindVirtualKey(0x07), nullptr);
}

TEST(KeyTable, CodesBecomeQtKeys)
{
    struct Case {
        uint16_t code;
        QKeyCombination key;
    };
    // For example, 16429 is 0x4000 + 45, Ctrl+Insert, and 32781 is 0x8000 + 13, Alt+Return.
    const Case cases[] = {
        {45, QKeyCombination(Qt::Key_Insert)},
        {16429, QKeyCombination(Qt::ControlModifier, Qt::Key_Insert)},
        {8240, QKeyCombination(Qt::ShiftModifier, Qt::Key_0)},
        {8244, QKeyCombination(Qt::ShiftModifier, Qt::Key_4)},
        {32781, QKeyCombination(Qt::AltModifier, Qt::Key_Return)},
        {16499, QKeyCombination(Qt::ControlModifier, Qt::Key_F4)},
        {16422, QKeyCombination(Qt::ControlModifier, Qt::Key_Up)},
        {9, QKeyCombination(Qt::Key_Tab)},
        {0x60, QKeyCombination(Qt::KeypadModifier, Qt::Key_0)},
        {0xBD, QKeyCombination(Qt::Key_Minus)},
        {0x6D, QKeyCombination(Qt::KeypadModifier, Qt::Key_Minus)},
        {0xB3, QKeyCombination(Qt::Key_MediaTogglePlayPause)},
        {0xE000 | 0x41,
         QKeyCombination(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, Qt::Key_A)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(HotkeyToKeyCombination(c.code), c.key);
        EXPECT_EQ(KeyCombinationToHotkey(c.key), c.code);
    }
    EXPECT_TRUE(HotkeyToKeySequence(0).isEmpty());
    EXPECT_TRUE(HotkeyToKeySequence(0x07).isEmpty());
    // These go one way only: the keypad's Enter shares code 13 with Return, and Backtab becomes
    // Shift with Tab. A key without a row gives 0.
    EXPECT_EQ(KeyCombinationToHotkey(QKeyCombination(Qt::Key_Enter)), 13);
    EXPECT_EQ(KeyCombinationToHotkey(QKeyCombination(Qt::Key_Backtab)), 9 | kHotkeyShift);
    EXPECT_EQ(KeyCombinationToHotkey(QKeyCombination(Qt::Key_Launch9)), 0);
}

// Every default shortcut names a key of the table and comes back unchanged.
TEST(KeyTable, EveryDefaultShortcutRoundTrips)
{
    for (const TRuvoHotkey& h : DefaultHotkeys()) {
        // Code 0 means no shortcut and has no sequence to compare.
        if (!h.Code) continue;
        const QKeySequence seq = HotkeyToKeySequence(h.Code);
        ASSERT_FALSE(seq.isEmpty()) << h.Code;
        EXPECT_EQ(KeyCombinationToHotkey(seq[0]), h.Code);
    }
}

}  // namespace
}  // namespace ruvo
