// `ruvo skin render` of a package whose bitmap has one colour per rectangle:
// the picture must show each control's rectangle where "SKIN_OBJS" puts it,
// in the state it is in, and be transparent exactly where the mask says.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "SkinTestSupport.h"
#include "ruvo/skins/Theme.h"
#include "ruvo/testsupport.h"

namespace ruvo::skins {
namespace {

using test::Bmp;
using test::Bytes;
using test::WritePackage;

// The source is x, y, width and height in bitmap pixels. The key is written to "[SKIN_RECTS]" and
// is also what Expect() searches for.
struct Piece {
    const char* key;
    QRect source;
    QRgb color;
};
// The bitmap: 200 x 100, each piece a colour of its own.
const Piece kPieces[] = {
    {"MainForm", {0, 0, 100, 40}, qRgb(40, 60, 80)},
    {"PlayBtn_NRM", {100, 0, 20, 10}, qRgb(200, 30, 30)},
    {"PlayBtn_SEL", {120, 0, 20, 10}, qRgb(30, 200, 30)},
    {"PlayBtn_DWN", {140, 0, 20, 10}, qRgb(30, 30, 200)},
    {"RepeatSw_UCH", {100, 10, 10, 10}, qRgb(200, 200, 30)},
    {"RepeatSw_CHK", {110, 10, 10, 10}, qRgb(30, 200, 200)},
    {"ShuffleSw_UCH", {120, 10, 10, 10}, qRgb(200, 30, 200 - 1)},
    {"ShuffleSw_CHK", {130, 10, 10, 10}, qRgb(120, 80, 20)},
    {"VolumeSlider_BK", {100, 20, 60, 6}, qRgb(20, 120, 80)},
    {"VolumeSlider_BKS", {100, 26, 60, 6}, qRgb(220, 140, 60)},
    {"VolumeSlider_THM", {160, 20, 6, 6}, qRgb(250, 250, 250)},
    {"LEFTTOPBAR", {170, 0, 2, 10}, qRgb(90, 10, 160)},
    {"LEFTCENTER", {172, 0, 2, 10}, qRgb(160, 90, 10)},
    {"LEFTBOTBAR", {174, 0, 2, 10}, qRgb(10, 160, 90)},
    {"RIGHTTOPBAR", {176, 0, 2, 10}, qRgb(70, 170, 20)},
    {"RIGHTCENTER", {178, 0, 2, 10}, qRgb(170, 20, 70)},
    {"RIGHTBOTBAR", {180, 0, 2, 10}, qRgb(20, 70, 170)},
};

// The ini wants right and bottom edges that lie outside the rectangle, while QRect::right() and
// bottom() are the last pixels inside, hence the + 1. PlayBtn_NRM at 100,0 with size 20 x 10
// becomes "100,0,120,10".
std::string Rect(const QRect& r)
{
    return std::to_string(r.left()) + "," + std::to_string(r.top()) + "," + std::to_string(r.right() + 1) +
           "," + std::to_string(r.bottom() + 1);
}

std::vector<uint8_t> OraclePackage(bool mask2x = false)
{
    QImage bmp(200, 100, QImage::Format_RGB32);
    // The gaps between the pieces stay magenta, a colour no piece has, so a source rectangle that
    // is off by a pixel cannot pass unnoticed.
    bmp.fill(qRgb(255, 0, 255));
    QPainter p(&bmp);
    for (const Piece& piece : kPieces) p.fillRect(piece.source, QColor::fromRgb(piece.color));
    p.end();
    // The mask: 104 wide, 3 x 3 magenta corners.
    QImage mask(104, 12, QImage::Format_RGB32);
    mask.fill(Qt::black);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            for (QPoint c : {QPoint(x, y), QPoint(103 - x, y), QPoint(x, 11 - y), QPoint(103 - x, 11 - y)})
                mask.setPixel(c, qRgb(255, 0, 255));
    // Theme 100 is declared so that `--theme 100` names a theme this skin has.
    std::string ini = "[SKIN_THEMES]\nCount=1\nTheme1=100\n[SKIN_RECTS]\n";
    for (const Piece& piece : kPieces) ini += std::string(piece.key) + "=" + Rect(piece.source) + "\n";
    // Object rectangles use panel coordinates; BARSIZE=2 adds a bar on each side, giving a window
    // 100 + 2 + 2 = 104 wide, the width of the mask. The mask's three bands of 4 rows have to
    // cover a window 40 high, so the centre band must fill the 32 rows between the other two.
    ini +=
        "[SKIN_OBJS]\nPlayBtn=10,10,30,20\nRepeatSw=40,10,50,20\nShuffleSw=55,10,65,20\nVolumeSlider=20,30,"
        "80,36\n"
        "[SKIN_WIDTHS]\nBARSIZE=2\nMainHOff=0\n"
        "[SKIN_MASK]\nTopRect=0,0,104,4\nCenterRect=0,4,104,8\nBottomRect=0,8,104,12\nLeft=3\nTop=3\nRight="
        "3\n"
        "Bottom=3\n";
    std::vector<test::PackEntry> entries = {
        {"main.ini", Bytes(ini)}, {"main.bmp", Bmp(bmp)}, {"mask.bmp", Bmp(mask)}};
    if (mask2x) {
        // Corners of 5 x 5 device pixels where the 1x mask gives 6 x 6.
        QImage fine = mask.scaled(mask.size() * 2);
        // Only the innermost pixel of each 6 x 6 corner turns black. Those four pixels are what
        // tells this mask from the doubled 1x one.
        for (QPoint c : {QPoint(5, 5), QPoint(202, 5), QPoint(5, 18), QPoint(202, 18)})
            fine.setPixel(c, qRgb(0, 0, 0));
        entries.push_back({"mask@2x.bmp", Bmp(fine)});
    }
    return WritePackage(0, entries);
}

// Runs the built program on a package in a temporary folder and reads back the PNG. A picture that
// cannot be read comes back as a null image, which the callers catch by asserting the size first.
QImage RenderMain(const std::string& extra, bool mask2x = false)
{
    const ruvo::test::TempDir dir;
    ruvo::test::WriteBytes(dir / "oracle.rskn", OraclePackage(mask2x));
    const std::string out = (dir / "main.png").string();
    const std::string cmd = ruvo::test::ShellQuote(std::string(RUVO_PROGRAM_DIR) + "/ruvo") +
                            " skin render " + ruvo::test::ShellQuote((dir / "oracle.rskn").string()) +
                            " --window main --no-playlist " + extra + " -o " + ruvo::test::ShellQuote(out) +
                            " 2>/dev/null";
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions that return
    // void.
    EXPECT_EQ(ruvo::test::Run(cmd), 0) << cmd;
    return QImage(QString::fromStdString(out)).convertToFormat(QImage::Format_ARGB32);
}

// The expected colour goes through the library's own HueShiftRgb(), so the render tests check that
// the theme is applied and where, not the shift formula itself.
QRgb Expect(const char* key, int theme)
{
    for (const Piece& piece : kPieces)
        if (std::string(piece.key) == key) {
            uint8_t r = qRed(piece.color), g = qGreen(piece.color), b = qBlue(piece.color);
            HueShiftRgb(theme, r, g, b);
            return qRgb(r, g, b);
        }
    // An unknown key gives 0, which ExpectArea() turns into opaque black. No piece is black, so a
    // mistyped key makes the test fail.
    return 0;
}

// Every pixel of the area (window coordinates, 1x) has the colour.
void ExpectArea(const QImage& img, int scale, const QRect& area, QRgb color, const char* what)
{
    // Wrong pixels are counted and reported once per area instead of one failure per pixel. At
    // scale 2, QRect(12, 10, 20, 10) covers x from 24 to 63 and y from 20 to 39.
    int wrong = 0;
    for (int y = area.top() * scale; y < (area.bottom() + 1) * scale; ++y)
        for (int x = area.left() * scale; x < (area.right() + 1) * scale; ++x)
            if (img.pixel(x, y) != (color | 0xFF000000u)) ++wrong;
    EXPECT_EQ(wrong, 0) << what << " at " << Rect(area);
}

TEST(SkinRender, DrawsEachControlFromItsRectangle)
{
    for (int theme : {0, 100}) {
        for (int scale : {1, 2}) {
            // Puts both loop values in one number: 1002 is theme 100 at scale 2.
            SCOPED_TRACE(theme * 10 + scale);
            const QImage img =
                RenderMain("--theme " + std::to_string(theme) + " --scale " + std::to_string(scale));
            // Bars of 2 on either side of the 100 x 40 main panel.
            ASSERT_EQ(img.size(), QSize(104, 40) * scale);
            // The 2 added to x is the left bar, which moves panel coordinates to the right in the
            // window.
            ExpectArea(img, scale, QRect(2 + 10, 10, 20, 10), Expect("PlayBtn_NRM", theme), "button");
            ExpectArea(img, scale, QRect(2 + 40, 10, 10, 10), Expect("RepeatSw_CHK", theme), "repeat, on");
            ExpectArea(img, scale, QRect(2 + 55, 10, 10, 10), Expect("ShuffleSw_UCH", theme), "shuffle, off");
            ExpectArea(img, scale, QRect(2 + 0, 22, 8, 6), Expect("MainForm", theme), "panel");
            // The bars are split 10 + 20 + 10 rows. The top check starts at row 3 and the bottom
            // one ends at row 36, because the mask cuts the corners away outside that range.
            ExpectArea(img, scale, QRect(0, 3, 2, 7), Expect("LEFTTOPBAR", theme), "left bar");
            ExpectArea(img, scale, QRect(102, 3, 2, 7), Expect("RIGHTTOPBAR", theme), "right bar");
            ExpectArea(img, scale, QRect(0, 10, 2, 20), Expect("LEFTCENTER", theme), "left bar centre");
            ExpectArea(img, scale, QRect(0, 30, 2, 7), Expect("LEFTBOTBAR", theme), "left bar bottom");
            // The volume at 72: filled up to the thumb, empty after it.
            ExpectArea(img, scale, QRect(2 + 20, 30, 10, 6), Expect("VolumeSlider_BKS", theme),
                       "slider filled");
            // Only the first 10 and the last 5 pixels of the slider are compared, so the exact
            // place of the thumb is left open.
            ExpectArea(img, scale, QRect(2 + 75, 30, 5, 6), Expect("VolumeSlider_BK", theme), "slider empty");
            // The shape: transparent exactly in the mask's corners.
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    // Dividing maps a device pixel to its 1x pixel: at scale 2, x = 202 gives 101
                    // and is in the corner, while 201 gives 100 and is not.
                    const int lx = x / scale, ly = y / scale;
                    const bool corner = (lx < 3 || lx > 100) && (ly < 3 || ly > 36);
                    ASSERT_EQ(qAlpha(img.pixel(x, y)), corner ? 0 : 255) << x << "," << y;
                }
        }
    }
}

// At 2x the skin's "mask@2x.bmp" gives the shape in device pixels.
TEST(SkinRender, TwiceSizeMask)
{
    // Pixel (5, 5) halves to (2, 2), which the 1x mask would make transparent, so finding it
    // opaque shows that the 2x mask was used. At the bottom right, (202, 18) of the 24-row mask
    // lands on row 80 - 6 = 74.
    const QImage img = RenderMain("--scale 2", true);
    ASSERT_EQ(img.size(), QSize(208, 80));
    EXPECT_EQ(qAlpha(img.pixel(4, 4)), 0);
    EXPECT_EQ(qAlpha(img.pixel(5, 5)), 255);
    EXPECT_EQ(qAlpha(img.pixel(6, 0)), 255);
    EXPECT_EQ(qAlpha(img.pixel(202, 74)), 255);
    EXPECT_EQ(qAlpha(img.pixel(203, 75)), 0);
}

TEST(SkinRender, CommandErrors)
{
    const std::string ruvo = ruvo::test::ShellQuote(std::string(RUVO_PROGRAM_DIR) + "/ruvo");
    const ruvo::test::TempDir dir;
    ruvo::test::WriteText(dir / "bad.rskn", "not a skin");
    const std::string bad = ruvo::test::ShellQuote((dir / "bad.rskn").string());
    // The commands report a bad package with exit code 1 and do not draw the built-in skin in its
    // place, unlike TRSKNFile, which falls back to it.
    EXPECT_EQ(ruvo::test::Run(ruvo + " skin render " + bad + " --window main -o /dev/null 2>/dev/null"), 1);
    // The package is bad here too, yet the code is 2: the unknown window name takes precedence
    // over the unreadable file.
    EXPECT_EQ(ruvo::test::Run(ruvo + " skin render " + bad + " --window side -o x.png 2>/dev/null"), 2);
    EXPECT_EQ(ruvo::test::Run(ruvo + " skin info --json " + bad + " >/dev/null 2>&1"), 1);
    std::string out;
    ruvo::test::WriteBytes(dir / "ok.rskn", OraclePackage());
    EXPECT_EQ(ruvo::test::Run(ruvo + " skin info --json " +
                                  ruvo::test::ShellQuote((dir / "ok.rskn").string()) + " 2>/dev/null",
                              &out),
              0);
    // OraclePackage() passes no name, so "Test skin" is the default that WritePackage() puts in
    // the header.
    EXPECT_NE(out.find("\"name\":\"Test skin\""), std::string::npos) << out;
    EXPECT_NE(out.find("{\"name\":\"main.bmp\",\"size\":"), std::string::npos) << out;
    EXPECT_NE(out.find("\"value\":100"), std::string::npos) << out;
    EXPECT_EQ(ruvo::test::Run(ruvo + " skin --help >/dev/null"), 0);
}

}  // namespace
}  // namespace ruvo::skins
