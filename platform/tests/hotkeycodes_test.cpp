// Global hotkey codes: text form, capture rule and the "Ruvo.dat" file.
#include <gtest/gtest.h>

#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/platform/HotkeyCodes.h"
#include "ruvo/platform/KeyTable.h"
#include "ruvo/testsupport.h"

namespace ruvo {
namespace {

TEST(HotkeyCodes, TextFormAndItsInverse)
{
    // A code holds the virtual key in its low byte and the modifiers above it: 0x2000 Shift,
    // 0x4000 Ctrl, 0x8000 Alt and 0x10000 Win. So 0x6049 is 0x2000 + 0x4000 + 0x49, the letter I,
    // written "Shift+Ctrl+I". The text lists modifiers in the order of their bits. As "Num +"
    // contains the separator itself, splitting the text at each plus would break it.
    struct Case {
        uint32_t code;
        const char16_t* text;
    } cases[] = {
        {0, u""},
        {0x14050, u"Ctrl+Win+P"},  // Windows key, Ctrl and P
        {24649, u"Shift+Ctrl+I"},  // 0x6049
        {0xC000, u"Ctrl+Alt+"},    // modifiers alone
        {0x8050, u"Alt+P"},
        {179, u"MEDIA PLAY_PAUSE"},
        {181, u"LAUNCH MEDIA_SELECT"},
        {166, u"BROWSER BACK"},
        {183, u"LAUNCH APP2"},
        {96, u"Num 0"},
        {105, u"Num 9"},
        {0x4000 | 109, u"Ctrl+Num -"},
        {0xA000 | 107, u"Shift+Alt+Num +"},
        {122, u"F11"},
        {145, u"Scroll Lock"},
        {0x10000 | 0x31, u"Win+1"},
        {7, u"Key 7"},  // a virtual key with no name
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShortcutText(c.code), c.text) << c.code;
        EXPECT_EQ(ParseShortcut(c.text), c.code) << WideToUtf8(c.text);
    }
    // Every code of a known key survives the round trip.
    for (uint32_t vk = 1; vk < 256; ++vk)
        for (uint32_t mods : {0u, 0x2000u, 0x14000u, 0x1E000u})
            ASSERT_EQ(ParseShortcut(ShortcutText(vk | mods)), vk | mods) << vk;

    // Reading ignores case, though the text is written with capitals.
    EXPECT_EQ(ParseShortcut(u"ctrl+alt+p"), 0xC050u);
    // 0 means both "no key" and "not readable", so a caller can't tell bad text from an empty one.
    // Numbered keys must lie between 1 and 255, which rules out "Key 0" and "Key 300".
    for (const char16_t* bad : {u"Ctrl+Nothing", u"Hyper+P", u"Key 0", u"Key 300", u"+"})
        EXPECT_EQ(ParseShortcut(bad), 0u) << WideToUtf8(bad);
}

TEST(HotkeyCodes, CaptureRule)
{
    // ignoreWin drops the Win bit and keeps the rest: Ctrl+Win+P gives 0x14050 without it and
    // 0x4050 with it. The keypad modifier adds no bit but chooses another virtual key, 109 instead
    // of 0xBD for minus.
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        bool ignoreWin;
        uint32_t code;
    } cases[] = {
        {Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier, false, 0xC000},  // Ctrl+Alt alone
        // Qt reports a modifier key's own press without its modifier.
        {Qt::Key_Alt, Qt::ControlModifier, false, 0xC000},
        {Qt::Key_Control, Qt::NoModifier, false, 0x4000},
        {Qt::Key_Meta, Qt::ShiftModifier, true, 0x2000},
        {Qt::Key_P, Qt::AltModifier, false, 0x8050},  // either Alt key, with P
        {Qt::Key_P, Qt::ControlModifier | Qt::MetaModifier, false, 0x14050},
        {Qt::Key_P, Qt::ControlModifier | Qt::MetaModifier, true, 0x4050},  // local shortcuts
        {Qt::Key_Shift, Qt::ShiftModifier, false, 0x2000},
        {Qt::Key_Super_L, Qt::MetaModifier, false, 0x10000},
        {Qt::Key_Minus, Qt::KeypadModifier, false, 109},
        {Qt::Key_Minus, Qt::NoModifier, false, 0xBD},
        {Qt::Key_MediaTogglePlayPause, Qt::NoModifier, false, 179},
        {Qt::Key_F11, Qt::ShiftModifier, false, 0x2000 | 122},
    };
    for (const Case& c : cases) EXPECT_EQ(CaptureShortcut(c.key, c.mods, c.ignoreWin), c.code) << c.key;
}

