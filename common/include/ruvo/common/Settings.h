// The configuration "RUVO.INI" as typed settings with their defaults.
//
// Each section is a struct whose members start at their defaults; Load reads
// every key with the member's default as fallback, so a missing or malformed
// key (a number that is not one) leaves the default and start-up always
// completes. Booleans are "1"/"0" and true only for "1"; colours are decimal
// integers; fonts are "name,colour,size,style" texts; binary values are
// upper-case hexadecimal digits.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "ruvo/common/IniFile.h"
#include "ruvo/common/WideString.h"

namespace ruvo {

// The desktop's button face colour: the window layer resolves this system
// colour code, which is also what configurations written elsewhere hold.
constexpr int32_t kColorButtonFace = static_cast<int32_t>(0x8000000F);
// The file-type registration version the player writes.
constexpr int32_t kRegVersion = 1778;

using TRuvoBytes = std::vector<uint8_t>;

// `System` (and `system`: section names ignore case).
struct TRuvoSystemSettings {
    WideString LangFile;
    int32_t RegVersion = 0;
    TRuvoBytes HKSettings;  // the hotkey table: EncodeHotkeys/DecodeHotkeys (HotkeyTable.h)
    int32_t Volume = 100;
    int32_t Balance = 50;
    int32_t Speed = 50;
    bool Mute = false;
    bool Repeat = false;
    bool Shuffle = false;
    int32_t Status = 0;
    int32_t SeekPos = 0;
    std::optional<int32_t> Left, Top;  // absent: the window is centred
    bool Rolled = true;
    int32_t RollHeight = 500;
    bool HideNado = false;
    bool HideTask = false;
    bool Logon = true;
    WideString LastDir, LastPlsDir;  // default: the home folder
    WideString Vis = u"Analog Meter";
    bool SkinAnimation = true;
    int32_t RunStrANIM = 1;
    bool EQVIS = false;
    WideString EQSName;
    TRuvoBytes EQS, UserEQ;
    int32_t Echo = 0, Chorus = 0, Flanger = 0, Reverb = 0;
    WideString WinampDSP;
    bool UseEffect = true;
    int32_t Priority = 32;  // key "p"
    bool LoadAllplg = true;
    bool BlockMonitor = true;
    bool UsePLSScroll = true;
    WideString SplashBar = u"Tahoma,16777215,26,2";
    WideString SplashBarText = u"Tahoma,16777215,18,2";
    bool AutoUpdate = true;
    bool TrayCotnrol = false;  // true: do not use the tray control window
    bool TC_SOT = false, TC_NHFI = false;
    std::optional<int32_t> Tray_X, Tray_Y;  // absent: computed corner position
    bool WINAMP_EMUL = true;
    bool UserMode = true;  // a copy: the mode file decides (QueryUserMode)
    bool NotShowStd = false;
    // 8-bit texts: tags without an encoding, and the exchange files.
    WideString TagCodePage = u"WINDOWS-1252";
    WideString CodePage = u"UTF-8";

    bool operator==(const TRuvoSystemSettings&) const = default;
};

struct TRuvoEQSettings {
    bool EQDefPos = false;
    int32_t Showing = 100;
    bool Animate = true;

    bool operator==(const TRuvoEQSettings&) const = default;
};

struct TRuvoSkinSettings {
    WideString DefaultSkin;
    int32_t Theme = 0;
    bool CustomMenu = false;
    int32_t MenuNRM = kColorButtonFace, MenuSel = 8421504, MenuGTR = 8421504, MenuBRD = 0;
    WideString MenuFont = u"Arial,0,14,0";

    bool operator==(const TRuvoSkinSettings&) const = default;
};

struct TRuvoEventSettings {
    bool Hide2tray = false;
    int32_t AutoPlay = 1;  // 0 play the current track, 1 restore the last run, 2 do not play
    int32_t ActInPlsEnd = 1;
    bool NoRepeatPLS_1File = true;
    int32_t ActInAddFls = 0;
    bool Add_n_Play = true, Add_n_play2 = false;
    bool NoPrompt_newpls = true;
    bool QueryAtFileDelete = true;

    bool operator==(const TRuvoEventSettings&) const = default;
};

struct TRuvoFormatSettings {
    WideString FmtPlsItem = u"%a - %N";
    WideString FmtRunStr = u".:: %T :: %a - %N :: %E :: %H, %B, %S ::.";
    WideString FmtSplash = u"%a :: %N :: %T";
    WideString FmtSplashText = u"[%E] <%H, %B, %C, %S>";
    WideString FmtClipBrd = u"[%E] [%T] %a - %N   </%H/%B/%S/>";
    WideString SortPatterns = u"<Artist - Title> %a - %N|<Creation Date> %Dc";
    bool ShowSplash = false;
    int32_t Interval = 100;

    bool operator==(const TRuvoFormatSettings&) const = default;
};

struct TRuvoPlsSettings {
    int32_t FmtIndex = 0;  // 0 PLC, 1 PLA, 2 PLS, 3 M3U
    bool SaveFullPath = true;
    bool NotSaveDefault = false;
    bool DropAsk = true;
    int32_t DropAction = 1;
    bool AutoScan = true, AutoTrack = true;
    bool USE_PLS_F = true, SN = true, ST = true;
    WideString PLS_CUR = u"Arial,0,14,0", PLS_NRM = u"Arial,0,14,0", PLS_SEL = u"Arial,0,14,0";

