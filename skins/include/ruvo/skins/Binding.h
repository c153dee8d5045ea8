// What each skinned control receives from a description: plain values, so
// the binding is testable without a window. Rectangles of the bitmap are in
// description (1x) coordinates, clipped to the bitmap; bounds are in the
// control's parent and capped at kMaxControlSize.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QSize>

#include "ruvo/skins/SkinProject.h"

namespace ruvo::skins {

// What the binding needs to know about the bitmap the description cuts from.
struct TBindContext {
    TSkinProject* Desc = nullptr;
    QSize Bitmap;  // 1x size; empty: no clipping
};

// Four images side by side: normal, hover, pressed, disabled (buttons) or
// off, off-hover, on, on-hover (switches). Each is cut to the control's size.
using TStateStrip = std::array<QRect, 4>;

struct TButtonLook {
    QRect Bounds;
    TStateStrip Strip;
};
struct TSwitchLook {
    QRect Bounds;
    TStateStrip Strip;
};
// Digit and status displays: a strip of equal glyph cells or state images.
struct TStripLook {
    QRect Bounds;
    QRect Strip;
};
struct TPanelLook {
    QRect Bounds;
    QRect Background;
};
struct TSliderLook {
    QRect Bounds;
    int Offset = 0;
    bool Horizontal = true;
    QRect Background, Filled, Thumb;
};
struct TFontLabelLook {
    QRect Bounds;
    std::optional<TSkinFont> Font, NormalFont, SelectedFont;
    uint32_t Background = 0xFFFFFF;
    uint32_t Highlight = 0xFFFFFF;
};
struct TScrollBarLook {
    TButtonLook Up, Down;
    QRect SliderBackground, SliderThumb;
    int Width = 0;
};
struct TRunningTextLook {
    QRect Bounds;
    QRect Background;
    std::optional<TSkinFont> Font;
};
struct TGaugeLook {
    QRect Bounds;
    QRect Image, Second;
    int Style = 0;
};

// `horizontal` is the control's own orientation, used when the description
// has no "_HORIZONTAL" flag.
TButtonLook BindButton(const TBindContext& c, const std::string& name, bool withBounds = true);
TSwitchLook BindSwitch(const TBindContext& c, const std::string& name);
TStripLook BindDigits(const TBindContext& c, const std::string& name);
TStripLook BindStatus(const TBindContext& c, const std::string& name);
TPanelLook BindPanel(const TBindContext& c, const std::string& name);
TSliderLook BindSlider(const TBindContext& c, const std::string& name, bool horizontal);
TFontLabelLook BindFontLabel(const TBindContext& c, const std::string& name);
TScrollBarLook BindScrollBar(const TBindContext& c, const std::string& prefix);
TRunningTextLook BindRunningText(const TBindContext& c, const std::string& name);
TGaugeLook BindGauge(const TBindContext& c, const std::string& name, int style);

// A source rectangle clipped to the bitmap (empty when nothing is left).
QRect ClipToBitmap(const TBindContext& c, const QRect& r);

// ---- Main window ----

struct TBarLook {
    int Width = 0;
    QRect Top, Center, Bottom;
};
struct TMainLayout {
    // Control name -> panel name ("MAIN", "TOP", "BTM", "R_BRD", "L_BRD").
    std::map<std::string, std::string, std::less<>> Panels;
    bool BalanceShown = false;
    TBarLook LeftBar, RightBar;
    QRect MainPanel;  // in the window: right of the left bar, at the top
    QRect MainBackground;
    int MainHOff = 2;
    int WindowWidth = 0;
    bool HidePlaylistScroll = true;
    QRect PlaylistControl;  // background "plsctrl"
    TPanelLook Spectrum;
    uint32_t SpectrumColor = 0xFFFFFF, SpectrumPeakColor = 0xFFFF;
    int SpectrumYoff = 0;
    int SpectrumPeaks = 50;
    int PeakWidth = 0;
    TRunningTextLook InfoBar;
    int MaxHeight = 0;  // 0: no limit
    int MinHeight = 0;
    bool OnlyVis = false;
    bool HasMultiDisplay = false;
    QRect MultiDisplay, MultiDisplayTop, MultiDisplayBottom;
    QRect TabActive, TabInactive, Check, Uncheck;
    QRect PlaylistTop, PlaylistBottom, PlaylistLeft, PlaylistRight;
    TPanelLook TopPanel, TabCtrl;
    int TabContainerTop = 0, TabContainerHeight = 0;
};
// `parent` is "parent.ini" (may be null). Panel heights for the minimum are
// taken from the images of "MainForm", "plsctrl", "TopPanel" and "TabCtrl".
TMainLayout BindMainWindow(const TBindContext& c, TSkinProject* parent);
// The main panel's height with or without the playlist.
int MainPanelHeight(const TMainLayout& l, bool playlistShown);
// The window height for a wanted height: with the playlist at least the
// minimum (and at most the maximum), without it the main panel.
int WindowHeight(const TMainLayout& l, bool playlistShown, int wanted);

struct TPlaylistLook {
    std::optional<TSkinFont> Normal, Selected, Current, TabActive, TabInactive;
    uint32_t Background = 0xFFFFFF, Active = 0x808080, Playing = 0xFFFF, TabColor = 0xFFFFFF;
};
TPlaylistLook BindPlaylistLook(TSkinProject& desc);

struct TMenuLook {
    std::optional<uint32_t> MenuColor, GutterColor, SelectedColor;
    uint32_t BorderColor = 0;
    std::optional<TSkinFont> Font;
};
TMenuLook BindMenuLook(TSkinProject& desc);

// ---- Window shape ----

struct TMaskSpec {
    QRect Top, Center, Bottom;
    int Left = 0, TopBorder = 0, Right = 0, BottomBorder = 0;
};
TMaskSpec ReadMaskSpec(TSkinProject& desc);
// The mask image for a window height: Top, Center repeated, Bottom; as wide
// as Top. A missing or zero-height Center fills nothing.
QImage ComposeMask(const QImage& mask, const TMaskSpec& spec, int height);
// The window region of a composed mask: the inner rectangle joined with the
// key-free runs of the four border strips. The key is white in a one-bit
// mask, magenta otherwise.
QRegion MaskRegion(const QImage& composed, const TMaskSpec& spec, bool oneBit);
// The region of the pixels of an image that are not the key (or transparent).
QRegion OpaqueRegion(const QImage& image, const QRect& source = {});

// ---- Equalizer window ----

struct TEqualizerLayout {
    TPanelLook Main;
    int BorderL = 0, BorderR = 0, BorderT = -1;
};
TEqualizerLayout BindEqualizer(const TBindContext& c);
// The window's top against the main panel: BorderT, or centered when -1,
// never above the main panel.
int EqualizerTop(const TEqualizerLayout& l, int mainPanelHeight);

struct TEqVisLook {
    TPanelLook Display;
    uint32_t Empty = 0, Level = 0x00FF00;
};
TEqVisLook BindEqVis(const TBindContext& c);

// ---- Tray control ----

struct TTrayLayout {
    TPanelLook Control, Info;
    QSize WindowSize;
    QRect ControlPos, InfoPos;  // where the two panels sit in the window
    TRunningTextLook Title;
};
// `bitmap` is the tray bitmap, for the title's colour without a font entry.
TTrayLayout BindTray(const TBindContext& c, const QImage& bitmap);
// The panel a tray control goes on: "INFO" or the control panel; `tag` 0
// leaves it where it is (empty result).
std::string TrayPanelOf(TSkinProject* trayParent, const std::string& control, int tag);

}  // namespace ruvo::skins
