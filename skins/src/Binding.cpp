// The binding rules: which rectangles, fonts, colours and numbers each kind
// of control takes from a description.
#include "ruvo/skins/Binding.h"

#include <algorithm>

#include "ruvo/common/Unicode.h"
#include "ruvo/skins/Theme.h"
#include "ruvo/skins/Vocabulary.h"

namespace ruvo::skins {

using namespace vocab;

namespace {

WideString W(const std::string& s)
{
    return AsciiToWide(s);
}

QRect Img(const TBindContext& c, const std::string& name)
{
    return ClipToBitmap(c, c.Desc->Img(name));
}

// An image cut to the control's size (a larger one loses its right and bottom).
QRect CutTo(const QRect& image, const QSize& size)
{
    // A control without a size sets no limit, so the image stays whole. Otherwise each dimension
    // takes the smaller value: a 30x8 image on a 20x10 control becomes 20x8.
    if (!size.isValid() || size.isEmpty()) return image;
    return QRect(image.topLeft(),
                 QSize(std::min(image.width(), size.width()), std::min(image.height(), size.height())));
}

// The states come out in the order of the suffixes, so the array each caller passes decides which
// image sits at which index. A repeated suffix gives two states the same image.
TStateStrip Strip(const TBindContext& c, const std::string& name, const QSize& size,
                  const std::array<const char*, 4>& suffixes)
{
    TStateStrip s;
    for (size_t i = 0; i < 4; ++i) s[i] = CutTo(Img(c, name + suffixes[i]), size);
    return s;
}

// A panel without a rectangle of its own takes its height from its image. The minimum window
// height and the equalizer's centring both rely on this, so they treat such panels alike.
int ImageOrBoundsHeight(const TPanelLook& p)
{
    return p.Bounds.isEmpty() ? p.Background.height() : p.Bounds.height();
}

}  // namespace

// An empty rectangle comes back as a plain QRect(), and so does one that lies wholly outside the
// bitmap. When the bitmap size is empty there is nothing to cut against and the rectangle passes
// unchanged. With a 100x50 bitmap, a 20x20 rectangle at (90,40) is cut to 10x10.
QRect ClipToBitmap(const TBindContext& c, const QRect& r)
{
    if (r.isEmpty() || c.Bitmap.isEmpty()) return r.isEmpty() ? QRect() : r;
    const QRect clipped = r.intersected(QRect(QPoint(0, 0), c.Bitmap));
    return clipped.isEmpty() ? QRect() : clipped;
}

// Without bounds, l.Bounds stays empty and CutTo then leaves the images at full size. The fourth
// state reuses the suffix of the first, so those two always look the same.
TButtonLook BindButton(const TBindContext& c, const std::string& name, bool withBounds)
{
    TButtonLook l;
    if (withBounds) l.Bounds = c.Desc->Obj(name);
    l.Strip = Strip(c, name, l.Bounds.size(), {kNrm, kSel, kDwn, kNrm});
    return l;
}

TSwitchLook BindSwitch(const TBindContext& c, const std::string& name)
{
    TSwitchLook l;
    l.Bounds = c.Desc->Obj(name);
    // The bounds must be read before this call, because their size limits the four images.
    l.Strip = Strip(c, name, l.Bounds.size(), {kUch, kUchs, kChk, kChks});
    return l;
}

// The image rectangle comes from the kNumerics section under the bare name and not through Img, so
// it has to be clipped to the bitmap here.
TStripLook BindDigits(const TBindContext& c, const std::string& name)
{
    return {c.Desc->Obj(name), ClipToBitmap(c, c.Desc->Rect(kNumerics, W(name)))};
}

TStripLook BindStatus(const TBindContext& c, const std::string& name)
{
    return BindDigits(c, name);
}

TPanelLook BindPanel(const TBindContext& c, const std::string& name)
{
    return {c.Desc->Obj(name), Img(c, name)};
}

TSliderLook BindSlider(const TBindContext& c, const std::string& name, bool horizontal)
{
    TSliderLook l;
    // An offset outside 0 to kMaxControlSize is pulled to the nearer end, so -5 becomes 0.
    l.Offset = std::clamp(c.Desc->Width(name + kOff, 0), 0, kMaxControlSize);
    l.Bounds = c.Desc->Obj(name);
    // The caller's orientation is only the default; a value in the description overrides it, and
    // any non-zero number means horizontal.
    l.Horizontal = c.Desc->Width(name + kHorizontal, horizontal ? 1 : 0) != 0;
    l.Background = Img(c, name + kBk);
    l.Filled = Img(c, name + kBks);
    l.Thumb = Img(c, name + kThm);
    return l;
}

TFontLabelLook BindFontLabel(const TBindContext& c, const std::string& name)
{
    TFontLabelLook l;
    l.Bounds = c.Desc->Obj(name);
    l.Font = c.Desc->ReadFont(kFonts, W(name));
    l.Background = c.Desc->ReadColor(W(name + kBk), 0xFFFFFF);
    l.Highlight = c.Desc->ReadColor(W(name + kSel), 0xFFFFFF);
    l.SelectedFont = c.Desc->ReadFont(kFonts, W(name + kSelFont));
    l.NormalFont = c.Desc->ReadFont(kFonts, W(name + kNrmFont));
    return l;
}

// The two buttons are bound without bounds, so their images are not cut. The width of the bar is
// therefore read separately, from the rectangle of the up button.
TScrollBarLook BindScrollBar(const TBindContext& c, const std::string& prefix)
{
    TScrollBarLook l;
    l.Up = BindButton(c, prefix + "UP", false);
    l.Down = BindButton(c, prefix + "DOWN", false);
    l.SliderBackground = Img(c, prefix + "SLIDER_BK");
    l.SliderThumb = Img(c, prefix + "SLIDER_THM");
    l.Width = c.Desc->Obj(prefix + "UP").width();
    return l;
}

TRunningTextLook BindRunningText(const TBindContext& c, const std::string& name)
{
    return {c.Desc->Obj(name), Img(c, name), c.Desc->ReadFont(kFonts, W(name))};
}

TGaugeLook BindGauge(const TBindContext& c, const std::string& name, int style)
{
    // The second image is looked up under the same name with a lower-case "s" added, while the
    // style is passed through unchanged.
    return {c.Desc->Obj(name), Img(c, name), Img(c, name + "s"), style};
}

// ---- Main window ----

TMainLayout BindMainWindow(const TBindContext& c, TSkinProject* parent)
{
    // The steps below depend on each other: the bar widths place the main panel, and the panel
    // heights feed MinHeight, so they must be filled in before it.
    TSkinProject& d = *c.Desc;
    TMainLayout l;
    if (parent) {
        // A negative index means the section is absent. Then, as with a null parent, Panels stays
        // empty and the balance slider counts as not shown.
        const int s = parent->FindSection(kParent);
        if (TRuvoStringListW* lines = s >= 0 ? parent->SectionLines(s) : nullptr) {
            for (int i = 0; i < lines->Count(); ++i) {
                const WideString& line = lines->StringRef(i);
                const size_t eq = line.find(u'=');
                if (eq == WideString::npos) continue;
                // Only the panel name is upper-cased before the comparison; the control name on
                // the left of the "=" keeps its case. A line naming some other panel is dropped,
                // so Panels holds just these five values.
                const std::string panel = WideToAscii(WideUpperCase(line.substr(eq + 1)));
                if (panel != kPanelMain && panel != kPanelTop && panel != kPanelBottom &&
                    panel != kPanelRightBar && panel != kPanelLeftBar)
                    continue;
                l.Panels.emplace(WideToAscii(line.substr(0, eq)), panel);
            }
        }
    }
    l.BalanceShown = l.Panels.count(kBalanceSlider) > 0;

    l.LeftBar = {d.Width(kBarSize, 0), Img(c, kLeftTopBar), Img(c, kLeftCenter), Img(c, kLeftBotBar)};
    // Testing for the key keeps an explicit 0 apart from a missing entry: 0 gives no right bar,
    // while a missing entry copies the left width.
    const int right = d.ValueExists(kWidths, W(kBarSizeR)) ? d.Width(kBarSizeR, 0) : l.LeftBar.Width;
    l.RightBar = {right, Img(c, kRightTopBar), Img(c, kRightCenter), Img(c, kRightBotBar)};
    // Both widths are clamped before they are used, so a negative or huge number cannot reach the
    // panel position or the window width.
    l.LeftBar.Width = std::clamp(l.LeftBar.Width, 0, kMaxControlSize);
    l.RightBar.Width = std::clamp(l.RightBar.Width, 0, kMaxControlSize);

    l.MainBackground = Img(c, kMainForm);
    l.MainHOff = std::clamp(d.Width(kMainHOff, 2), 0, kMaxControlSize);
    // The panel starts where the left bar ends and takes its size from the background image. With
    // bars of 10 and a 300 wide image, it starts at 10 and the window is 320 wide.
    l.MainPanel = QRect(l.LeftBar.Width, 0, l.MainBackground.width(), l.MainBackground.height());
    l.WindowWidth = l.LeftBar.Width + l.MainPanel.width() + l.RightBar.Width;
    l.HidePlaylistScroll = d.Width(kHidePlsScroll, 1) != 0;
    l.PlaylistControl = Img(c, kPlsCtrl);

    l.Spectrum = BindPanel(c, kSpectrum);
    const int theme = d.Theme();
    // The mask drops the top byte of the stored integer, so only 24 colour bits go into the hue
    // shift.
    l.SpectrumColor = HueShiftColor(
        static_cast<uint32_t>(d.ReadInteger(kOptions, W(kSpectrumColor), 0xFFFFFF)) & 0xFFFFFF, theme);
    l.SpectrumPeakColor = HueShiftColor(
        static_cast<uint32_t>(d.ReadInteger(kOptions, W(kSpectrumPeakColor), 0xFFFF)) & 0xFFFFFF, theme);
    l.SpectrumYoff =
        std::clamp(d.ReadInteger(kOptions, W(kSpectrumYoff), 0), -kMaxControlSize, kMaxControlSize);
    l.SpectrumPeaks = d.ReadInteger(kOptions, W(kSpectrumPeaks), 50);
    if (l.SpectrumPeaks < 1) l.SpectrumPeaks = 50;  // a width divided by it
    // Integer division drops the remainder: 205 pixels and 50 peaks give 4 each. A display
    // narrower than the number of peaks gives 0.
    l.PeakWidth = l.Spectrum.Bounds.width() / l.SpectrumPeaks;

    l.InfoBar = BindRunningText(c, kInfoBar);
    l.TopPanel = BindPanel(c, kTopPanel);
    l.TabCtrl = BindPanel(c, kTabCtrl);
    l.TabContainerTop = l.TabCtrl.Bounds.top();
    l.TabContainerHeight = l.TabCtrl.Bounds.height();

    // Zero, which also replaces a negative number, means no upper limit in WindowHeight.
    l.MaxHeight = std::max(0, d.Width(kMaxHeight, 0));
    // The description can raise the minimum but not push it below what the panels need. With a 120
    // high background, an offset of 2, a playlist control of 20, a top panel of 30 and tabs of 18,
    // the sum is 118 + 20 + 30 + 18 + 50 = 236, so a stated 200 becomes 236.
    l.MinHeight =
        std::max(d.Width(kMinHeight, 0), MainPanelHeight(l, true) + l.PlaylistControl.height() +
                                             ImageOrBoundsHeight(l.TopPanel) + l.TabContainerHeight + 50);

    l.OnlyVis = d.ReadInteger(kCfg, W(kOnlyVis), 0) != 0;
    l.MultiDisplay = d.Obj(kMultiDisplay);
    l.HasMultiDisplay = !l.MultiDisplay.isEmpty();
    l.MultiDisplayTop = Img(c, kMultiDisplayTop);
    l.MultiDisplayBottom = Img(c, kMultiDisplayBtm);

    l.TabActive = Img(c, kTabAct);
    l.TabInactive = Img(c, kTabBk);
    l.Check = Img(c, kPlsCheck);
    l.Uncheck = Img(c, kPlsUncheck);
    l.PlaylistTop = Img(c, kPlsTop);
    l.PlaylistBottom = Img(c, kPlsBtm);
    l.PlaylistLeft = Img(c, kPlsLeft);
    l.PlaylistRight = Img(c, kPlsRight);
    return l;
}

// MainHOff is taken off only while the playlist is shown, and an offset larger than the panel
// gives 0.
int MainPanelHeight(const TMainLayout& l, bool playlistShown)
{
    return std::max(0, l.MainPanel.height() - (playlistShown ? l.MainHOff : 0));
}

// With the playlist hidden the wanted height is ignored. Otherwise the maximum is applied before
// the minimum, so the minimum wins a conflict: wanted 500, maximum 300 and minimum 350 give 350.
// The cap at kMaxControlSize comes last and beats both.
int WindowHeight(const TMainLayout& l, bool playlistShown, int wanted)
{
    if (!playlistShown) return MainPanelHeight(l, false);
    int h = wanted;
    if (l.MaxHeight > 0) h = std::min(h, l.MaxHeight);
    return std::min(std::max(h, l.MinHeight), kMaxControlSize);
}

TPlaylistLook BindPlaylistLook(TSkinProject& d)
{
    TPlaylistLook l;
    l.Normal = d.ReadFont(kFonts, W(kPlsNrm));
    l.Selected = d.ReadFont(kFonts, W(kPlsSel));
    l.Current = d.ReadFont(kFonts, W(kPlsCur));
    l.TabActive = d.ReadFont(kFonts, W(kPlsTabA));
    l.TabInactive = d.ReadFont(kFonts, W(kPlsTabN));
    l.Background = d.ReadColor(W(kPlsBk), 0xFFFFFF);
    l.Active = d.ReadColor(W(kPlsActive), 0x808080);
    l.Playing = d.ReadColor(W(kPlsPlay), 0xFFFF);
    l.TabColor = d.ReadColor(W(kPlsTabC), 0xFFFFFF);
    return l;
}

TMenuLook BindMenuLook(TSkinProject& d)
{
    TMenuLook l;
    // An absent key yields no value, so the caller can tell "not set" from a stored black, which
    // is 0. The border colour below makes no such difference and falls back to 0.
    auto color = [&](const char* key) -> std::optional<uint32_t> {
        if (!d.ValueExists(kFonts, W(key))) return std::nullopt;
        return d.ReadColor(W(key), 0);
    };
    l.MenuColor = color(kMenuColor);
    l.GutterColor = color(kGutterColor);
    l.SelectedColor = color(kSelectedColor);
    l.BorderColor = d.ReadColor(W(kBorderColor), 0);
    l.Font = d.ReadFont(kFonts, W(kMenuFont));
    return l;
}

// ---- Equalizer and tray ----

TEqualizerLayout BindEqualizer(const TBindContext& c)
{
    TEqualizerLayout l;
    l.Main = BindPanel(c, kEqMain);
    auto border = [&](const char* key, int def) {
        // The lower limit of -1 folds every negative number into one marker. The left and right
        // borders turn it into 0, while the top border keeps it, and EqualizerTop reads it as
        // "centre".
        return std::clamp(c.Desc->ReadInteger(kEqWidth, W(key), def), -1, kMaxControlSize);
    };
    l.BorderL = std::max(0, border(kEqBorderL, 0));
    l.BorderR = std::max(0, border(kEqBorderR, 0));
    l.BorderT = border(kEqBorderT, -1);
    return l;
}

// A top border of 0 or more is used as it stands. Otherwise the equalizer is centred: 80 high in a
// 120 high panel gives 20, and one taller than the panel starts at 0.
int EqualizerTop(const TEqualizerLayout& l, int mainPanelHeight)
{
    if (l.BorderT >= 0) return l.BorderT;
    const int h = ImageOrBoundsHeight(l.Main);
    return std::max(0, (mainPanelHeight - h) / 2);
}

TEqVisLook BindEqVis(const TBindContext& c)
{
    TEqVisLook l;
    l.Display = BindPanel(c, "EQVis");
    l.Empty = c.Desc->ReadColor(W(kEqVisE), 0);
    l.Level = c.Desc->ReadColor(W(kEqVisL), 0x00FF00);
    return l;
}

TTrayLayout BindTray(const TBindContext& c, const QImage& bitmap)
{
    TTrayLayout l;
    l.Control = BindPanel(c, kTrayCtrl);
    l.Info = BindPanel(c, kTrayInfo);
    const QSize ctrl = l.Control.Bounds.isEmpty() ? l.Control.Background.size() : l.Control.Bounds.size();
    const QSize info = l.Info.Bounds.isEmpty() ? l.Info.Background.size() : l.Info.Bounds.size();
    // A 200x60 control panel with a 20 high info panel gives 200x104. Info takes rows 0 to 19, the
    // control starts at 22 after a gap of 2, and the same 22 rows remain below it. The info panel
    // is always as wide as the control panel, whatever its own width.
    l.WindowSize = QSize(ctrl.width(), ctrl.height() + 2 * info.height() + 4);
    l.InfoPos = QRect(QPoint(0, 0), QSize(ctrl.width(), info.height()));
    l.ControlPos = QRect(QPoint(0, info.height() + 2), ctrl);
    l.Title = BindRunningText(c, kTrayTitle);
    if (!l.Title.Font) {
        TSkinFont f;
        f.Name = QStringLiteral("Tahoma");
        f.Height = 9;
        // The colour of one pixel of the bitmap, when the bitmap has it.
        if (bitmap.valid(70, 50)) {
            const QRgb px = bitmap.pixel(70, 50);
            // The skin colour keeps red in the lowest byte and blue in the third, the reverse of
            // QRgb, so pure red becomes 0x0000FF.
            f.Color =
                static_cast<uint32_t>(qRed(px)) | qGreen(px) << 8 | static_cast<uint32_t>(qBlue(px)) << 16;
        }
        l.Title.Font = f;
    }
    return l;
}

// Tag 0 gives an empty name. Tag 2 defaults to the info panel, other tags to the control panel,
// and an entry in the parent section overrides either default. Any value that does not match the
// info panel ends up as the control panel.
std::string TrayPanelOf(TSkinProject* trayParent, const std::string& control, int tag)
{
    if (tag == 0) return {};
    const WideString def = tag == 2 ? W(kPanelTrayInfo) : WideString();
    const WideString v = trayParent ? trayParent->ReadString(kParent, W(control), def) : def;
    return WideSameText(v, W(kPanelTrayInfo)) ? kPanelTrayInfo : kTrayCtrl;
}

// ---- Window shape ----

TMaskSpec ReadMaskSpec(TSkinProject& d)
{
    // The rectangles are stored unclipped because the mask bitmap is not at hand here; ComposeMask
    // cuts them to it. The borders are kept from going negative, since MaskRegion uses them as
    // widths and heights.
    TMaskSpec s;
    s.Top = d.Rect(kMask, W(kMaskTopRect));
    s.Center = d.Rect(kMask, W(kMaskCenterRect));
    s.Bottom = d.Rect(kMask, W(kMaskBottomRect));
    auto border = [&](const char* key) {
        return std::clamp(d.ReadInteger(kMask, W(key), 0), 0, kMaxControlSize);
    };
    s.Left = border(kMaskLeft);
    s.TopBorder = border(kMaskTop);
    s.Right = border(kMaskRight);
    s.BottomBorder = border(kMaskBottom);
    return s;
}

}  // namespace ruvo::skins