    bool operator==(const TRuvoPlsSettings&) const = default;
};

// `PLSettings`: the playlist colours.
struct TRuvoPlColorSettings {
    int32_t PLS_CHECK = 8421504, PLS_CUR_C = 16777215, PLS_SEL_C = 8421504, PLS_BK = 0;
    bool UseBtnHideEffect = true;

    bool operator==(const TRuvoPlColorSettings&) const = default;
};

struct TRuvoVisSettings {
    int32_t VisSpeed = 33;
    bool PB_N = false;
    int32_t PB_N_W = 120, PB_N_H = 90, PB_F_W = 640, PB_F_H = 480;

    bool operator==(const TRuvoVisSettings&) const = default;
};

struct TRuvoTraySettings {
    int32_t Click1 = 0, Click2 = 4, ClickC = 1;
    bool StatusAtTray = true, Always = true, AutoShow = true;
    int32_t TrayTimer = 1500;
    int32_t IconID = 0;

    bool operator==(const TRuvoTraySettings&) const = default;
};

struct TRuvoSysSettings {
    int32_t SysFileAdd = 1;
    bool SysFileAP = true, RegMenu = true, RegSys = true;
    bool FStayOnTop = false;

    bool operator==(const TRuvoSysSettings&) const = default;
};

// `HotKeys`: command steps (the shortcut table itself is System/HKSettings).
struct TRuvoHotkeySteps {
    int32_t INC_V = 2, INC_S = 5, INC_P = 5;

    bool operator==(const TRuvoHotkeySteps&) const = default;
};

struct TRuvoCompSettings {
    bool ShowHint = true;
    WideString HintFont = u"Tahoma,0,12,0";
    int32_t HintColor = 16777215, HintBorder = 0;
    int32_t SplashWait = 3000, SplashPosition = 0, SplashColor = 0;

    bool operator==(const TRuvoCompSettings&) const = default;
};

struct TRuvoPlayerSettings {
    int32_t Device = -1;
    int32_t Mixing = 500;
    bool UseFade = true, UseCDDB = true;
    bool BackTime = false, AutoEQ = false, Normalize = false;

    bool operator==(const TRuvoPlayerSettings&) const = default;
};

struct TRuvoStreamingSettings {
    int32_t PreBuf = 5000, TimeOut = 5000;
    WideString Proxy;
    int32_t CaptureBPS = 1, CaptureFMT = 0;
    WideString CapFolder;  // default: the user's documents folder

    bool operator==(const TRuvoStreamingSettings&) const = default;
};

struct TRuvoSearchSettings {
    bool Title = true, Artist = true, Album = true, Genre = true, File = true, Callback = true;

    bool operator==(const TRuvoSearchSettings&) const = default;
};

struct TRuvoSavedPlaylist {
    WideString File;      // "pls" + N: file name in the playlists folder
    int32_t Cursor = -1;  // "plsid" + N

    bool operator==(const TRuvoSavedPlaylist&) const = default;
};

// `playlists`: the open playlists of the last run.
struct TRuvoPlaylistSettings {
    std::vector<TRuvoSavedPlaylist> Items;
    WideString Current, LastPls;

    bool operator==(const TRuvoPlaylistSettings&) const = default;
};

struct TRuvoSettings {
    TRuvoSettings();  // fills the defaults that depend on the user's folders

    TRuvoSystemSettings System;
    TRuvoEQSettings EQ;
    TRuvoSkinSettings Skins;
    TRuvoEventSettings Events;
    TRuvoFormatSettings FmtStrings;
    TRuvoPlsSettings PlsSettings;
    TRuvoPlColorSettings PLSettings;
    TRuvoVisSettings VisSettings;
    TRuvoTraySettings TraySettings;
    TRuvoSysSettings SysSettings;
    TRuvoHotkeySteps HotKeys;
    TRuvoCompSettings Comps;
    TRuvoPlayerSettings Player;
    TRuvoStreamingSettings Streaming;
    TRuvoSearchSettings Search;
    bool AnalogMeterStereo = true;  // `Analog Meter`/`Stereo`
    TWideStrArr Visuals;            // `Visuals`: Count, "Visual" + N
    TWideStrArr Plugins;            // `plugins`: Count, "Plugin" + N
    TRuvoPlaylistSettings Playlists;

    // Every key, each missing or malformed one keeping its default. Then the
    // registration version rule: a version other than 1778 becomes 1778 and
    // RegVersionChanged tells the caller.
    void Load(TRuvoIniFileW& ini);
    // Every key; `FirstStart` is written 0. The numbered lists and
    // `playlists` are written anew (their sections erased first).
    void Save(TRuvoIniFileW& ini) const;

    bool RegVersionChanged = false;

    bool operator==(const TRuvoSettings&) const = default;
};

// Sets the code pages of the 8-bit texts from the settings (an empty or
// unknown name keeps the built-in default).
void ApplyCodePages(const TRuvoSettings& settings);

// Reads an integer without raising: a malformed text gives the default.
int32_t ReadIntegerSafe(TRuvoIniFileW& ini, const WideString& section, const WideString& key, int32_t def);

}  // namespace ruvo
