/*
 * Checks how the hotkey table is built, stored and read back. SaveHotkeys and LoadHotkeys carry
 * name and code pairs through an INI store, where they form a hexadecimal value that holds a
 * second INI text; EncodeHotkeys and DecodeHotkeys do the same for the typed settings. Loading
 * changes the codes of a table that already has its names, so the tests hand in a filled one.
 */
#include <gtest/gtest.h>

#include "ruvo/common/HotkeyTable.h"
#include "ruvo/common/Settings.h"
#include "ruvo/common/Stream.h"
#include "ruvo/common/Unicode.h"

namespace ruvo {
namespace {

uint16_t CodeOf(const TRuvoHotkeyTable& table, const WideString& name)
{
    for (const auto& h : table)
        if (h.Name == name) return h.Code;
    // ASSERT macros need a void function, so the failure is recorded and 0 returned. Without it a
    // missing name would pass for an entry whose code is 0.
    ADD_FAILURE() << WideToUtf8(name) << " missing";
    return 0;
}

TEST(Hotkeys, BuiltInTableHoldsTheDefaultShortcuts)
{
    const TRuvoHotkeyTable table = DefaultHotkeys();
    EXPECT_EQ(table.size(), 81u);
    EXPECT_EQ(table.front().Name, u"Action1");
    const struct {
        const char16_t* name;
        uint16_t code;
    } cases[] = {
        {u"Action1", 0},
        {u"Options", kHotkeyCtrl | 'P'},
        {u"AddFiles", 45},
        {u"Play_Pause", 32},
        {u"Fullscreen", kHotkeyAlt | 13},
        {u"Del_bad", kHotkeyShift | 'E'},
        {u"ClosePls", kHotkeyCtrl | 0x73},
        {u"SortByTitle", kHotkeyShift | '0'},
        {u"VolumeDown", kHotkeyCtrl | 0x28},
        {u"AddBkAct", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(CodeOf(table, c.name), c.code) << WideToUtf8(c.name);
}

TEST(Hotkeys, StoredTableRoundTrips)
{
    TRuvoHotkeyTable table = DefaultHotkeys();
    table[1].Code = kHotkeyAlt | kHotkeyShift | 'Z';
    table[2].Code = 0;
    TRuvoIniFileW config;
    SaveHotkeys(config, table);

    // The stored value is the hexadecimal form of 8-bit INI text.
    TRuvoMemoryStream raw;
    ASSERT_TRUE(config.ReadBinaryStream(u"System", u"HKSettings", &raw));
    const std::string text(raw.Bytes().begin(), raw.Bytes().end());
    // Searching backwards from position 0 can only match at the start of the text.
    EXPECT_EQ(text.rfind("[HotKeys]\r\nAction1=0\r\n", 0), 0u) << text;
    // Codes are decimal: 'Z' is 90, and the Alt and Shift bits add 40960.
    EXPECT_NE(text.find("Options=41050\r\n"), std::string::npos);

    // This starts from the defaults, so it equals the table only if the changed codes were read.
    TRuvoHotkeyTable back = DefaultHotkeys();
    LoadHotkeys(config, back);
    EXPECT_EQ(back, table);
}

TEST(Hotkeys, TableTravelsInTheTypedSettings)
{
    TRuvoHotkeyTable table = DefaultHotkeys();
    table[0].Code = kHotkeyCtrl | 'B';
    TRuvoSettings settings;
    settings.System.HKSettings = EncodeHotkeys(table);
    TRuvoIniFileW config;
    settings.Save(config);

    TRuvoHotkeyTable viaIni = DefaultHotkeys();
    LoadHotkeys(config, viaIni);
    EXPECT_EQ(viaIni, table);
    TRuvoSettings back;
    back.Load(config);
    TRuvoHotkeyTable viaSettings = DefaultHotkeys();
    DecodeHotkeys(back.System.HKSettings, viaSettings);
    EXPECT_EQ(viaSettings, table);
}

TEST(Hotkeys, MissingOrBadValuesKeepTheCurrentCode)
{
    TRuvoHotkeyTable table = {
        {u"Options", 1}, {u"Stop", 2}, {u"Play_Pause", 3}, {u"Unknown", 4}, {u"Next_", 5}};
    // "abc" is no number, 70000 does not fit 16 bits and -1 is negative, so those codes stay.
    // Next_ still changes, so a bad line does not end the reading.
    DecodeHotkeyText("[HotKeys]\r\nOptions=abc\r\nStop=70000\r\nPlay_Pause=-1\r\nNext_=113\r\n", table);
    EXPECT_EQ(table,
              (TRuvoHotkeyTable{
                  {u"Options", 1}, {u"Stop", 2}, {u"Play_Pause", 3}, {u"Unknown", 4}, {u"Next_", 113}}));

    // Without a stored table the built-in defaults apply.
    TRuvoIniFileW config;
    LoadHotkeys(config, table);
    EXPECT_EQ(table[0].Code, kHotkeyCtrl | 'P');
    // The defaults are matched by name, and this name has none.
    EXPECT_EQ(table[3].Code, 4);
}

}  // namespace
}  // namespace ruvo
