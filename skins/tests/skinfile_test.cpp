/*
 * Checks how a whole skin behaves once its package is read: completeness of the built-in skin,
 * fallback to it, themes, tray parts, fonts and skin folders. Most tests build a small package in
 * memory, load it through Load() into a TRSKNFile and compare bitmaps, rectangles or theme values
 * with what went in or with the built-in skin. Loading succeeds even for bad input, so tests tell
 * the outcomes apart by IsDefault() and Notice(). Fonts, the program folder and the test home's
 * data folder are shared by the tests in a process, so a test that changes the folders has to
 * restore them.
 */
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QMenu>

#include "SkinTestSupport.h"
#include "ruvo/common/Config.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/skins/Package.h"
#include "ruvo/skins/SkinProject.h"
#include "ruvo/skins/Theme.h"
#include "ruvo/skins/Vocabulary.h"
#include "ruvo/skinwidgets/ThemeMenu.h"
#include "ruvo/testsupport.h"

namespace ruvo::skins {
namespace {

using test::Bmp;
using test::Bytes;
using test::WritePackage;

// True only means that some skin is in place, since a refused package is replaced by the built-in
// one and still returns true.
bool Load(TRSKNFile& skin, const std::vector<uint8_t>& bytes)
{
    TRuvoMemoryStream stream(bytes);
    return skin.LoadFromStream(stream);
}

QImage Solid(int w, int h, QRgb color)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(color);
    return img;
}

// The built-in skin has every entry the windows use, nine themes and a font.
TEST(SkinFile, DefaultSkinIsComplete)
{
    // Qt's font database and widgets need an application object, so this comes before a skin is
    // loaded.
    test::App();
    TRSKNFile skin;
    ASSERT_TRUE(skin.LoadDefault());
    EXPECT_TRUE(skin.IsDefault());
    // Aliases are not followed (false), so each name has to be stored as an entry of its own.
    for (const char* entry :
         {"main.ini", "main.bmp", "mask.bmp", "parent.ini", "equa.ini", "equa.bmp", "tray.bmp", "tray.ini",
          "tray_parent.ini", "info.txt", "links.system", "imglist.bmp", "main@2x.bmp", "mask@2x.bmp",
          "equa@2x.bmp", "tray@2x.bmp", "imglist@2x.bmp", "DejaVuSansCondensed.ttf", "DejaVu-LICENSE.txt"})
        EXPECT_NE(skin.FindEntry(entry, false), nullptr) << entry;
    // Ten, because index 0 is the default theme with value 0, ahead of the nine that the skin
    // declares.
    ASSERT_EQ(skin.ThemeCount(), 10);
    EXPECT_EQ(skin.ThemeValue(0), 0);
    EXPECT_EQ(skin.ThemeName(0), u"Default");
    int low = 0, high = 0;
    for (int i = 1; i < 10; ++i) {
        low = std::min(low, skin.ThemeValue(i));
        high = std::max(high, skin.ThemeValue(i));
    }
    EXPECT_EQ(low, -35);
    EXPECT_EQ(high, 200);
    EXPECT_FALSE(skin.Main.isNull());
    EXPECT_FALSE(skin.Equa.isNull());
    EXPECT_TRUE(skin.MaskOneBit);
    // The fallback passed is 1 while 0 is expected, so a missing key fails the check as well as a
    // wrong value.
    EXPECT_EQ(skin.Project()->ReadInteger(vocab::kWidths, u"HidePLSScroll", 1), 0);
    EXPECT_FALSE(skin.FontFamilies().isEmpty());
    EXPECT_FALSE(skin.InfoText().empty());
    // The 2x bitmap is used at a ratio of 2 and is twice the size.
    const TSkinBitmap one = skin.Bitmap("main.bmp", 1), two = skin.Bitmap("main.bmp", 2);
    EXPECT_EQ(two.Scale, 2);
    EXPECT_EQ(two.Image.size(), one.Image.size() * 2);
    EXPECT_EQ(two.LogicalSize(), one.Image.size());
    // A ratio of 1.5 still gets the 1x bitmap, although a 2x one exists.
    EXPECT_EQ(skin.Bitmap("main.bmp", 1.5).Scale, 1);
    // The built-in resources.
    EXPECT_FALSE(BuiltinSkinResource("TCC").isEmpty());
    EXPECT_FALSE(QImage::fromData(BuiltinSkinResource("LST")).isNull());
}

// A package that is no package, or breaks half-way, gives the built-in skin
// and a notice; a good one loads as it is.
TEST(SkinFile, FallsBackToTheDefaultSkin)
{
    test::App();
    std::vector<uint8_t> method1 = WritePackage(2, {{"main.ini", Bytes("[SKIN_OBJS]\n")}});
    method1[4] = 1;
    const std::vector<uint8_t> good =
        WritePackage(0, {{"main.ini", Bytes("[SKIN_THEMES]\nCount=1\nTheme1=40\n")},
                         {"main.bmp", Bmp(Solid(8, 8, qRgb(10, 200, 30)))}});
    // The package itself is well formed and only the bitmap cannot be decoded; that is enough to
    // replace the whole skin.
    const std::vector<uint8_t> brokenBmp =
        WritePackage(0, {{"main.ini", Bytes("[SKIN_OBJS]\n")}, {"main.bmp", Bytes("BM not really")}});
    // Ten bytes off the end cut into "main.bmp", the last entry, so the complete "main.ini" before
    // it must not be kept either.
    const std::vector<uint8_t> cut(good.begin(), good.end() - 10);
    // A bitmap header that claims 100000 x 100000 pixels is refused unread.
    std::vector<uint8_t> hugeBmp = Bmp(Solid(8, 8, qRgb(1, 2, 3)));
    // Width and height sit at offsets 18 and 22 of a BMP, low byte first: A0 86 01 00 is 0x186A0 =
    // 100000. At four bytes a pixel such an image would need 40 GB.
    for (size_t at : {size_t(18), size_t(22)}) {
        hugeBmp[at] = 0xA0, hugeBmp[at + 1] = 0x86, hugeBmp[at + 2] = 0x01, hugeBmp[at + 3] = 0;
    }
    const std::vector<uint8_t> huge =
        WritePackage(0, {{"main.ini", Bytes("[SKIN_OBJS]\n")}, {"main.bmp", hugeBmp}});
    struct Case {
        const char* what;
        // A reference, so the vectors above have to outlive the loop.
        const std::vector<uint8_t>& bytes;
        bool isDefault;
    };
    for (const Case& c :
         {Case{"method 1", method1, true}, Case{"cut", cut, true}, Case{"broken bitmap", brokenBmp, true},
          Case{"huge bitmap", huge, true}, Case{"good", good, false}}) {
        SCOPED_TRACE(c.what);
        TRSKNFile skin;
        EXPECT_TRUE(Load(skin, c.bytes));
        EXPECT_EQ(skin.IsDefault(), c.isDefault);
        EXPECT_EQ(skin.Notice().empty(), !c.isDefault);
        EXPECT_FALSE(skin.Main.isNull());
        EXPECT_NE(skin.FindEntry("main.ini", true), nullptr);
    }
    TRSKNFile missing;
    // A file that does not exist is handled like a broken one: the call returns true with the
    // built-in skin loaded.
    EXPECT_TRUE(missing.LoadFromFile(u"/nonexistent/skin.rskn"));
    EXPECT_TRUE(missing.IsDefault());
}

// The theme value is kept, reset to 0 when the skin does not declare it, and
// shifts the bitmaps but never their magenta.
TEST(SkinFile, ThemesAndTheirMenu)
{
    test::App();
    // Cyan is used because a hue shift visibly changes it; a grey has no hue and would look the
    // same under every theme.
    QImage img = Solid(4, 4, qRgb(0, 255, 255));
    img.setPixel(0, 0, qRgb(255, 0, 255));
    const std::vector<uint8_t> pkg =
        WritePackage(2, {{"main.ini", Bytes("[SKIN_THEMES]\nCount=2\nName1=Warm\nTheme1=200\nTheme2=-40\n")},
                         {"main.bmp", Bmp(img)}});
    TRSKNFile skin;
    // The theme is set before loading, as a remembered choice would be. It survives because the
    // package declares 200; the value 77 further down is not declared and drops to 0.
    skin.SetTheme(200);
    ASSERT_TRUE(Load(skin, pkg));
    EXPECT_EQ(skin.Theme(), 200);
    EXPECT_EQ(skin.ThemeName(1), u"Warm");
    EXPECT_EQ(skin.ThemeName(2), u"Noname");
    EXPECT_TRUE(skin.HasTheme(-40));
    const QRgb shifted = skin.Main.pixel(1, 1);
    uint8_t r = 0, g = 255, b = 255;
    HueShiftRgb(200, r, g, b);
    // Alpha is masked off, so only the colour is compared.
    EXPECT_EQ(shifted & 0xFFFFFF, qRgb(r, g, b) & 0xFFFFFF);
    EXPECT_EQ(qAlpha(skin.Main.pixel(0, 0)), 0);  // magenta: transparent, never shifted

    QMenu menu;
    int chosen = 0;
    BuildThemeMenu(skin, &menu, QStringLiteral("/skins/x.rskn"), [&](int v) { chosen = v; });
    // Three actions: the default theme and the two declared ones, in index order. The current
    // theme, 200, is the checked one; each action's data is the theme value, not its index, and
    // that value is what the callback receives.
    ASSERT_EQ(menu.actions().size(), 3);
    EXPECT_TRUE(menu.actions()[1]->isChecked());
    EXPECT_EQ(menu.actions()[2]->data().toInt(), -40);
    EXPECT_EQ(menu.actions()[2]->statusTip(), "/skins/x.rskn");
    menu.actions()[2]->trigger();
    EXPECT_EQ(chosen, -40);

    TRSKNFile other;
    other.SetTheme(77);
    ASSERT_TRUE(Load(other, pkg));
    EXPECT_EQ(other.Theme(), 0);
    // With theme 0 the cyan pixel comes out exactly as it went in.
    EXPECT_EQ(other.Main.pixel(1, 1) & 0xFFFFFF, 0x00FFFFu);
}

// Tray rules: no "tray.bmp" takes bitmap and description from the built-in
// skin; "tray.bmp" without "tray.ini" takes the built-in tray description.
TEST(SkinFile, TrayFallbacks)
{
    test::App();
    TRSKNFile none;
    // This package has no tray entries at all, and TrayParent() is true only in this case, not
    // when the skin brings its own "tray.bmp".
    ASSERT_TRUE(Load(none, WritePackage(2, {{"main.ini", Bytes("[SKIN_OBJS]\n")}})));
    EXPECT_FALSE(none.Tray()->Obj("trayctrl").isEmpty());
    EXPECT_FALSE(none.TrayBitmap().IsNull());
    EXPECT_TRUE(none.TrayParent());

    TRSKNFile bitmapOnly;
    ASSERT_TRUE(Load(bitmapOnly, WritePackage(2, {{"tray.bmp", Bmp(Solid(30, 20, qRgb(1, 2, 3)))}})));
    EXPECT_EQ(bitmapOnly.TrayBitmap().Image.size(), QSize(30, 20));
    const QByteArray tcc = BuiltinSkinResource("TCC");
    // The built-in tray description is parsed here separately, to compare its rectangles with
    // those the skin ended up using.
    TSkinProject builtin(std::vector<uint8_t>(tcc.begin(), tcc.end()), 0);
    EXPECT_EQ(bitmapOnly.Tray()->Obj("trayplay"), builtin.Obj("trayplay"));
    EXPECT_FALSE(bitmapOnly.TrayParent());

    TRSKNFile own;
    ASSERT_TRUE(Load(own, WritePackage(2, {{"tray.bmp", Bmp(Solid(30, 20, qRgb(1, 2, 3)))},
                                           {"tray.ini", Bytes("[SKIN_OBJS]\ntrayplay=1,2,3,4\n")}})));
    // The ini gives left, top, right and bottom, so 1,2,3,4 is a rectangle at 1,2 of size 3 - 1 by
    // 4 - 2.
    EXPECT_EQ(own.Tray()->Obj("trayplay"), QRect(1, 2, 2, 2));

    // Without "imglist.bmp" the built-in strip, its magenta transparent.
    const TSkinBitmap list = none.ImageList();
    ASSERT_FALSE(list.IsNull());
    EXPECT_EQ(list.Image.height(), 16);
    EXPECT_EQ(qAlpha(list.Image.pixel(0, 0)), 0);
    EXPECT_EQ(own.ImageList().Image.size(), list.Image.size());
    TRSKNFile withList;
    ASSERT_TRUE(Load(withList, WritePackage(2, {{"imglist.bmp", Bmp(Solid(32, 16, qRgb(9, 9, 9)))}})));
    EXPECT_EQ(withList.ImageList().Image.size(), QSize(32, 16));
}

// Fonts are added from memory, the same data once however often a skin loads.
TEST(SkinFile, FontsAddedOnce)
{
    test::App();
    TRSKNFile a, b;
    ASSERT_TRUE(a.LoadDefault());
    // Counted after the first load, so the built-in font is already in the number that the second
    // load must not raise.
    const int families = static_cast<int>(QFontDatabase::families().size());
    ASSERT_TRUE(b.LoadDefault());
    EXPECT_EQ(QFontDatabase::families().size(), families);
    EXPECT_EQ(a.FontFamilies(), b.FontFamilies());
    // Nothing is written into the user's folders.
    EXPECT_TRUE(std::filesystem::is_empty(ruvo::test::TestHome() / "data"));
}

TEST(SkinFile, SkinFolders)
{
    const ruvo::test::TempDir program;
    std::filesystem::create_directories(program.path() / "Skins");
    // The content "x" is no package: copying and listing go by file name and do not open the skin.
    ruvo::test::WriteText(program.path() / "Skins" / "b.rskn", "x");
    ruvo::test::WriteText(program.path() / "Skins" / "A.RSKN", "x");
    ruvo::test::WriteText(program.path() / "Skins" / "notes.txt", "x");
    SetProgramFolder(Utf8ToWide(program.path().string()));
    WideString copied;
    ASSERT_TRUE(CopySkinToUser(Utf8ToWide((program.path() / "Skins" / "b.rskn").string()), &copied));
    EXPECT_EQ(copied, UserSkinFolder() + u"b.rskn");
    const std::vector<WideString> skins = ListSkins();
    // The three are both program skins and the user's copy; "notes.txt" is left out, while the
    // upper-case extension of "A.RSKN" counts. Program skins come before the user's.
    ASSERT_EQ(skins.size(), 3u);
    EXPECT_EQ(skins[0], ProgramSkinFolder() + u"A.RSKN");
    EXPECT_EQ(skins[2], copied);
    // Undoes what outlasts the test. FontsAddedOnce expects the data folder to be empty, and the
    // program folder is a process-wide setting that would go on naming the temporary folder.
    std::filesystem::remove_all(ruvo::test::TestHome() / "data" / "ruvo");
    SetProgramFolder({});
}

}  // namespace
}  // namespace ruvo::skins
