/*
 * Checks the hue shift behind skin themes, from single colours up to a whole skin description. The
 * first tests shift colours directly and measure the result with their own hue formula; the image
 * test runs the shift over a row of pixels. The last one reads integers and fonts from one
 * description opened twice, plain and themed, and compares them with what HueShiftColor gives for
 * the same number.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <QImage>

#include "ruvo/skins/SkinProject.h"
#include "ruvo/skins/Theme.h"

namespace ruvo::skins {
namespace {

// The hue of a colour on the 0..255 scale the shift works on.
int Hue255(uint8_t r, uint8_t g, uint8_t b)
{
    const double rf = r / 255.0, gf = g / 255.0, bf = b / 255.0;
    const double mx = std::max({rf, gf, bf}), mn = std::min({rf, gf, bf}), d = mx - mn;
    // The largest channel picks the branch, red winning ties, then green. Cyan takes the green
    // one: (1 - 0) / 1 + 2 = 3, and 3 / 6 = 0.5. A gray has d = 0 and no hue, so only coloured
    // values may be passed in.
    double h = mx == rf ? (gf - bf) / d : mx == gf ? (bf - rf) / d + 2 : (rf - gf) / d + 4;
    h /= 6;
    // Reds that lean towards blue come out negative: magenta gives -1/6, which wraps to 5/6.
    if (h < 0) h += 1;
    return static_cast<int>(std::lround(h * 255));
}

TEST(SkinTheme, HueShiftFollowsTheWheel)
{
    struct Case {
        uint8_t r, g, b;
        int theme, hue;
    };
    const Case cases[] = {
        {0, 255, 255, 200, 73},  // hue 0.5: round(127.5) = 128, + 200 - 255
        {0, 255, 255, -35, 93},  // 128 - 35
        {255, 0, 0, -35, 220},   // 0 - 35 + 255
        {255, 0, 0, 100, 100},   // red turns towards green and cyan
        {0, 0, 255, 200, 115},   // 170 + 200 - 255
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.theme);
        uint8_t r = c.r, g = c.g, b = c.b;
        HueShiftRgb(c.theme, r, g, b);
        // HueShiftRgb has overwritten r, g and b in place; the tolerance of 1 absorbs rounding to
        // whole bytes.
        EXPECT_NEAR(Hue255(r, g, b), c.hue, 1);
    }
    // Theme 0 and gray colours never change.
    for (int theme : {-255, -35, 0, 100, 200, 255})
        for (int v : {0, 1, 77, 128, 200, 255}) {
            uint8_t r = v, g = v, b = v;
            HueShiftRgb(theme, r, g, b);
            EXPECT_EQ(r, v);
            EXPECT_EQ(g, v);
            EXPECT_EQ(b, v);
        }
    EXPECT_EQ(HueShiftColor(0x123456, 0), 0x123456u);
}

// Saturation and lightness stay; values past one turn are clamped.
TEST(SkinTheme, KeepsSaturationAndClamps)
{
    const uint32_t c = 0x3050C0;  // a muted red-ish (BGR)
    const uint32_t shifted = HueShiftColor(c, 128);
    // The largest plus the smallest channel is twice the HSL lightness, here 192 + 48 = 240.
    auto sum = [](uint32_t x) {
        return std::max({x & 0xFF, (x >> 8) & 0xFF, (x >> 16) & 0xFF}) +
               std::min({x & 0xFF, (x >> 8) & 0xFF, (x >> 16) & 0xFF});
    };
    EXPECT_NEAR(static_cast<int>(sum(shifted)), static_cast<int>(sum(c)), 2);
    EXPECT_EQ(HueShiftColor(c, 1000), HueShiftColor(c, 255));
    EXPECT_EQ(HueShiftColor(c, -1000), HueShiftColor(c, -255));
    EXPECT_EQ(ClampTheme(300), 255);
}

TEST(SkinTheme, ImageKeepsMagenta)
{
    QImage img(4, 1, QImage::Format_RGB32);
    img.setPixel(0, 0, qRgb(255, 0, 255));
    img.setPixel(1, 0, qRgb(0, 255, 255));
    img.setPixel(2, 0, qRgb(90, 90, 90));
    img.setPixel(3, 0, qRgb(255, 0, 255));
    for (int theme : {-35, 20, 100, 200}) {
        // A deep copy, because the shift works in place and each theme has to start from the same
        // pixels.
        QImage t = img.copy();
        HueShiftImage(t, theme);
        EXPECT_EQ(t.pixel(0, 0) & 0xFFFFFF, 0xFF00FFu);
        EXPECT_EQ(t.pixel(3, 0) & 0xFFFFFF, 0xFF00FFu);
        EXPECT_EQ(t.pixel(2, 0) & 0xFFFFFF, 0x5A5A5Au);
        EXPECT_NE(t.pixel(1, 0), img.pixel(1, 0));
    }
}

// Integers of "SKIN_FONTS" are colours and come back shifted; others not.
TEST(SkinTheme, DescriptionShiftsFontColours)
{
    // 6839878 is 104 * 65536 + 94 * 256 + 70: the channels differ, so a shift shows. PLSBK has the
    // same number in both sections, which tells shifted reads from plain ones.
    const std::string ini =
        "[SKIN_FONTS]\nPLSBK=6839878\nINFOBAR=Tahoma,6839878,11,2\nBad=12x\n"
        "[SKIN_WIDTHS]\nPLSBK=6839878\n";
    const std::vector<uint8_t> bytes(ini.begin(), ini.end());
    TSkinProject plain(bytes, 0), themed(bytes, 100);
    EXPECT_EQ(plain.ReadInteger(u"SKIN_FONTS", u"PLSBK", 0), 6839878);
    EXPECT_EQ(themed.ReadInteger(u"skin_fonts", u"plsbk", 0),
              static_cast<int32_t>(HueShiftColor(6839878, 100)));
    EXPECT_NE(HueShiftColor(6839878, 100), 6839878u);
    EXPECT_EQ(themed.ReadInteger(u"SKIN_WIDTHS", u"PLSBK", 0), 6839878);
    // Defaults are the caller's and stay; a value that is no number is missing.
    EXPECT_EQ(themed.ReadInteger(u"SKIN_FONTS", u"None", 0xFFFF), 0xFFFF);
    EXPECT_EQ(themed.ReadInteger(u"SKIN_FONTS", u"Bad", 7), 7);

    const auto font = themed.ReadFont(u"SKIN_FONTS", u"INFOBAR");
    // Stops the test when the font is missing, since the lines below dereference it.
    ASSERT_TRUE(font);
    EXPECT_EQ(font->Name, "Tahoma");
    EXPECT_EQ(font->Height, 11);
    EXPECT_EQ(font->Style, 2);
    EXPECT_EQ(font->Color, HueShiftColor(6839878, 100));
    EXPECT_EQ(plain.ReadFont(u"SKIN_FONTS", u"INFOBAR")->Color, 6839878u);

    // Spaces around names and values are not part of them.
    const std::string spaced = "[ SKIN_OBJS ]\r\n  PlayBtn =  1, 2, 11, 12 \r\nStop\t=\t3,3,4,4\r\n";
    TSkinProject hand(std::vector<uint8_t>(spaced.begin(), spaced.end()), 0);
    // Right and bottom are exclusive: 1,2,11,12 is 11 - 1 = 10 wide and 12 - 2 = 10 high.
    EXPECT_EQ(hand.Obj("PlayBtn"), QRect(1, 2, 10, 10));
    EXPECT_EQ(hand.Obj("Stop"), QRect(3, 3, 1, 1));
}

}  // namespace
}  // namespace ruvo::skins
