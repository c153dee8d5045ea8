// Equalizer records, the preset library in "lib.ini", the automatic preset by
// genre, and the stored state.
#include <gtest/gtest.h>

#include <filesystem>

#include "ruvo/audio/bass.h"
#include "ruvo/common/Config.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playback/EqPresets.h"
#include "ruvo/testsupport.h"

namespace ruvo::playback {
namespace {

// The bands run 0, 5, 10 up to 85: each value is different and below 100, so a shifted or swapped
// band shows and clamping never touches the curve.
TEqBands Ramp()
{
    TEqBands b;
    for (int i = 0; i < kEqBandCount; ++i) b[i] = static_cast<uint8_t>(i * 5);
    return b;
}

// An equalizer record is 18 band bytes, an on byte and a signed pre-amplifier code. The tail
// supplies the last two, so its length makes a record of 18, 19 or 20 bytes.
TRuvoBytes WithTail(std::initializer_list<uint8_t> tail)
{
    const TEqBands r = Ramp();
    TRuvoBytes b;
    b.reserve(r.size() + tail.size());
    b.insert(b.end(), r.begin(), r.end());
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
}

TEST(EqRecord, DecodeRules)
{
    // The pre-amplifier is (code + 100) / 2 with the code read as signed: 0x9C is -100 and gives
    // 0, 0xCE is -50 and gives 25. Code 127 would give 113 and is held at 100; code -128 gives
    // -14, and the expected value is its magnitude, 14.
    struct Row {
        const char* what;
        TRuvoBytes bytes;
        TRuvoEqRecord expected;
    } rows[] = {
        {"20 bytes", WithTail({1, 0x9C}), {Ramp(), true, 0}},
        {"code 0", WithTail({0, 0}), {Ramp(), false, 50}},
        {"code 100", WithTail({1, 100}), {Ramp(), true, 100}},
        {"code -50", WithTail({1, 0xCE}), {Ramp(), true, 25}},
        {"code 127", WithTail({1, 127}), {Ramp(), true, 100}},
        {"code -128", WithTail({1, 0x80}), {Ramp(), true, 14}},
        // A missing 20th byte reads as code 0.
        {"19 bytes", WithTail({1}), {Ramp(), true, 50}},
        // Shorter than 19 bytes: flat, off, 50.
        {"18 bytes", WithTail({}), {}},
        {"empty", {}, {}},
        {"bands past 100, code -1", TRuvoBytes(20, 0xFF), {FlatBands(), true, 49}},
    };
    // Index 9 is the last row, whose FlatBands() was only a placeholder: band bytes of 0xFF are
    // expected to come back as 100. A row inserted above it must move this index too.
    rows[9].expected.Bands.fill(100);
    for (const Row& r : rows) EXPECT_EQ(DecodeEqRecord(r.bytes), r.expected) << r.what;
    for (int p = 0; p <= 100; ++p) {
        const TRuvoEqRecord rec{Ramp(), p % 2 == 0, static_cast<uint8_t>(p)};
        const TRuvoBytes bytes = EncodeEqRecord(rec);
        ASSERT_EQ(bytes.size(), 20u);
        // The byte is unsigned, so the cast is needed to see negative codes: p = 0 is stored as
        // 0x9C, which is 156 without it.
        EXPECT_EQ(static_cast<int8_t>(bytes[19]), p * 2 - 100);
        EXPECT_EQ(DecodeEqRecord(bytes), rec) << p;
    }
}

class PresetTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
        ResetConfigState();
        // The old library goes before the seeding, because tests here save and delete presets and
        // the next one counts on the built-in list. A file that does not exist is no error for
        // remove.
        std::filesystem::remove(LibFile());  // from an earlier test
        ASSERT_TRUE(SeedLibConfig());
    }
    void TearDown() override
    {
        // GoogleTest destroys the fixture after TearDown, so fx, norm and eq are still alive here
        // and their destructors run after BASS_Free.
        ResetConfigState();
        BASS_Free();
    }
    // The name is appended without a separator, so the folder from GetPath has to end with one.
    static std::string LibFile() { return WideToUtf8(GetPath(0)) + "lib.ini"; }

