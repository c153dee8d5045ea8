// The options dialog's table: which control edits which key of the
// configuration, on which page, with which built-in caption.
#include <QString>

#include "ruvo/platform/QtText.h"
#include "ruvo/player/dialogs/OptionsDialog.h"

namespace ruvo {

namespace {

using K = TOptionKey;

// Fills the fields that the three builders below share. They then add Get and Set, which the
// dialog calls without checking, so a key built from Base alone would fail. Control doubles as the
// widget's object name and must be unique in the dialog. Section and Key are just carried along:
// the values travel through the struct members bound in Get and Set.
K Base(const char* control, int page, const char16_t* sec, const char16_t* key, K::Kind kind,
       const char* label)
{
    // Value initialisation matters here: Bool and Text set neither Min, Max nor Items, and
    // MakeControl reads Items whatever the type of the key.
    K k{};
    k.Control = control;
    // Must lie between 0 and 9, the pages the dialog builds from this table. A key on another page
    // would get no control, and applying would then hand its Set an empty string, which clears a
    // flag, zeroes a number or empties a text.
    k.Page = page;
    k.Section = sec;
    k.Key = key;
    k.Type = kind;
    k.Label = label;
    return k;
}

// Binds a flag to a check box through two member pointers: the section inside TRuvoSettings, then
// the flag inside that section. S is deduced from both, so a flag paired with a section of another
// type does not compile. With L and &Pl::UseFade, Get reads s.Player.UseFade and returns "1" or
// "0", the same two strings ControlValue makes from a check box.
template <class S>
K Bool(const char* control, int page, S TRuvoSettings::*section, bool S::*member, const char16_t* sec,
       const char16_t* key, const char* label)
{
    K k = Base(control, page, sec, key, K::Check, label);
    // The captures are by value because the parameters are gone once the key is returned. They
    // hold member pointers and no settings object, so the key works on whichever TRuvoSettings is
    // passed in.
    k.Get = [=](const TRuvoSettings& s) {
        return (s.*section).*member ? QStringLiteral("1") : QStringLiteral("0");
    };
    // Just the exact string "1" sets the flag; "true", "0" and an empty string clear it.
    k.Set = [=](TRuvoSettings& s, const QString& v) { (s.*section).*member = v == QLatin1String("1"); };
    return k;
}

// Serves the numeric kinds: Spin, Choice, Radio, Device and Colour. What max means depends on the
// kind: for a Spin it is the highest value allowed, for a Choice or Radio the number of items, one
// above the last index. FmtIndex has max 4 and four items, so its values run from 0 to 3. Colours
// pass 0 and 0, as the dialog gives them no range.
template <class S>
K Int(const char* control, int page, S TRuvoSettings::*section, int32_t S::*member, const char16_t* sec,
      const char16_t* key, K::Kind kind, const char* label, int min, int max, const char* items = "")
{
    K k = Base(control, page, sec, key, kind, label);
    k.Min = min;
    k.Max = max;
    // Texts separated by '|', where the position is the stored number. Inserting a text in the
    // middle renumbers choices already saved, and an empty one between two bars would be dropped
    // by MakeControl and shift those after it.
    k.Items = items;
    k.Get = [=](const TRuvoSettings& s) { return QString::number((s.*section).*member); };
    // Min and Max are not checked here; the spin box enforces them before the value arrives. Text
    // that is not a number becomes 0, since toInt returns 0 when it fails.
    k.Set = [=](TRuvoSettings& s, const QString& v) { (s.*section).*member = v.toInt(); };
    return k;
}

// Serves the kinds whose value is a string: Text, Template, Folder and Font. Apart from the
// conversion between WideString and QString the string passes through unchecked, so an emptied
// edit stores an empty string, and a font is kept as the comma-separated text that FontSpecText
// writes.
template <class S>
K Text(const char* control, int page, S TRuvoSettings::*section, WideString S::*member, const char16_t* sec,
       const char16_t* key, K::Kind kind, const char* label)
{
    K k = Base(control, page, sec, key, kind, label);
    k.Get = [=](const TRuvoSettings& s) { return ToQ((s.*section).*member); };
    k.Set = [=](TRuvoSettings& s, const QString& v) { (s.*section).*member = FromQ(v); };
    return k;
}

using Sys = TRuvoSystemSettings;
using Ev = TRuvoEventSettings;
using Fmt = TRuvoFormatSettings;
using Pls = TRuvoPlsSettings;
using PlC = TRuvoPlColorSettings;
using Vis = TRuvoVisSettings;
using Tray = TRuvoTraySettings;
using SysS = TRuvoSysSettings;
using Hk = TRuvoHotkeySteps;
using Comp = TRuvoCompSettings;
using Pl = TRuvoPlayerSettings;
using Str = TRuvoStreamingSettings;
using Skn = TRuvoSkinSettings;
// One constant per section, to be paired with the type alias of the same section: S with Sys, E
// with Ev and so on. The section does not decide the page: SplashBar comes from System yet stands
// on page 3 among the titles.
constexpr auto S = &TRuvoSettings::System;
constexpr auto E = &TRuvoSettings::Events;
constexpr auto F = &TRuvoSettings::FmtStrings;
// PlsSettings and the PLSettings below are two separate sections with their own types. The
// playlist page takes its fonts from the first and its colours from the second. The compiler
// checks that constant and member belong together, but not the section string beside them.
constexpr auto P = &TRuvoSettings::PlsSettings;
constexpr auto C = &TRuvoSettings::PLSettings;
constexpr auto V = &TRuvoSettings::VisSettings;
constexpr auto T = &TRuvoSettings::TraySettings;
constexpr auto Y = &TRuvoSettings::SysSettings;
constexpr auto H = &TRuvoSettings::HotKeys;
constexpr auto M = &TRuvoSettings::Comps;
constexpr auto L = &TRuvoSettings::Player;
constexpr auto N = &TRuvoSettings::Streaming;
// The underscore keeps it apart from K, the alias of TOptionKey.
constexpr auto K_ = &TRuvoSettings::Skins;

// Pages: 0 general, 1 playback, 2 playlist, 3 titles, 4 network, 5 skins,
// 6 visualisation, 7 tray, 8 system, 9 hints.
std::vector<K> MakeKeys()
{
    // Shared by Click1, Click2 and ClickC, so one order serves three stored numbers: 0 shows or
    // hides the player, 5 is "Nothing". Moving an entry changes the meaning of all three settings.
    const char* trayClicks = "Show or hide the player|Play or pause|Stop|Next track|Menu|Nothing";
    // The order of the entries is the order of the rows on a page, because BuildKeyPage walks the
    // list from front to back. Control and member names need not agree: the control blockmonitor
    // edits BlockMonitor, and p edits Priority. The skin and theme lists of page 5 are not in the
    // table; BuildSkinsPage adds them, and LoadValues and ApplyValues treat them separately.
    std::vector<K> k = {
        // The sleep timer shows this group's caption and first item too.
        Int("RadioGroup1", 0, E, &Ev::AutoPlay, u"Events", u"AutoPlay", K::Radio, "At start-up", 0, 3,
            "Start playback|Restore the last session|Do nothing"),
        Int("RadioGroup2", 0, E, &Ev::ActInPlsEnd, u"Events", u"ActInPlsEnd", K::Radio, "Action", 0, 3,
            "Go on to the next playlist at its end|Play the playlist again at its end|Stop at the end of the "
            "playlist"),
        Bool("NoRepeatPLS_1File", 0, E, &Ev::NoRepeatPLS_1File, u"Events", u"NoRepeatPLS_1File",
             "Do not repeat a playlist of one file"),
        Int("ActInAddFls", 0, E, &Ev::ActInAddFls, u"Events", u"ActInAddFls", K::Choice,
            "Files opened from outside", 0, 3,
            "Add them to the current playlist|Replace the current playlist|Add them to a new playlist"),
        Bool("Add_n_Play", 0, E, &Ev::Add_n_Play, u"Events", u"Add_n_Play", "Play files opened from outside"),
        Bool("Add_n_play2", 0, E, &Ev::Add_n_play2, u"Events", u"Add_n_play2",
             "Play files added to a playing playlist"),
        Bool("NoPrompt_newpls", 0, E, &Ev::NoPrompt_newpls, u"Events", u"NoPrompt_newpls",
             "Create playlists without asking for a name"),
        Bool("QueryAtFileDelete", 0, E, &Ev::QueryAtFileDelete, u"Events", u"QueryAtFileDelete",
             "Confirm moving files to the trash"),
        Bool("Hide2tray", 0, E, &Ev::Hide2tray, u"Events", u"Hide2tray", "Start hidden in the tray"),
        Bool("Logon", 0, S, &Sys::Logon, u"System", u"Logon", "Show the logo while starting"),
        Bool("AutoUpdate", 0, S, &Sys::AutoUpdate, u"System", u"AutoUpdate",
             "Check for a new version at start-up"),
        Bool("UserMode", 0, S, &Sys::UserMode, u"System", u"UserMode", "A configuration of my own"),

        Int("Device", 1, L, &Pl::Device, u"Player", u"Device", K::Device, "Output device", -1, 1000),
        Int("Mixing", 1, L, &Pl::Mixing, u"Player", u"Mixing", K::Spin, "Fade time (ms)", 0, 10000),
        Bool("UseFade", 1, L, &Pl::UseFade, u"Player", u"UseFade", "Crossfade between tracks"),
        Bool("UseEffect", 1, S, &Sys::UseEffect, u"System", u"UseEffect", "Fade on start, pause and stop"),
        Bool("UseCDDB", 1, L, &Pl::UseCDDB, u"Player", u"UseCDDB", "Name CD tracks through the CD database"),
        Bool("BackTime", 1, L, &Pl::BackTime, u"Player", u"BackTime", "Show the remaining time"),
        Bool("AutoEQ", 1, L, &Pl::AutoEQ, u"Player", u"AutoEQ", "Equalizer preset by genre"),
        Bool("Normalize", 1, L, &Pl::Normalize, u"Player", u"Normalize", "Normalise the level"),
        Bool("AutoTrack", 1, P, &Pls::AutoTrack, u"PlsSettings", u"AutoTrack", "Go on to the next track"),
        Int("INC_V", 1, H, &Hk::INC_V, u"HotKeys", u"INC_V", K::Spin, "Volume step", 1, 100),
        Int("INC_S", 1, H, &Hk::INC_S, u"HotKeys", u"INC_S", K::Spin, "Speed step", 1, 100),
        Int("INC_P", 1, H, &Hk::INC_P, u"HotKeys", u"INC_P", K::Spin, "Seek step (s)", 1, 600),

        Int("FmtIndex", 2, P, &Pls::FmtIndex, u"PlsSettings", u"FmtIndex", K::Choice,
            "Format of saved playlists", 0, 4, "PLC|PLA|PLS|M3U"),
        Bool("SaveFullPath", 2, P, &Pls::SaveFullPath, u"PlsSettings", u"SaveFullPath", "Save full paths"),
        Bool("NotSaveDefault", 2, P, &Pls::NotSaveDefault, u"PlsSettings", u"NotSaveDefault",
             "Do not save the playlist \"Default\""),
        Bool("DropAsk", 2, P, &Pls::DropAsk, u"PlsSettings", u"DropAsk", "Ask where dropped files go"),
        Int("DropAction", 2, P, &Pls::DropAction, u"PlsSettings", u"DropAction", K::Choice,
            "Dropped files go", 0, 3, "Where they are dropped|To the end|To the beginning"),
        Bool("AutoScan", 2, P, &Pls::AutoScan, u"PlsSettings", u"AutoScan",
             "Read file information in the background"),
        Bool("UsePLSScroll", 2, S, &Sys::UsePLSScroll, u"System", u"UsePLSScroll",
             "Scroll to the playing line"),
        Bool("SN", 2, P, &Pls::SN, u"PlsSettings", u"SN", "Show line numbers"),
        Bool("ST", 2, P, &Pls::ST, u"PlsSettings", u"ST", "Show durations"),
        Bool("USE_PLS_F", 2, P, &Pls::USE_PLS_F, u"PlsSettings", u"USE_PLS_F",
             "Use the skin's fonts and colours"),
        Text("PLS_NRM", 2, P, &Pls::PLS_NRM, u"PlsSettings", u"PLS_NRM", K::Font, "Normal line"),
        Text("PLS_SEL", 2, P, &Pls::PLS_SEL, u"PlsSettings", u"PLS_SEL", K::Font, "Selected line"),
        Text("PLS_CUR", 2, P, &Pls::PLS_CUR, u"PlsSettings", u"PLS_CUR", K::Font, "Playing line"),
        Int("PLS_CUR_C", 2, C, &PlC::PLS_CUR_C, u"PLSettings", u"PLS_CUR_C", K::Colour, "Playing line colour",
            0, 0),
        Int("PLS_SEL_C", 2, C, &PlC::PLS_SEL_C, u"PLSettings", u"PLS_SEL_C", K::Colour, "Selection colour", 0,
            0),
        Int("PLS_BK", 2, C, &PlC::PLS_BK, u"PLSettings", u"PLS_BK", K::Colour, "Background colour", 0, 0),
        Int("PLS_CHECK", 2, C, &PlC::PLS_CHECK, u"PLSettings", u"PLS_CHECK", K::Colour, "Mark colour", 0, 0),

        Text("FmtPlsItem", 3, F, &Fmt::FmtPlsItem, u"FmtStrings", u"FmtPlsItem", K::Template,
             "Playlist line"),
        Text("FmtRunStr", 3, F, &Fmt::FmtRunStr, u"FmtStrings", u"FmtRunStr", K::Template, "Scrolling title"),
        Text("FmtSplash", 3, F, &Fmt::FmtSplash, u"FmtStrings", u"FmtSplash", K::Template, "Splash title"),
        Text("FmtSplashText", 3, F, &Fmt::FmtSplashText, u"FmtStrings", u"FmtSplashText", K::Template,
             "Splash text"),
        Text("FmtClipBrd", 3, F, &Fmt::FmtClipBrd, u"FmtStrings", u"FmtClipBrd", K::Template, "Clipboard"),
        Text("SortPatterns", 3, F, &Fmt::SortPatterns, u"FmtStrings", u"SortPatterns", K::Text,
             "Sort patterns (<name> pattern|...)"),
        Bool("ShowSplash", 3, F, &Fmt::ShowSplash, u"FmtStrings", u"ShowSplash", "Show the title splash"),
        Int("Interval", 3, F, &Fmt::Interval, u"FmtStrings", u"Interval", K::Spin, "Scrolling speed", 5,
            5000),
        Int("SplashWait", 3, M, &Comp::SplashWait, u"Comps", u"SplashWait", K::Spin, "Splash time (ms)", 100,
            60000),
        Int("SplashPosition", 3, M, &Comp::SplashPosition, u"Comps", u"SplashPosition", K::Choice,
            "Splash position", 0, 5, "Top left|Top right|Bottom left|Bottom right|Centre"),
        Int("SplashColor", 3, M, &Comp::SplashColor, u"Comps", u"SplashColor", K::Colour, "Splash colour", 0,
            0),
        Text("SplashBar", 3, S, &Sys::SplashBar, u"System", u"SplashBar", K::Font, "Splash title font"),
        Text("SplashBarText", 3, S, &Sys::SplashBarText, u"System", u"SplashBarText", K::Font,
             "Splash text font"),

        Int("PreBuf", 4, N, &Str::PreBuf, u"Streaming", u"PreBuf", K::Spin, "Network buffer (ms)", 0, 60000),
        Int("TimeOut", 4, N, &Str::TimeOut, u"Streaming", u"TimeOut", K::Spin, "Time-out (ms)", 500, 120000),
        Text("Proxy", 4, N, &Str::Proxy, u"Streaming", u"Proxy", K::Text, "Proxy (user:pass@host:port)"),
        Int("CaptureBPS", 4, N, &Str::CaptureBPS, u"Streaming", u"CaptureBPS", K::Choice, "Capture bit rate",
            0, 4, "64 kbps|128 kbps|192 kbps|320 kbps"),
        Int("CaptureFMT", 4, N, &Str::CaptureFMT, u"Streaming", u"CaptureFMT", K::Choice, "Capture format", 0,
            2, "As the stream sends it|MP3"),
        Text("CapFolder", 4, N, &Str::CapFolder, u"Streaming", u"CapFolder", K::Folder, "Capture folder"),

        Bool("skinanimation", 5, S, &Sys::SkinAnimation, u"System", u"skinanimation", "Animate the display"),
        Int("RunStrANIM", 5, S, &Sys::RunStrANIM, u"System", u"RunStrANIM", K::Choice, "Scrolling title", 0,
            3, "Still|Scrolling|Bouncing"),
        Bool("UseBtnHideEffect", 5, C, &PlC::UseBtnHideEffect, u"PLSettings", u"UseBtnHideEffect",
             "Button hide effect"),
        Bool("CustomMenu", 5, K_, &Skn::CustomMenu, u"Skins", u"CustomMenu", "Menus in my own colours"),
        Int("MenuNRM", 5, K_, &Skn::MenuNRM, u"Skins", u"MenuNRM", K::Colour, "Menu", 0, 0),
        Int("MenuSel", 5, K_, &Skn::MenuSel, u"Skins", u"MenuSel", K::Colour, "Selected item", 0, 0),
        Int("MenuGTR", 5, K_, &Skn::MenuGTR, u"Skins", u"MenuGTR", K::Colour, "Gutter", 0, 0),
        Int("MenuBRD", 5, K_, &Skn::MenuBRD, u"Skins", u"MenuBRD", K::Colour, "Border", 0, 0),
        Text("MenuFont", 5, K_, &Skn::MenuFont, u"Skins", u"MenuFont", K::Font, "Menu font"),

        Int("VisSpeed", 6, V, &Vis::VisSpeed, u"VisSettings", u"VisSpeed", K::Spin, "Refresh interval (ms)",
            10, 1000),
        Bool("PB_N", 6, V, &Vis::PB_N, u"VisSettings", u"PB_N",
             "Open the visualisation window at normal size"),
        Int("PB_N_W", 6, V, &Vis::PB_N_W, u"VisSettings", u"PB_N_W", K::Spin, "Normal width", 50, 8000),
        Int("PB_N_H", 6, V, &Vis::PB_N_H, u"VisSettings", u"PB_N_H", K::Spin, "Normal height", 50, 8000),
        Int("PB_F_W", 6, V, &Vis::PB_F_W, u"VisSettings", u"PB_F_W", K::Spin, "Large width", 50, 8000),
        Int("PB_F_H", 6, V, &Vis::PB_F_H, u"VisSettings", u"PB_F_H", K::Spin, "Large height", 50, 8000),

        Int("Click1", 7, T, &Tray::Click1, u"TraySettings", u"Click1", K::Choice, "Click", 0, 6, trayClicks),
        Int("Click2", 7, T, &Tray::Click2, u"TraySettings", u"Click2", K::Choice, "Double click", 0, 6,
            trayClicks),
        Int("ClickC", 7, T, &Tray::ClickC, u"TraySettings", u"ClickC", K::Choice, "Middle click", 0, 6,
            trayClicks),
        Bool("StatusAtTray", 7, T, &Tray::StatusAtTray, u"TraySettings", u"StatusAtTray",
             "Show the player's state on the icon"),
        Bool("Always", 7, T, &Tray::Always, u"TraySettings", u"Always", "Always show the tray icon"),
        Bool("AutoShow", 7, T, &Tray::AutoShow, u"TraySettings", u"AutoShow", "Show the track on a change"),
        Int("TrayTimer", 7, T, &Tray::TrayTimer, u"TraySettings", u"TrayTimer", K::Spin, "Icon update (ms)",
            100, 60000),
        Int("IconID", 7, T, &Tray::IconID, u"TraySettings", u"IconID", K::Spin, "Icon picture", 0, 15),
        Bool("TrayCotnrol", 7, S, &Sys::TrayCotnrol, u"System", u"TrayCotnrol",
             "No control panel when hidden in the tray"),
        Bool("TC_SOT", 7, S, &Sys::TC_SOT, u"System", u"TC_SOT", "Control panel stays on top"),
        Bool("TC_NHFI", 7, S, &Sys::TC_NHFI, u"System", u"TC_NHFI", "Control panel does not hide"),

        Int("SysFileAdd", 8, Y, &SysS::SysFileAdd, u"SysSettings", u"SysFileAdd", K::Choice,
            "Files opened from the file manager", 0, 3, "Play them|Add them|Add them to a new playlist"),
        Bool("SysFileAP", 8, Y, &SysS::SysFileAP, u"SysSettings", u"SysFileAP", "Play inserted audio CDs"),
        Bool("RegMenu", 8, Y, &SysS::RegMenu, u"SysSettings", u"RegMenu", "File manager actions"),
        Bool("RegSys", 8, Y, &SysS::RegSys, u"SysSettings", u"RegSys", "Open the registered file types"),
        Bool("FStayOnTop", 8, Y, &SysS::FStayOnTop, u"SysSettings", u"FStayOnTop",
             "Main window stays on top"),
        Bool("HideTask", 8, S, &Sys::HideTask, u"System", u"HideTask", "No taskbar button"),
        Bool("blockmonitor", 8, S, &Sys::BlockMonitor, u"System", u"blockmonitor",
             "Keep the screen on while playing"),
        Int("p", 8, S, &Sys::Priority, u"System", u"p", K::Choice, "Priority", 0, 2, "Lower|Normal"),
        Bool("WINAMP_EMUL", 8, S, &Sys::WINAMP_EMUL, u"System", u"WINAMP_EMUL", "Winamp plug-in emulation"),
        Text("TagCodePage", 8, S, &Sys::TagCodePage, u"System", u"TagCodePage", K::Text,
             "Code page of 8-bit tags"),
        Text("CodePage", 8, S, &Sys::CodePage, u"System", u"CodePage", K::Text,
             "Code page of exchange files"),

        Bool("ShowHint", 9, M, &Comp::ShowHint, u"Comps", u"ShowHint", "Show hints"),
        Text("HintFont", 9, M, &Comp::HintFont, u"Comps", u"HintFont", K::Font, "Hint font"),
        Int("HintColor", 9, M, &Comp::HintColor, u"Comps", u"HintColor", K::Colour, "Hint colour", 0, 0),
        Int("HintBorder", 9, M, &Comp::HintBorder, u"Comps", u"HintBorder", K::Colour, "Hint border", 0, 0),
    };
    // The process priority: 32 is normal, below it the player runs nicer.
    for (K& key : k)
        if (QLatin1String(key.Control) == QLatin1String("p")) {
            // Replaces the getter that Int installed, because the stored priority is not a list
            // index. A stored 16 or 31 shows as entry 0, "Lower", while 32 and 40 show as entry 1,
            // "Normal".
            key.Get = [](const TRuvoSettings& s) { return QString::number(s.System.Priority < 32 ? 0 : 1); };
            // The way back knows two results: "0" stores 16, anything else 32. Applying the dialog
            // therefore changes other values, so a stored 20 becomes 16 and a stored 40 becomes
            // 32. Both functions and the items of the row have to change together.
            key.Set = [](TRuvoSettings& s, const QString& v) {
                s.System.Priority = v == QLatin1String("0") ? 16 : 32;
            };
        }
    return k;
}

}  // namespace

// Hands out one shared table by reference. The dialog walks it for each page it builds and again
// on load and apply, so these steps agree on which controls exist and in what order.
const std::vector<TOptionKey>& OptionKeys()
{
    // Built on the first call; the language guarantees that this happens once even if two threads
    // arrive together. Later calls return the same vector.
    static const std::vector<TOptionKey> keys = MakeKeys();
    return keys;
}

}  // namespace ruvo
