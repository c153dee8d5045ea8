// The equalizer window's hint texts, the curve display's mouse mapping and
// drawing, and the name the save dialog proposes.
#include <gtest/gtest.h>

#include "ruvo/audio/bass.h"
#include "ruvo/common/IniFile.h"
#include "ruvo/playback/EqHints.h"
#include "ruvo/playback/EqPresets.h"

namespace ruvo::playback {
namespace {

// Runs tables of rows through the text and mouse-mapping functions, then follows one mouse
// position through DrawAt into the curve. Positions run from 0 to 100 with 50 as the neutral
// middle. Hints and mouse mapping count bands from 1 but fx.Bands counts from 0, so band 10 is
// Bands[9].
TEST(EqHints, Texts)
{
    struct Row {
        int band, position;
        const char16_t* text;
    } rows[] = {
        {10, 60, u"2.4 KHz [3db]"}, {1, 50, u"20 Hz [0db]"},      {8, 100, u"990 Hz [15db]"},
        {9, 0, u"1.2 KHz [-15db]"}, {18, 41, u"16.0 KHz [-2db]"}, {15, 80, u"10.0 KHz [9db]"},
        {5, 57, u"300 Hz [2db]"},
    };
    // A step from the middle is worth 0.3 db, cut toward zero: 41 gives -2.7 and shows -2db.
    for (const Row& r : rows) EXPECT_EQ(BandHint(r.band, r.position), r.text) << r.band << " " << r.position;
    EXPECT_EQ(BandHint(0, 50), u"");
    EXPECT_EQ(PreampHint(60), u"PreAMP [20%]");
    EXPECT_EQ(PreampHint(0), u"PreAMP [-100%]");
    EXPECT_EQ(EffectHint(u"Echo", 50), u"Echo [50%]");
    EXPECT_EQ(EffectHint(u"Reverb", 10), u"Reverb [10%]");
    EXPECT_EQ(EffectHint(u"Reverb", 9), u"Reverb [OFF]");
    EXPECT_EQ(ProposedPresetName(7, 5, 9), u"Pls at 07-05-09");
}

TEST(EqHints, CurveDisplayMapping)
{
    struct Row {
        int x, width, band;
    } bands[] = {{0, 180, 1},    {9, 180, 1},    {10, 180, 2},  {179, 180, 18},
                 {180, 180, 18}, {500, 180, 18}, {-20, 180, 0}, {5, 0, 0}};
    // At width 180 a band covers 10 pixels: x 9 is band 1, x 10 is band 2. Beyond the right edge
    // the last band holds, while a negative x gives 0, no band.
    for (const Row& r : bands) EXPECT_EQ(CurveBandAt(r.x, r.width), r.band) << r.x;
    struct Value {
        int y, height, value;
    } values[] = {{0, 100, 100}, {-5, 100, 100}, {25, 100, 75}, {100, 100, 0}, {150, 100, 0}, {1, 3, 66}};
    // The top is 100 and the fraction is dropped: row 1 of 3 gives 66.
    for (const Value& v : values) EXPECT_EQ(CurveValueAt(v.y, v.height), v.value) << v.y;
}

TEST(EqHints, DrawingOnTheCurveIsAChangeByHand)
{
    TRuvoIniFileW lib;
    TRuvoEqualizer eq;
    TRuvo_AutoNormalize norm;
    TRuvo_FX fx(eq, norm);
    TRuvoEqControl control(fx, lib);
    control.PresetName = u"Rock";
    control.DrawAt(95, 25, 180, 100);  // band 10 at 75
    EXPECT_EQ(fx.Bands[9], 75);
    EXPECT_EQ(control.UserCurve, fx.Bands);
    EXPECT_EQ(control.PresetName, u"");
    control.PresetName = u"kept";
    control.DrawAt(95, 25, 180, 100);  // the same value: no change
    EXPECT_EQ(control.PresetName, u"kept");
    control.DrawAt(-50, 0, 180, 100);  // left of the display
    EXPECT_EQ(control.PresetName, u"kept");
}

}  // namespace
}  // namespace ruvo::playback