    TRuvoEqualizer eq;
    TRuvo_AutoNormalize norm;
    // fx is built from eq and norm, so it must stay declared after them: members are constructed
    // in this order and destroyed in reverse.
    TRuvo_FX fx{eq, norm};
};

TEST_F(PresetTest, BuiltInLibrary)
{
    TRuvoIniFileW& lib = LibConfig();
    // This is the library's own order, not a sorted one. The positions expected in the
    // PresetDialog test rest on it: Club 2, dance 3, Party 7.
    const TWideStrArr expected = {
        u"Live",        u"Classic", u"Club", u"dance", u"Full Bass", u"Full Bass & Treble",
        u"Full Treble", u"Party",   u"Pop",  u"Rock",  u"Soft",      u"Soft Rock"};
    EXPECT_EQ(PresetNames(lib), expected);
    const TEqBands rock = {0x45, 0x41, 0x3D, 0x22, 0x1F, 0x1C, 0x27, 0x2C, 0x31,
                           0x36, 0x3C, 0x42, 0x49, 0x4A, 0x4B, 0x4D, 0x4D, 0x4D};
    EXPECT_EQ(ReadPreset(lib, u"Rock"), rock);
    EXPECT_EQ(ReadPreset(lib, u"rock"), rock);  // names ignore case, as every key
    EXPECT_EQ(ReadPreset(lib, u"None"), std::nullopt);
    // Six hex digits hold three bands of the 18. Such a preset is refused as a whole, not filled
    // up with default values.
    lib.WriteString(u"EQS", u"Short", u"323232");
    EXPECT_EQ(ReadPreset(lib, u"Short"), std::nullopt);
}

TEST_F(PresetTest, SaveLoadAndDeleteInTheFile)
{
    TRuvoEqControl control(fx, LibConfig());
    fx.SetBands(Ramp());
    // An equals sign in a name would end the key: it becomes a hyphen.
    ASSERT_TRUE(control.SavePreset(u"Pls at 10=20=30"));
    // Two hex digits per band, 36 in all, from 00 to 55 (85). Reading the file right after
    // SavePreset also shows that saving writes to disk at once.
    EXPECT_NE(test::ReadText(LibFile()).find("Pls at 10-20-30=00050A0F14191E23282D32373C41464B5055"),
              std::string::npos);
    {
        // A second object has to read the file itself, so the copy in memory cannot answer for it.
        TRuvoIniFileW reread(Utf8ToWide(LibFile()));
        EXPECT_EQ(ReadPreset(reread, u"Pls at 10-20-30"), Ramp());
        EXPECT_EQ(PresetNames(reread).back(), u"Pls at 10-20-30");
    }
    EXPECT_FALSE(control.SavePreset(u""));

    // Flattening the curve first makes sure that the Ramp seen after LoadPreset came from the
    // library.
    control.SetDefault();
    EXPECT_EQ(fx.Bands, FlatBands());
    EXPECT_TRUE(control.LoadPreset(u"Pls at 10-20-30"));
    EXPECT_EQ(fx.Bands, Ramp());
    EXPECT_EQ(control.PresetName, u"Pls at 10-20-30");

    ASSERT_TRUE(control.DeletePreset(u"Pls at 10-20-30"));
    EXPECT_EQ(test::ReadText(LibFile()).find("Pls at"), std::string::npos);
    // The first three bands of Rock are enough to show that deleting one key left the others in
    // the file.
    EXPECT_NE(test::ReadText(LibFile()).find("Rock=45413D"), std::string::npos);
    // Gone: the user curve instead, and no name.
    EXPECT_FALSE(control.LoadPreset(u"Pls at 10-20-30"));
    EXPECT_EQ(control.PresetName, u"");
    EXPECT_EQ(fx.Bands, FlatBands());
}

