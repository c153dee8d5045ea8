/*
 * Checks how TRuvoSettings is read from and written to an ini store, mostly in memory. Load must
 * cope with missing and malformed values, Save must also clear out old list entries, and a saved
 * object must come back equal. Further tests cover the registration version, a value found under
 * another section, and ApplyCodePages, which changes code pages for the whole process.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Settings.h"
#include "ruvo/common/Stream.h"
#include "ruvo/common/Unicode.h"

namespace ruvo {
namespace {

// Parses the text through a memory stream, so no file on disk is involved.
void LoadText(TRuvoIniFileW& ini, const std::string& text)
{
    TRuvoMemoryStream stream(text.data(), text.size());
    ini.LoadFromStream(stream);
}

TEST(Settings, EmptyConfigurationGivesTheDefaults)
{
    TRuvoIniFileW ini;
    TRuvoSettings s;
    s.Load(ini);
    EXPECT_EQ(s.System.Volume, 100);
    EXPECT_EQ(s.System.Speed, 50);
    // A missing window position stays unset, so that it can be told apart from a stored 0.
    EXPECT_FALSE(s.System.Left.has_value());
    EXPECT_EQ(s.System.Vis, u"Analog Meter");
    EXPECT_EQ(s.System.LastDir, WideIncludeTrailingBackslash(HomeFolder()));
    EXPECT_EQ(s.System.Priority, 32);
    EXPECT_EQ(s.System.SplashBar, u"Tahoma,16777215,26,2");
    EXPECT_EQ(s.System.TagCodePage, u"WINDOWS-1252");
    EXPECT_EQ(s.System.CodePage, u"UTF-8");
    EXPECT_EQ(s.Skins.MenuNRM, kColorButtonFace);
    EXPECT_EQ(s.FmtStrings.SortPatterns, u"<Artist - Title> %a - %N|<Creation Date> %Dc");
    EXPECT_EQ(s.FmtStrings.FmtRunStr, u".:: %T :: %a - %N :: %E :: %H, %B, %S ::.");
    EXPECT_EQ(s.TraySettings.Click2, 4);
    EXPECT_EQ(s.Player.Device, -1);
    EXPECT_EQ(s.Streaming.CapFolder, MyDocumentsFolder());
    EXPECT_TRUE(s.AnalogMeterStereo);
    EXPECT_TRUE(s.Playlists.Items.empty());
    // The registration version is brought up to date.
    EXPECT_EQ(s.System.RegVersion, kRegVersion);
    EXPECT_TRUE(s.RegVersionChanged);
}

// Not each row is an error: 0x1F is read as hexadecimal, 1 * 16 + 15 = 31, and -20 is a valid
// position. The value 99999999999 does not fit into 32 bits and gives the default 100. For the
// lists, a bad Count gives no items, a bad plsid0 costs only the cursor, and a Count of 1000000
// must yield just the one plugin that exists.
TEST(Settings, MalformedValuesTakeTheirDefaults)
{
    const struct {
        const char* text;
        std::function<bool(const TRuvoSettings&)> check;
    } cases[] = {
        {"[System]\nVolume=loud\n", [](const auto& s) { return s.System.Volume == 100; }},
        {"[System]\nVolume=\n", [](const auto& s) { return s.System.Volume == 100; }},
        {"[System]\nVolume=99999999999\n", [](const auto& s) { return s.System.Volume == 100; }},
        {"[System]\nVolume=0x1F\n", [](const auto& s) { return s.System.Volume == 31; }},
        {"[System]\nLeft=12px\n", [](const auto& s) { return !s.System.Left.has_value(); }},
        {"[System]\nLeft=-20\n", [](const auto& s) { return s.System.Left == -20; }},
        {"[Player]\nDevice=one\n", [](const auto& s) { return s.Player.Device == -1; }},
        {"[Events]\nAutoPlay=1.5\n", [](const auto& s) { return s.Events.AutoPlay == 1; }},
        // Booleans are true only for "1".
        {"[System]\nLogon=yes\n", [](const auto& s) { return !s.System.Logon; }},
        {"[System]\nEQS=ZZ\n", [](const auto& s) { return s.System.EQS.empty(); }},
        {"[System]\nEQS=3250ZZ\n",
         [](const auto& s) {
             // Byte strings are read in pairs of hex digits up to the first bad pair: 3250ZZ keeps
             // 32 and 50 and drops the rest.
             return s.System.EQS == TRuvoBytes{0x32, 0x50};
         }},
        {"[playlists]\nCount=x\npls0=a.plc\n", [](const auto& s) { return s.Playlists.Items.empty(); }},
        {"[playlists]\nCount=1\npls0=a.plc\nplsid0=?\n",
         [](const auto& s) { return s.Playlists.Items.size() == 1 && s.Playlists.Items[0].Cursor == -1; }},
        {"[plugins]\nCount=1000000\nPlugin0=a.so\n",
         [](const auto& s) { return s.Plugins == TWideStrArr{u"a.so"}; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new ini and new settings for each row keep values of one case from hiding a failure in
        // the next.
        TRuvoIniFileW ini;
        LoadText(ini, c.text);
        TRuvoSettings s;
        EXPECT_NO_THROW(s.Load(ini));
        EXPECT_TRUE(c.check(s));
    }
}

TEST(Settings, SaveAndLoadRoundTrip)
{
    TRuvoSettings s;
    s.System.LangFile = u"Русский.lng";
    s.System.Volume = 7;
    s.System.Left = 10;
    s.System.Tray_Y = -3;
    s.System.Repeat = true;
    // The zero byte in the middle would cut the value short if it were treated as a C string; the
    // text expected below is 3200FF.
    s.System.EQS = {0x32, 0x00, 0xFF};
    s.System.LastDir = u"/media/музыка/";
    s.Skins.MenuNRM = 255;
    s.Events.AutoPlay = 2;
    s.FmtStrings.FmtPlsItem = u"%N";
    s.PlsSettings.FmtIndex = 3;
    s.PLSettings.UseBtnHideEffect = false;
    s.Streaming.Proxy = u"127.0.0.1:3128";
    s.Search.Genre = false;
    s.Visuals = {u"spectrum.so"};
    s.Plugins = {u"a.so", u"b.so"};
    // The second item keeps -1, the cursor that Load also gives for an unreadable one.
    s.Playlists.Items = {{u"Default.plc", 4}, {u"Rock.plc", -1}};
    s.Playlists.Current = u"Rock.plc";
    s.Playlists.LastPls = u"Default.plc";

    TRuvoIniFileW ini;
    // Entries of an earlier run that the new lists do not replace.
    LoadText(ini, "[plugins]\nCount=3\nPlugin2=gone.so\n[playlists]\npls5=old.plc\n");
    s.RegVersionChanged = true;
    s.System.RegVersion = kRegVersion;
    // The ini already holds Plugin2 and pls5. The new lists have two entries each, numbered 0 and
    // 1, so Save has to delete the higher numbers or old names would linger in the file.
    s.Save(ini);
    EXPECT_EQ(ini.ReadString(u"System", u"FirstStart", u""), u"0");
    EXPECT_EQ(ini.ReadString(u"System", u"repeat", u""), u"1");
    EXPECT_EQ(ini.ReadString(u"System", u"EQS", u""), u"3200FF");
    EXPECT_FALSE(ini.ValueExists(u"plugins", u"Plugin2"));
    EXPECT_FALSE(ini.ValueExists(u"playlists", u"pls5"));
    // Top was never set, so no key is written; a written 0 would come back as a real position.
    EXPECT_FALSE(ini.ValueExists(u"System", u"Top"));

    TRuvoMemoryStream bytes;
    ini.SaveToStream(bytes, false);
    // Writing leaves the position at the end of the text, so it is moved back before reading.
    bytes.SetPosition(0);
    TRuvoIniFileW again;
    again.LoadFromStream(bytes);
    TRuvoSettings back;
    back.Load(again);
    EXPECT_FALSE(back.RegVersionChanged);
    // Load found the current version and left the flag false, while s has it true. Setting it here
    // lets the comparison speak for the stored values alone.
    back.RegVersionChanged = true;
    EXPECT_TRUE(back == s);
}

// Only equality with kRegVersion matters: 1 and -5 are replaced just like 1700 or 1779, and the
// flag reports the change.
TEST(Settings, AnyOtherRegistrationVersionIsBroughtUpToDate)
{
    for (const char* stored : {"1700", "1", "1779", "-5"}) {
        TRuvoIniFileW ini;
        LoadText(ini, std::string("[System]\nRegVersion=") + stored + "\n");
        TRuvoSettings s;
        s.Load(ini);
        EXPECT_EQ(s.System.RegVersion, kRegVersion) << stored;
        EXPECT_TRUE(s.RegVersionChanged) << stored;
    }
}

// The value under [Skins] is used while [PLSettings] has none. Once the latter holds the key it
// decides, so 1 wins there over the earlier 0.
TEST(Settings, ButtonHideEffectStoredUnderSkinsIsKept)
{
    TRuvoIniFileW ini;
    LoadText(ini, "[Skins]\nUseBtnHideEffect=0\n");
    TRuvoSettings s;
    s.Load(ini);
    EXPECT_FALSE(s.PLSettings.UseBtnHideEffect);
    // Where it is read wins once it is written there.
    LoadText(ini, "[PLSettings]\nUseBtnHideEffect=1\n");
    s.Load(ini);
    EXPECT_TRUE(s.PLSettings.UseBtnHideEffect);
}

// A known page is taken by name. An unknown tag page falls back to WINDOWS-1252, the same default
// an empty configuration gives.
TEST(Settings, CodePagesAreApplied)
{
    const struct {
        const char16_t* tag;
        const char16_t* system;
        const char* wantTag;
        const char* wantSystem;
    } cases[] = {
        {u"CP1251", u"ISO-8859-2", "CP1251", "ISO-8859-2"},
        {u"NO-SUCH-PAGE", u"", "WINDOWS-1252", "UTF-8"},
    };
    for (const auto& c : cases) {
        TRuvoSettings s;
        s.System.TagCodePage = c.tag;
        s.System.CodePage = c.system;
        ApplyCodePages(s);
        EXPECT_EQ(TagCodePage(), c.wantTag);
        EXPECT_EQ(SystemCodePage(), c.wantSystem);
    }
    // The code pages belong to the process, not to the settings object, so the defaults are
    // applied again for the tests that follow.
    ApplyCodePages(TRuvoSettings());
    EXPECT_EQ(SystemCodePage(), "UTF-8");
}

}  // namespace
}  // namespace ruvo