TEST(HotkeyCodes, FileRoundTripAndDamage)
{
    test::TempDir dir;
    const WideString path = Utf8ToWide((dir / "Ruvo.dat").string());
    TGlobalHotkeyFile file{true, DefaultGlobalSlots()};
    // Uses a slot far behind the defaults and a value wider than 16 bits, so a file that shortened
    // the table or the codes would fail the round trip.
    file.Slots[99] = 0x1C0FF;
    ASSERT_TRUE(SaveHotkeyFile(path, file));
    const std::vector<uint8_t> bytes = test::ReadBytes(dir / "Ruvo.dat");
    ASSERT_EQ(bytes.size(), kHotkeyFileSize);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8),
              (std::vector<uint8_t>{'R', 'U', 'V', 'O', 100, 0, 1, 0}));
    // The header takes 8 bytes and each slot 4, so slot 4 begins at byte 24.
    EXPECT_EQ(bytes[8 + 4 * 4], 179);  // slot 4, little-endian
    EXPECT_EQ(LoadHotkeyFile(path), file);

    // Wrong magic, or no file at all: the defaults, not suspended.
    const TGlobalHotkeyFile defaults{false, DefaultGlobalSlots()};
    std::vector<uint8_t> damaged = bytes;
    damaged[0] = 'X';
    test::WriteBytes(dir / "Ruvo.dat", damaged);
    EXPECT_EQ(LoadHotkeyFile(path), defaults);
    EXPECT_EQ(LoadHotkeyFile(Utf8ToWide((dir / "missing.dat").string())), defaults);

    // A short file keeps what it holds; the missing slots are 0.
    test::WriteBytes(dir / "Ruvo.dat", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8 + 4 * 5 + 2));
    // The file is now 8 + 4 * 5 + 2 = 30 bytes long: slots 0 to 4 are complete and slot 5 has two
    // of its four bytes. Such a partial slot reads as 0, not as half a number.
    TGlobalHotkeyFile shortFile = LoadHotkeyFile(path);
    EXPECT_TRUE(shortFile.Suspended);
    EXPECT_EQ(shortFile.Slots[4], 179u);
    EXPECT_EQ(shortFile.Slots[5], 0u);
    // The default for slot 21 is 122, so 0 shows that a short file isn't filled up from the
    // defaults.
    EXPECT_EQ(shortFile.Slots[21], 0u);
}

TEST(HotkeyCodes, EveryKeyOfTheTableCanBeGrabbed)
{
    // A key symbol of 0 names no key, so a row with it could be shown but never grabbed under X11.
    for (const TKeyRow& row : KeyTable()) EXPECT_NE(row.KeySym, 0u) << row.Name;
    EXPECT_EQ(FindVirtualKey('P')->KeySym, 0x70u);         // XK_p: grabs name the unshifted symbol
    EXPECT_EQ(FindVirtualKey(179)->KeySym, 0x1008FF14u);   // XF86AudioPlay
    // 0x60 is Num 0, so adding a digit gives the virtual key of that keypad digit.
    EXPECT_EQ(FindVirtualKey(0x60 + 7)->KeySym, 0xFFB7u);  // XK_KP_7
}

TEST(HotkeyCodes, SlotTables)
{
    const TGlobalSlots d = DefaultGlobalSlots();
    EXPECT_EQ(d[0], 181u);
    EXPECT_EQ(d[15], 176u);
    EXPECT_EQ(d[21], 122u);
    EXPECT_EQ(d[8], 0u);
    // A second set of defaults that fills other slots: slot 4 holds Scroll Lock (145) instead of
    // play/pause, and slot 0 is empty.
    const TGlobalSlots p = PlainKeyGlobalSlots();
    EXPECT_EQ(p[4], 145u);
    EXPECT_EQ(p[0], 0u);
    // The table has fewer rows than there are slots, as slot 99 is usable too, so its size is no
    // bound for slot numbers.
    EXPECT_EQ(GlobalSlotTable().size(), 21u);
}

}  // namespace
}  // namespace ruvo