TEST_F(PresetTest, PresetDialog)
{
    TRuvoEqControl control(fx, LibConfig());
    ASSERT_TRUE(control.LoadPreset(u"Club"));
    const TEqBands club = fx.Bands;
    {
        TRuvoPresetDialog dialog(control);
        EXPECT_EQ(dialog.Names().size(), 12u);
        EXPECT_EQ(dialog.Selected(), 2);
        // Choosing loads at once and makes it the user curve.
        dialog.Choose(u"Party");
        EXPECT_EQ(fx.Bands, ReadPreset(LibConfig(), u"Party"));
        EXPECT_EQ(control.UserCurve, fx.Bands);
        EXPECT_EQ(dialog.Selected(), 7);
        // Close goes back to where the dialog started.
        dialog.Close();
        EXPECT_EQ(fx.Bands, club);
        EXPECT_EQ(control.PresetName, u"Club");
    }
    {
        TRuvoPresetDialog dialog(control);
        dialog.Choose(u"Soft");
        dialog.Apply();
        EXPECT_EQ(control.PresetName, u"Soft");
        control.LoadPreset(u"DANCE");  // names ignore case
        // Selected follows the control's current preset, not the last choice made in the dialog,
        // so a load from outside moves it.
        EXPECT_EQ(dialog.Selected(), 3);
        ASSERT_TRUE(dialog.Delete(u"Live"));
        EXPECT_EQ(dialog.Names().size(), 11u);
        EXPECT_EQ(dialog.Names().front(), u"Classic");
        EXPECT_EQ(test::ReadText(LibFile()).find("Live="), std::string::npos);
    }
}

TEST_F(PresetTest, BandsSetByHandBecomeTheUserCurve)
{
    TRuvoEqControl control(fx, LibConfig());
    ASSERT_TRUE(control.LoadPreset(u"Pop"));
    // SetBand counts from 1: band 3 is Bands[2], and the valid numbers are 1 to 18. One changed
    // band means the curve is no longer Pop, so the name is cleared.
    control.SetBand(3, 90);
    EXPECT_EQ(control.PresetName, u"");
    EXPECT_EQ(control.UserCurve, fx.Bands);
    EXPECT_EQ(fx.Bands[2], 90);
    EXPECT_EQ(fx.Bands[0], 0x2C);  // the rest of the preset stays
    control.SetBand(0, 10);        // no such band
    control.SetBand(19, 10);
    EXPECT_EQ(control.UserCurve, fx.Bands);
    const TEqBands mine = fx.Bands;
    // Loading by name must leave the user curve alone. If Rock replaced it, the missing preset
    // would fall back to Rock instead of the hand-made curve.
    control.LoadPreset(u"Rock");
    control.LoadPreset(u"missing");
    EXPECT_EQ(fx.Bands, mine);
}

TEST_F(PresetTest, AutomaticPresetByGenre)
{
    // A preset named like the genre is found directly; otherwise the genre's table entry chooses
    // one. PresetName is "Dance" here although the library spells it "dance".
    struct Row {
        const char16_t* genre;
        const char16_t* preset;  // empty: the user curve
    } rows[] = {
        {u"Rock", u"Rock"},                // a preset of exactly that name
        {u"Hard Rock", u"Rock"},           // 79
        {u"Dance", u"Dance"},              // 3, found as "dance"
        {u"classical", u"Classic"},        // 32, the genre ignoring case
        {u"Bass", u"Full Bass"},           // 41
        {u"Jazz", u""},                    // 8 chooses "?", which does not exist
        {u"Blues", u""},                   // 0, "?" as well
        {u"Polka", u"Classic"},            // 75
        {u"No such genre", u""},           // not in the table
        {u"Full Treble", u"Full Treble"},  // not a genre, but a preset
    };
    TRuvoEqControl control(fx, LibConfig());
    // Ramp matches no built-in preset, so a fallback to the user curve cannot be mistaken for a
    // loaded one.
    control.UserCurve = Ramp();
    fx.SetEqOn(true);
    for (const Row& r : rows) {
        control.ApplyGenre(r.genre, true);
        EXPECT_EQ(control.PresetName, r.preset) << WideToUtf8(r.genre);
        if (*r.preset) {
            EXPECT_EQ(fx.Bands, ReadPreset(LibConfig(), r.preset)) << WideToUtf8(r.genre);
        } else {
            EXPECT_EQ(fx.Bands, Ramp()) << WideToUtf8(r.genre);
        }
    }
    // Only with the automatic preset and the equalizer on.
    control.ApplyGenre(u"Rock", false);
    // The rows share one control, so the last row's preset is still set. Had either of these calls
    // acted, the name would be Rock.
    EXPECT_EQ(control.PresetName, u"Full Treble");
    fx.SetEqOn(false);
    control.ApplyGenre(u"Rock", true);
    EXPECT_EQ(control.PresetName, u"Full Treble");
}

