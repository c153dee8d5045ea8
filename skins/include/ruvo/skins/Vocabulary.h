// The names windows bind their skinned controls by, and the sections, keys,
// suffixes and panels of the descriptions. docs/skin-format.md lists the same
// names with what each means; the default skin uses every one of them.
#pragma once

#include <array>
#include <string_view>

namespace ruvo::skins::vocab {

// ---- Entries of a package ----
inline constexpr const char* kMainIni = "main.ini";
inline constexpr const char* kMainBmp = "main.bmp";
// Kept out of the theme's hue shift, because its colours are a key that decides the window's shape
// and not something to show.
inline constexpr const char* kMaskBmp = "mask.bmp";
inline constexpr const char* kParentIni = "parent.ini";
inline constexpr const char* kEquaIni = "equa.ini";
inline constexpr const char* kEquaBmp = "equa.bmp";
// Its presence decides where the tray comes from: without it the default skin's tray is used, even
// if the skin has other tray entries.
inline constexpr const char* kTrayBmp = "tray.bmp";
inline constexpr const char* kTrayIni = "tray.ini";
inline constexpr const char* kTrayParentIni = "tray_parent.ini";
inline constexpr const char* kInfoTxt = "info.txt";
// The packer writes this name, "imglist.bmp", "tray.ini" and the "@2x" suffix as literals of its
// own, so a change here must be made there too.
inline constexpr const char* kLinks = "links.system";
inline constexpr const char* kImgList = "imglist.bmp";
// Bitmaps drawn at twice the size, used at a device pixel ratio of 2 or more.
inline constexpr const char* k2xSuffix = "@2x";

// ---- Sections ----
inline constexpr const char16_t* kObjs = u"SKIN_OBJS";
// Section names are UTF-16 because the INI store takes wide strings; control names and suffixes
// are plain ASCII, the form that TSkinProject's Obj(), Img() and Width() accept.
inline constexpr const char16_t* kRects = u"SKIN_RECTS";
// TSkinProject::ReadInteger() treats each integer of this section as a colour and shifts its hue,
// so a plain number stored here would come back altered under a theme.
inline constexpr const char16_t* kFonts = u"SKIN_FONTS";
inline constexpr const char16_t* kNumerics = u"SKIN_NUMERICS";
inline constexpr const char16_t* kWidths = u"SKIN_WIDTHS";
inline constexpr const char16_t* kCfg = u"SKIN_CFG";
inline constexpr const char16_t* kOptions = u"SKIN_OPTIONS";
inline constexpr const char16_t* kMask = u"SKIN_MASK";
inline constexpr const char16_t* kThemes = u"SKIN_THEMES";
// One letter apart from "SKIN_WIDTHS" above; the two are separate sections and cannot share a
// constant.
inline constexpr const char16_t* kEqWidth = u"SKIN_WIDTH";  // the equalizer's, singular
inline constexpr const char16_t* kParent = u"PARENT";

// ---- State suffixes ----
inline constexpr const char* kNrm = "_NRM";
inline constexpr const char* kSel = "_SEL";
inline constexpr const char* kDwn = "_DWN";
inline constexpr const char* kUch = "_UCH";
// The longer suffix begins with the shorter one, as with "_CHK" and "_BK" below, so keys must be
// compared whole: a prefix test for "PlsSw_UCH" would also accept "PlsSw_UCHS".
inline constexpr const char* kUchs = "_UCHS";
inline constexpr const char* kChk = "_CHK";
inline constexpr const char* kChks = "_CHKS";
inline constexpr const char* kBk = "_BK";
inline constexpr const char* kBks = "_BKS";
inline constexpr const char* kThm = "_THM";
inline constexpr const char* kOff = "_OFF";
// A flag in the description that takes precedence over the control's own orientation; when it is
// missing, the `horizontal` argument of BindSlider() decides.
inline constexpr const char* kHorizontal = "_HORIZONTAL";
inline constexpr const char* kNrmFont = "_NRMFONT";
inline constexpr const char* kSelFont = "_SELFONT";

// ---- Panels of "parent.ini" ----
inline constexpr const char* kPanelMain = "MAIN";
inline constexpr const char* kPanelTop = "TOP";
inline constexpr const char* kPanelBottom = "BTM";
inline constexpr const char* kPanelRightBar = "R_BRD";
inline constexpr const char* kPanelLeftBar = "L_BRD";
// Unlike the panels above, this one goes with the tray: TrayPanelOf() looks it up in the tray's
// parent description.
inline constexpr const char* kPanelTrayInfo = "INFO";

// ---- Main window: frame and layout keys ----
inline constexpr const char* kMainForm = "MainForm";
inline constexpr const char* kBarSize = "BARSIZE";
inline constexpr const char* kBarSizeR = "BARSIZER";
inline constexpr const char* kLeftTopBar = "LEFTTOPBAR";
inline constexpr const char* kLeftCenter = "LEFTCENTER";
inline constexpr const char* kLeftBotBar = "LEFTBOTBAR";
inline constexpr const char* kRightTopBar = "RIGHTTOPBAR";
inline constexpr const char* kRightCenter = "RIGHTCENTER";
inline constexpr const char* kRightBotBar = "RIGHTBOTBAR";
// The layout field starts at 2, not 0.
inline constexpr const char* kMainHOff = "MainHOff";
inline constexpr const char* kHidePlsScroll = "HidePLSScroll";
// Besides being a background, its image counts towards the minimum window height, together with
// those of "MainForm", "TopPanel" and "TabCtrl".
inline constexpr const char* kPlsCtrl = "plsctrl";
inline constexpr const char* kSpectrum = "SPECTRUM";
inline constexpr const char* kInfoBar = "INFOBAR";
// Zero means no limit. The maximum matters only while the playlist is shown; without it the window
// takes the main panel's height.
inline constexpr const char* kMaxHeight = "MaxHeight";
inline constexpr const char* kMinHeight = "MinHeight";
inline constexpr const char* kTopPanel = "TopPanel";
inline constexpr const char* kTabCtrl = "TabCtrl";
inline constexpr const char* kTabPrev = "TCP";
inline constexpr const char* kTabNext = "TCN";
inline constexpr const char* kMultiDisplay = "MultiDisplay";
inline constexpr const char* kMultiDisplayTop = "MultiDisplayTOP";
inline constexpr const char* kMultiDisplayBtm = "MultiDisplayBTM";
inline constexpr const char* kOnlyVis = "OnlyVis";
inline constexpr const char* kPlsTop = "PLSTOP";
inline constexpr const char* kPlsBtm = "PLSBTM";
inline constexpr const char* kPlsLeft = "PLSLEFT";
inline constexpr const char* kPlsRight = "PLSRIGHT";
// Passed to BindScrollBar(), which derives the keys of both buttons, the track and the thumb from
// it.
inline constexpr const char* kPlsScroll = "SCROLL";  // scroll bar prefix
inline constexpr const char* kTabAct = "TAB_ACT";
inline constexpr const char* kTabBk = "TAB_BK";
inline constexpr const char* kPlsCheck = "PLS_CHECK";
inline constexpr const char* kPlsUncheck = "PLS_UNCHECK";
// Spectrum options ("SKIN_OPTIONS").
inline constexpr const char* kSpectrumColor = "SpectrumColor";
// Colours are stored as 0x00BBGGRR, so the layout's initial peak colour 0xFFFF is red 255, green
// 255, blue 0: yellow.
inline constexpr const char* kSpectrumPeakColor = "SpectrumPeakColor";
inline constexpr const char* kSpectrumYoff = "SpectrumYoff";
inline constexpr const char* kSpectrumPeaks = "SpectrumPeaks";
// Playlist fonts and colours ("SKIN_FONTS").
inline constexpr const char* kPlsNrm = "PLSNRM";
// The section mixes two forms of value: fonts are texts of the form "name,color,height,style",
// colours are single integers. The theme shifts the colour in both.
inline constexpr const char* kPlsSel = "PLSSEL";
inline constexpr const char* kPlsCur = "PLSCUR";
// When a colour is missing, ReadColor() returns the caller's default without the hue shift.
inline constexpr const char* kPlsBk = "PLSBK";
inline constexpr const char* kPlsActive = "PLSActive";
inline constexpr const char* kPlsPlay = "PLSPlay";
inline constexpr const char* kPlsTabA = "PLSTABA";
inline constexpr const char* kPlsTabN = "PLSTABN";
inline constexpr const char* kPlsTabC = "PLSTABC";
// Popup menus ("SKIN_FONTS").
inline constexpr const char* kMenuColor = "MenuColor";
// The menu, gutter and selection colours are optional in TMenuLook, so a missing key can be told
// from black, which is 0.
inline constexpr const char* kGutterColor = "GutterColor";
inline constexpr const char* kSelectedColor = "SelectedColor";
// Has no "missing" state in TMenuLook: the field is a plain colour that starts at 0, black.
inline constexpr const char* kBorderColor = "BorderColor";
inline constexpr const char* kMenuFont = "MenuFont";
// Window shape ("SKIN_MASK").
inline constexpr const char* kMaskTopRect = "TopRect";
// Repeated between the other two to reach the window's height: with a top of 30 and a bottom of
// 20, a window of 200 leaves 150 rows to fill.
inline constexpr const char* kMaskCenterRect = "CenterRect";
inline constexpr const char* kMaskBottomRect = "BottomRect";
// These four are border thicknesses, not the corners of a rectangle, and "Top" is unrelated to
// "TopRect". MaskRegion() searches for the key only inside the strips they describe and takes the
// inner rectangle whole.
inline constexpr const char* kMaskLeft = "Left";
inline constexpr const char* kMaskTop = "Top";
inline constexpr const char* kMaskRight = "Right";
inline constexpr const char* kMaskBottom = "Bottom";

// ---- Main window: controls (the names windows give their widgets) ----
// Buttons.
inline constexpr const char* kPlayBtn = "PlayBtn";
// The text is both the widget's name and the key in skin files, so another spelling would cut the
// control off from the descriptions already written for it.
inline constexpr const char* kPauseBtn = "PauseBtn";
inline constexpr const char* kStopBtn = "StopBtn";
inline constexpr const char* kPrevBtn = "PrevBtn";
inline constexpr const char* kNextBtn = "NextBtn";
inline constexpr const char* kOpenBtn = "OpenBtn";
inline constexpr const char* kMenuBtn = "MenuBtn";
inline constexpr const char* kMinBtn = "MinBtn";
inline constexpr const char* kTrayBtn = "TrayBtn";
inline constexpr const char* kCloseBtn = "CloseBtn";
inline constexpr const char* kAddBtn = "AddBtn";
inline constexpr const char* kRemoveBtn = "RemoveBtn";
inline constexpr const char* kSortBtn = "SortBtn";
inline constexpr const char* kListBtn = "ListBtn";
// Switches.
inline constexpr const char* kRepeatSw = "RepeatSw";
// The third and fourth images of a switch mean on and on-hover where a button has pressed and
// disabled, so a name cannot move between the groups without redrawn strips.
inline constexpr const char* kShuffleSw = "ShuffleSw";
inline constexpr const char* kMuteSw = "MuteSw";
inline constexpr const char* kEqSw = "EqSw";
inline constexpr const char* kPlsSw = "PlsSw";
// Sliders.
inline constexpr const char* kSeekSlider = "SeekSlider";
inline constexpr const char* kVolumeSlider = "VolumeSlider";
inline constexpr const char* kBalanceSlider = "BalanceSlider";
// Digit displays (time, kbit/s, kHz) and status displays.
inline constexpr const char* kTimeDisplay = "TimeDisplay";
inline constexpr const char* kBitrateDisplay = "BitrateDisplay";
inline constexpr const char* kRateDisplay = "RateDisplay";
inline constexpr const char* kPlaybackStatus = "Playback";
inline constexpr const char* kPlayerStatus = "Player";
// Labels with bounds and font of the same name.
inline constexpr std::array<const char*, 7> kLabels = {"SizeLabel", "LengthLabel", "CountLabel", "iGenre",
                                                       "iArtist",   "iAlbum",      "iTitle"};

// ---- Equalizer window ("equa.ini") ----
inline constexpr const char* kEqMain = "Main";
inline constexpr const char* kEqBorderL = "BorderL";
inline constexpr const char* kEqBorderR = "BorderR";
// -1 centres the window against the main panel; EqualizerTop() never places it above that panel.
inline constexpr const char* kEqBorderT = "BorderT";
inline constexpr const char* kEqPreamp = "PREAMP";
// Band names count from 1, so the first is "RuvoSlider1" and the last "RuvoSlider18". The preamp
// has its own key and is not among the 18.
inline constexpr int kEqBands = 18;
inline constexpr const char* kEqBandPrefix = "RuvoSlider";  // + 1..18
// "balance" belongs to the equalizer window; the main window's control is "BalanceSlider".
inline constexpr std::array<const char*, 6> kEqEffects = {"balance", "speed",   "echo",
                                                          "reverb",  "flanger", "chorus"};
// A different key from the main window's "EqSw".
inline constexpr const char* kEqSwitch = "EQSwitch";
inline constexpr const char* kEqVisE = "EQVISE";
inline constexpr const char* kEqVisL = "EQVISL";

// The equalizer window's object names and the skin keys that draw them.
struct TNameToKey {
    // Views are enough because the table below fills them from string literals, which live as long
    // as the program.
    std::string_view ObjectName;
    std::string_view SkinKey;
};
inline constexpr std::array<TNameToKey, 5> kEqualizerKeys = {{
    {"Lib_btn", "lib"},
    {"CFG", "cfg"},
    {"HideEQ", "closebtn"},
    {"DSPBox", "DSP"},
    {"RuvoEQDisplay", "EQVis"},
}};
// The skin key of an equalizer object name (the name itself when not listed).
constexpr std::string_view EqualizerKey(std::string_view objectName)
{
    // The comparison is exact, including case: "HideEQ" gives "closebtn", while "PREAMP" matches
    // no pair and falls through.
    for (const TNameToKey& k : kEqualizerKeys)
        if (k.ObjectName == objectName) return k.SkinKey;
    // This view points at the caller's own characters, so the string passed in must outlive the
    // result; a temporary std::string would leave it dangling.
    return objectName;
}

// ---- Tray control ("tray.ini", "tray_parent.ini") ----
inline constexpr const char* kTrayCtrl = "trayctrl";
inline constexpr const char* kTrayInfo = "trayinfo";
inline constexpr const char* kTrayVol = "trayvol";
inline constexpr const char* kTraySeek = "trayseek";
inline constexpr const char* kTrayStatus = "traystatus";
// Without a font entry for the title, its colour is taken from the tray bitmap, which is why
// BindTray() needs the image.
inline constexpr const char* kTrayTitle = "trayrs";
inline constexpr const char* kTrayLeftGauge = "traylc";
inline constexpr const char* kTrayRightGauge = "trayrc";
// Differs from the first left gauge only by the final "s", as the right pair does, so these names
// too must be matched whole.
inline constexpr const char* kTrayLeftGauge2 = "traylcs";
inline constexpr const char* kTrayRightGauge2 = "trayrcs";
inline constexpr const char* kTrayGauge1Style = "RuvoGauge1";
inline constexpr const char* kTrayGauge2Style = "RuvoGauge2";
inline constexpr const char* kTrayPlay = "trayplay";
inline constexpr const char* kTrayPause = "traypause";
inline constexpr const char* kTrayStop = "traystop";
inline constexpr const char* kTrayPrev = "trayprev";
inline constexpr const char* kTrayNext = "traynext";
inline constexpr const char* kTrayClose = "trayclose";
inline constexpr const char* kTrayRepeat = "trayrepeat";
inline constexpr const char* kTrayShuffle = "trayshuffle";
inline constexpr const char* kTrayTime = "traytime";

}  // namespace ruvo::skins::vocab
