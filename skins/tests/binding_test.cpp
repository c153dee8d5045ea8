/*
 * Checks how descriptions written as text become looks and layouts for controls, the main window,
 * the playlist, the window mask, the equalizer and the tray. Desc turns inline text into a
 * project, most tests put it into a context with a bitmap size, and the bound result is compared
 * with expected numbers. The tests share no skin state and read no package. Only the font test
 * starts the application object, which QFontMetrics needs.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>

#include "SkinTestSupport.h"
#include "ruvo/skins/Binding.h"
#include "ruvo/skins/Theme.h"

namespace ruvo::skins {
namespace {

// Uses the byte constructor, so the text is parsed and trimmed as an entry of a real skin is.
// Theme 0 leaves colours as stored.
TSkinProject Desc(const std::string& text, int theme = 0)
{
    return TSkinProject(std::vector<uint8_t>(text.begin(), text.end()), theme);
}

TEST(SkinBinding, Rectangles)
{
    struct Case {
        const char16_t* text;
        std::optional<QRect> rect;
    };
    // Right and bottom are exclusive, so 1 to 11 is 10 wide and 5,5,5,5 is an empty but valid
    // rectangle. 100000 lies within the coordinate limit of 1 << 24, so only its width is capped;
    // the values near 2147483000 lie beyond it and are refused.
    const Case cases[] = {
        {u"1,2,11,22", QRect(1, 2, 10, 20)},
        {u" 1, 2 ,11,22", QRect(1, 2, 10, 20)},
        {u"5,5,5,5", QRect(5, 5, 0, 0)},
        {u"10,0,5,8", std::nullopt},  // right < left
        {u"0,10,5,8", std::nullopt},  // bottom < top
        {u"1,2,3", std::nullopt},
        {u"1,2,3,4,5", std::nullopt},
        {u"a,b,c,d", std::nullopt},
        {u"", std::nullopt},
        {u"0,0,100000,3", QRect(0, 0, kMaxControlSize, 3)},
        {u"2147483000,0,2147483600,5", std::nullopt},
        {u"-2147483000,0,5,5", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
        EXPECT_EQ(ParseRect(c.text), c.rect);
    }
}

// Every control kind, from one description cut out of a 200 x 100 bitmap.
TEST(SkinBinding, ControlKinds)
{
    // Rectangles are left, top, right, bottom. SKIN_OBJS holds places in the window, SKIN_RECTS
    // and SKIN_NUMERICS hold pieces of the bitmap. PlayBtn_NRM is larger than its button and
    // PlayBtn_DWN runs past the bitmap, to force both kinds of cutting.
    TSkinProject d = Desc(
        "[SKIN_OBJS]\nPlayBtn=10,10,30,20\nRepeatSw=0,0,8,8\nTimeDisplay=40,4,124,26\nPlayback=2,2,14,14\n"
        "TopPanel=0,0,50,10\nVolumeSlider=5,5,105,15\nDSP=0,0,80,40\nSCROLLUP=0,0,10,10\nINFOBAR=1,1,99,15\n"
        "traylc=0,0,30,4\n"
        "[SKIN_RECTS]\nPlayBtn_NRM=0,0,40,40\nPlayBtn_SEL=40,0,60,10\nPlayBtn_DWN=190,90,230,130\n"
        "RepeatSw_UCH=0,50,8,58\nRepeatSw_UCHS=8,50,16,58\nRepeatSw_CHK=16,50,24,58\nRepeatSw_CHKS=24,50,32,"
        "58\n"
        "TopPanel=0,60,50,70\nVolumeSlider_BK=0,70,100,80\nVolumeSlider_BKS=100,70,200,80\n"
        "VolumeSlider_THM=0,80,10,90\nSCROLLUP_NRM=0,0,10,10\nSCROLLDOWN_NRM=10,0,20,10\n"
        "SCROLLSLIDER_BK=20,0,30,40\nSCROLLSLIDER_THM=30,0,40,20\nINFOBAR=0,0,98,14\n"
        "traylc=0,90,30,94\ntraylcs=30,90,60,94\n"
        "[SKIN_NUMERICS]\nTimeDisplay=0,20,168,42\nPlayback=0,42,36,54\n"
        "[SKIN_WIDTHS]\nVolumeSlider_OFF=3\nVolumeSlider_HORIZONTAL=0\n"
        "[SKIN_FONTS]\nDSP=Sans,255,12,1\nDSP_BK=65280\nDSP_SELFONT=Sans,0,12,2\nINFOBAR=Mono,16777215,10,"
        "0\n");
    // Only the bitmap's size is needed here, no pixels. The context points at d, which must
    // outlive it.
    const TBindContext c{&d, QSize(200, 100)};

    const TButtonLook b = BindButton(c, "PlayBtn");
    EXPECT_EQ(b.Bounds, QRect(10, 10, 20, 10));
    EXPECT_EQ(b.Strip[0], QRect(0, 0, 20, 10));  // cut to the control's size
    EXPECT_EQ(b.Strip[1], QRect(40, 0, 20, 10));
    // A 20 x 10 piece at 190,90 would reach x = 210; the bitmap ends at 200, so 10 pixels remain.
    EXPECT_EQ(b.Strip[2], QRect(190, 90, 10, 10));  // clipped to the bitmap
    EXPECT_EQ(b.Strip[3], b.Strip[0]);              // disabled is the normal image

    // The strip runs unchecked to checked: index 0 comes from _UCH and index 3 from _CHKS.
    const TSwitchLook s = BindSwitch(c, "RepeatSw");
    EXPECT_EQ(s.Strip[0], QRect(0, 50, 8, 8));
    EXPECT_EQ(s.Strip[3], QRect(24, 50, 8, 8));

    EXPECT_EQ(BindDigits(c, "TimeDisplay").Strip, QRect(0, 20, 168, 22));
    EXPECT_EQ(BindStatus(c, "Playback").Strip, QRect(0, 42, 36, 12));
    EXPECT_EQ(BindPanel(c, "TopPanel").Background, QRect(0, 60, 50, 10));

    const TSliderLook sl = BindSlider(c, "VolumeSlider", true);
    EXPECT_EQ(sl.Offset, 3);
    EXPECT_FALSE(sl.Horizontal);  // the description's flag beats the control's own
    EXPECT_EQ(sl.Filled, QRect(100, 70, 100, 10));
    EXPECT_EQ(sl.Thumb, QRect(0, 80, 10, 10));
    // Without keys in the description, the argument decides the direction and the offset is 0.
    EXPECT_TRUE(BindSlider(c, "Other", true).Horizontal);
    EXPECT_EQ(BindSlider(c, "Other", false).Offset, 0);

    const TFontLabelLook f = BindFontLabel(c, "DSP");
    EXPECT_EQ(f.Font->Name, "Sans");
    EXPECT_EQ(f.Background, 65280u);
    EXPECT_EQ(f.Highlight, 0xFFFFFFu);  // default
    EXPECT_EQ(f.SelectedFont->Style, 2);
    // An absent font key leaves the optional empty, whereas an absent colour gets a default.
    EXPECT_FALSE(f.NormalFont);

    // "SCROLL" is a prefix that the piece names extend.
    const TScrollBarLook sb = BindScrollBar(c, "SCROLL");
    EXPECT_EQ(sb.Width, 10);
    // SCROLLUP has a rectangle in SKIN_OBJS, yet the arrow's bounds stay empty.
    EXPECT_TRUE(sb.Up.Bounds.isEmpty());
    EXPECT_EQ(sb.Down.Strip[0], QRect(10, 0, 10, 10));
    EXPECT_EQ(sb.SliderThumb, QRect(30, 0, 10, 20));

    const TRunningTextLook r = BindRunningText(c, "INFOBAR");
    EXPECT_EQ(r.Bounds, QRect(1, 1, 98, 14));
    EXPECT_EQ(r.Font->Height, 10);

    // The second image comes from the name with an "s" added, traylcs.
    const TGaugeLook g = BindGauge(c, "traylc", 1);
    EXPECT_EQ(g.Image, QRect(0, 90, 30, 4));
    EXPECT_EQ(g.Second, QRect(30, 90, 30, 4));

    // Missing keys give empty rectangles, which draw nothing.
    EXPECT_TRUE(BindButton(c, "Nothing").Strip[0].isEmpty());
    EXPECT_TRUE(BindPanel(c, "Nothing").Bounds.isEmpty());
}

TEST(SkinBinding, MainWindow)
{
    const std::string base =
        "[SKIN_RECTS]\nMainForm=0,0,300,100\nLEFTTOPBAR=300,0,304,40\nLEFTCENTER=300,40,304,50\n"
        "LEFTBOTBAR=300,50,304,80\nplsctrl=0,100,300,120\nTopPanel=0,120,300,140\n"
        "[SKIN_OBJS]\nSPECTRUM=0,0,101,20\nTabCtrl=0,4,300,24\nTopPanel=0,0,300,20\n"
        "[SKIN_OPTIONS]\nSpectrumPeaks=%PEAKS%\nSpectrumPeakColor=255\n";
    // Each case fills in its own peak count and appends its own widths. Theme 100 is used so that
    // a stored colour differs from its shifted form.
    auto make = [&](const std::string& widths, const std::string& peaks) {
        std::string t = base;
        t.replace(t.find("%PEAKS%"), 7, peaks);
        return Desc(t + "[SKIN_WIDTHS]\n" + widths, 100);
    };
    // "btm" comes out in upper case, and Odd is dropped because ELSEWHERE is not a panel.
    TSkinProject parent = Desc("[PARENT]\nPlayBtn=MAIN\nAddBtn=btm\nOdd=ELSEWHERE\nBalanceSlider=MAIN\n");

    {
        TSkinProject d = make("BARSIZE=4\nMaxHeight=500\nMinHeight=100\n", "0");
        const TMainLayout l = BindMainWindow({&d, QSize(400, 200)}, &parent);
        EXPECT_EQ(l.LeftBar.Width, 4);
        EXPECT_EQ(l.RightBar.Width, 4);  // no BARSIZER: as wide as the left
        EXPECT_EQ(l.LeftBar.Center, QRect(300, 40, 4, 10));
        EXPECT_EQ(l.MainPanel, QRect(4, 0, 300, 100));
        // Left bar 4, main panel 300, right bar 4.
        EXPECT_EQ(l.WindowWidth, 308);
        EXPECT_EQ(l.MainHOff, 2);
        EXPECT_TRUE(l.HidePlaylistScroll);
        EXPECT_EQ(l.SpectrumPeaks, 50);  // below 1 counts as the default
        // The spectrum is 101 wide, so 50 peaks get 2 whole pixels each; the 10 peaks of the
        // second case get 10.
        EXPECT_EQ(l.PeakWidth, 2);
        EXPECT_EQ(l.SpectrumColor, 0xFFFFFFu);
        EXPECT_EQ(l.SpectrumPeakColor, HueShiftColor(255, 100));
        EXPECT_EQ(l.Panels.at("PlayBtn"), "MAIN");
        EXPECT_EQ(l.Panels.at("AddBtn"), "BTM");
        EXPECT_EQ(l.Panels.count("Odd"), 0u);
        EXPECT_TRUE(l.BalanceShown);
        EXPECT_EQ(l.TabContainerTop, 4);
        EXPECT_EQ(l.TabContainerHeight, 20);
        EXPECT_FALSE(l.HasMultiDisplay);
        // 98 (main with the playlist) + 20 + 20 + 20 + 50.
        EXPECT_EQ(l.MinHeight, 208);
        EXPECT_EQ(WindowHeight(l, true, 50), 208);
        // With the playlist, a height is held between MinHeight and MaxHeight: 50 becomes 208, 300
        // stays and 900 becomes 500. Without it, the main panel's 100 is the answer whatever is
        // asked.
        EXPECT_EQ(WindowHeight(l, true, 300), 300);
        EXPECT_EQ(WindowHeight(l, true, 900), 500);
        EXPECT_EQ(WindowHeight(l, false, 900), 100);
    }
    {
        TSkinProject d = make("BARSIZE=4\nBARSIZER=7\nMainHOff=0\nHidePLSScroll=0\nMinHeight=400\n", "10");
        const TMainLayout l = BindMainWindow({&d, QSize(400, 200)}, nullptr);
        EXPECT_EQ(l.RightBar.Width, 7);
        EXPECT_EQ(l.WindowWidth, 311);
        EXPECT_FALSE(l.HidePlaylistScroll);
        EXPECT_EQ(l.PeakWidth, 10);
        // Here the description's 400 is above the computed sum, so it wins.
        EXPECT_EQ(l.MinHeight, 400);
        // MainHOff=0 takes nothing off the panel while the playlist is open.
        EXPECT_EQ(MainPanelHeight(l, true), 100);
        EXPECT_FALSE(l.BalanceShown);  // hidden without a panel in the table
        EXPECT_TRUE(l.Panels.empty());
    }
}

TEST(SkinBinding, PlaylistAndMenuLooks)
{
    TSkinProject d =
        Desc("[SKIN_FONTS]\nPLSBK=123\nPLSNRM=Sans,0,11,0\nMenuColor=456\nMenuFont=Serif,9,12,2\n");
    const TPlaylistLook p = BindPlaylistLook(d);
    EXPECT_EQ(p.Background, 123u);  // theme 0: as stored
    // These three colours are not in the description, so they show the defaults.
    EXPECT_EQ(p.Active, 0x808080u);
    EXPECT_EQ(p.Playing, 0xFFFFu);
    EXPECT_EQ(p.TabColor, 0xFFFFFFu);
    EXPECT_TRUE(p.Normal);
    EXPECT_FALSE(p.Selected);
    const TMenuLook m = BindMenuLook(d);
    EXPECT_EQ(m.MenuColor, 456u);
    // The gutter colour has no default and stays empty, unlike the border colour, which becomes 0.
    EXPECT_FALSE(m.GutterColor);
    EXPECT_EQ(m.BorderColor, 0u);
    EXPECT_EQ(m.Font->Name, "Serif");
}

// The mask: top, centre repeated, bottom; border strips give runs of pixels
// that are not the key colour; the inner rectangle is always inside.
TEST(SkinBinding, MaskShape)
{
    // 10 wide: rows 0-1 top (corners cut), row 2 centre, rows 3-4 bottom.
    QImage mask(10, 5, QImage::Format_RGB32);
    mask.fill(Qt::black);
    for (QPoint p : {QPoint(0, 0), QPoint(9, 0), QPoint(0, 4), QPoint(9, 4)})
        mask.setPixel(p, qRgb(255, 0, 255));
    TSkinProject d = Desc(
        "[SKIN_MASK]\nTopRect=0,0,10,2\nCenterRect=0,2,10,3\nBottomRect=0,3,10,5\n"
        "Left=1\nTop=1\nRight=1\nBottom=1\n");
    const TMaskSpec spec = ReadMaskSpec(d);
    // Top and bottom take 2 rows each, so the single centre row is repeated 8 times to reach 12.
    const QImage composed = ComposeMask(mask, spec, 12);
    ASSERT_EQ(composed.size(), QSize(10, 12));
    const QRegion r = MaskRegion(composed, spec, false);
    EXPECT_FALSE(r.contains(QPoint(0, 0)));
    // The bottom piece lands on rows 10 and 11, so the cut corner of source row 4 is now at row
    // 11.
    EXPECT_FALSE(r.contains(QPoint(9, 11)));
    EXPECT_TRUE(r.contains(QPoint(1, 0)));
    EXPECT_TRUE(r.contains(QPoint(0, 6)));
    EXPECT_TRUE(r.contains(QPoint(5, 5)));
    EXPECT_EQ(r.boundingRect(), QRect(0, 0, 10, 12));

    // A one-bit mask keys on white.
    QImage mono = mask.convertToFormat(QImage::Format_RGB32);
    mono.fill(Qt::black);
    mono.setPixel(0, 0, qRgb(255, 255, 255));
    // The flag chooses the key, not the image format: with true, white is cut out; with false,
    // magenta is the key and the white pixel stays.
    EXPECT_FALSE(MaskRegion(ComposeMask(mono, spec, 12), spec, true).contains(QPoint(0, 0)));
    EXPECT_TRUE(MaskRegion(ComposeMask(mono, spec, 12), spec, false).contains(QPoint(0, 0)));

    // No centre piece (or a zero-high one) fills nothing, and ends.
    for (const char* centre : {"", "CenterRect=0,2,10,2\n", "CenterRect=4,2,2,3\n"}) {
        TSkinProject e = Desc(std::string("[SKIN_MASK]\nTopRect=0,0,10,2\nBottomRect=0,3,10,5\n") + centre);
        const TMaskSpec s = ReadMaskSpec(e);
        const QImage c = ComposeMask(mask, s, 40);
        // Row 20 lies between the top and bottom pieces and stays transparent, while the top is
        // still drawn.
        EXPECT_EQ(qAlpha(c.pixel(5, 20)), 0) << centre;
        EXPECT_EQ(qAlpha(c.pixel(5, 0)), 255);
    }
    // Source rectangles are clipped to the mask bitmap.
    TSkinProject big = Desc("[SKIN_MASK]\nTopRect=0,0,9999,9999\n");
    EXPECT_EQ(ComposeMask(mask, ReadMaskSpec(big), 3).width(), 10);
}

TEST(SkinBinding, EqualizerAndTray)
{
    struct Case {
        const char* widths;
        int mainHeight, top;
    };
    // The equalizer is 100 high. Against 200 it is centred at (200 - 100) / 2 = 50; against 60
    // that would be negative, so it is 0. A BorderT other than -1 is taken as it stands. These
    // keys sit in SKIN_WIDTH, not in the SKIN_WIDTHS of the main window.
    const Case cases[] = {
        {"", 200, 50},  // -1: centred against the main panel
        {"", 60, 0},    // taller than the main panel: never above it
        {"BorderT=-1\n", 100, 0},
        {"BorderT=7\nBorderL=3\n", 300, 7},
    };
    for (const Case& c : cases) {
        TSkinProject d = Desc(std::string("[SKIN_OBJS]\nMain=0,0,300,100\n[SKIN_RECTS]\nMain=0,0,300,100\n"
                                          "[SKIN_WIDTH]\n") +
                              c.widths);
        const TEqualizerLayout l = BindEqualizer({&d, QSize(300, 100)});
        EXPECT_EQ(EqualizerTop(l, c.mainHeight), c.top) << c.widths << c.mainHeight;
    }
    TSkinProject vis = Desc("[SKIN_OBJS]\nEQVis=1,1,50,20\n[SKIN_FONTS]\nEQVISL=255\n");
    const TEqVisLook v = BindEqVis({&vis, {}});
    EXPECT_EQ(v.Display.Bounds, QRect(1, 1, 49, 19));
    EXPECT_EQ(v.Empty, 0u);
    EXPECT_EQ(v.Level, 255u);

    TSkinProject tray =
        Desc("[SKIN_RECTS]\ntrayctrl=0,0,200,40\ntrayinfo=0,40,200,70\n[SKIN_OBJS]\ntrayrs=2,2,150,16\n");
    // The description has no title font, so the title's colour is taken from pixel (70, 50), the
    // only one here that is not black.
    QImage bmp(100, 60, QImage::Format_RGB32);
    bmp.fill(Qt::black);
    bmp.setPixel(70, 50, qRgb(10, 20, 30));
    const TTrayLayout t = BindTray({&tray, {}}, bmp);
    EXPECT_EQ(t.WindowSize, QSize(200, 40 + 2 * 30 + 4));
    // The control panel starts below the info panel: 30 plus a gap of 2 is 32.
    EXPECT_EQ(t.ControlPos, QRect(0, 32, 200, 40));
    ASSERT_TRUE(t.Title.Font);
    EXPECT_EQ(t.Title.Font->Name, "Tahoma");
    EXPECT_EQ(t.Title.Font->Height, 9);
    // Red 10 goes to the low byte and blue 30 to the third, giving 0x1E140A.
    EXPECT_EQ(t.Title.Font->Color, 0x1E140Au);
    // Pixel (70, 50) outside the bitmap: black.
    EXPECT_EQ(BindTray({&tray, {}}, QImage(20, 20, QImage::Format_RGB32)).Title.Font->Color, 0u);

    TSkinProject parent = Desc("[PARENT]\ntrayplay=INFO\ntrayvol=whatever\n");
    // A known panel in the table wins, and an unknown one gives trayctrl. For a missing key the
    // last argument decides: 2 gives INFO for traytime, 1 gives trayctrl for traystop. With 0 the
    // answer is empty even though the table names a panel.
    EXPECT_EQ(TrayPanelOf(&parent, "trayplay", 1), "INFO");
    EXPECT_EQ(TrayPanelOf(&parent, "trayvol", 2), "trayctrl");
    EXPECT_EQ(TrayPanelOf(&parent, "traytime", 2), "INFO");
    EXPECT_EQ(TrayPanelOf(&parent, "traystop", 1), "trayctrl");
    EXPECT_EQ(TrayPanelOf(&parent, "trayplay", 0), "");
    EXPECT_EQ(TrayPanelOf(nullptr, "traytime", 2), "INFO");
}

// Font heights are cell heights.
TEST(SkinBinding, FontCellHeight)
{
    test::App();
    const auto f = ParseFont(u"DejaVu Sans,6839878,11,2");
    ASSERT_TRUE(f);
    const QFont q = ToQFont(*f);
    EXPECT_TRUE(q.bold());
    EXPECT_FALSE(q.italic());
    const QFontMetrics m(q);
    // ToQFont shrinks the pixel size until ascent plus descent fits into 11; the lower bound
    // checks that it does not shrink much further than needed.
    EXPECT_LE(m.ascent() + m.descent(), 11);
    EXPECT_GE(m.ascent() + m.descent(), 9);
    EXPECT_FALSE(ParseFont(u"Tahoma,red,11,2"));
    // The last three fields are the numbers, so the comma before them belongs to the name.
    EXPECT_EQ(ParseFont(u"Odd, Name,1,2,4")->Name, "Odd, Name");
}

}  // namespace
}  // namespace ruvo::skins