TEST_F(PresetTest, StateIsSavedAndLoaded)
{
    TRuvoEqControl control(fx, LibConfig());
    TRuvoSystemSettings system;
    system.EQS = WithTail({1, 0x14});  // on, code 20: pre-amplifier 60
    system.UserEQ = WithTail({1, 0x9C});
    // No preset of this name is in the library: LoadState keeps the name as stored and takes the
    // bands from the record, without looking it up.
    system.EQSName = u"Mine";
    system.Echo = 30, system.Chorus = 5, system.Flanger = 100, system.Reverb = 12;
    control.LoadState(system);
    EXPECT_TRUE(fx.EqOn);
    EXPECT_EQ(fx.Preamp, 60);
    EXPECT_EQ(fx.Bands, Ramp());
    EXPECT_EQ(control.UserCurve, Ramp());
    EXPECT_EQ(control.PresetName, u"Mine");
    EXPECT_EQ(fx.EchoLevel, 30);
    EXPECT_EQ(fx.ChorusLevel, 5);
    EXPECT_EQ(fx.FlangerLevel, 100);
    EXPECT_EQ(fx.ReverbLevel, 12);

    TRuvoSystemSettings saved;
    control.SaveState(saved);
    EXPECT_EQ(saved.EQS, system.EQS);
    // The user record keeps its own code of -100 while the equalizer's pre-amplifier is 60, so its
    // tail does not follow fx.Preamp.
    EXPECT_EQ(saved.UserEQ, system.UserEQ);  // on byte 1, code -100
    EXPECT_EQ(saved.EQSName, u"Mine");
    EXPECT_EQ(saved.Echo, 30);
    EXPECT_EQ(saved.Flanger, 100);

    // Through the configuration file and back.
    TRuvoSettings all;
    all.System = saved;
    test::TempDir dir;
    {
        TRuvoIniFileW ini(Utf8ToWide((dir / "RUVO.INI").string()));
        all.Save(ini);
        ASSERT_TRUE(ini.UpdateFile());
    }
    // A new ini object and a new equalizer chain take part from here, so the values can only have
    // come through the file.
    TRuvoIniFileW ini(Utf8ToWide((dir / "RUVO.INI").string()));
    TRuvoSettings back;
    back.Load(ini);
    TRuvoEqualizer eq2;
    TRuvo_AutoNormalize norm2;
    TRuvo_FX fx2(eq2, norm2);
    TRuvoEqControl control2(fx2, LibConfig());
    control2.LoadState(back.System);
    EXPECT_EQ(fx2.Bands, Ramp());
    EXPECT_EQ(fx2.Preamp, 60);
    EXPECT_TRUE(fx2.EqOn);

    // A record of 19 bytes: pre-amplifier 50; shorter: flat, off, 50.
    system.EQS = WithTail({1});
    control.LoadState(system);
    EXPECT_EQ(fx.Preamp, 50);
    EXPECT_TRUE(fx.EqOn);
    // Ramp and the on state are still set from the load before, so this also shows that a short
    // record resets them instead of leaving them as they were.
    system.EQS = {1, 2, 3};
    control.LoadState(system);
    EXPECT_EQ(fx.Preamp, 50);
    EXPECT_FALSE(fx.EqOn);
    EXPECT_EQ(fx.Bands, FlatBands());
}

}  // namespace
}  // namespace ruvo::playback
