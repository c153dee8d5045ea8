/*
 * Moves the program's settings between a TRuvoSettings object and an INI file. Load and Save run
 * the same table, VisitSettings, with a Loader or a Saver, so a key is read and written under one
 * name. What does not fit the table, such as numbered lists, playlists and a key with two homes,
 * is handled around it. ApplyCodePages then hands the two stored code pages to the text
 * conversion.
 */
#include "ruvo/common/Settings.h"

#include <iconv.h>

#include <algorithm>

#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Stream.h"
#include "ruvo/common/Unicode.h"

namespace ruvo {

namespace {

using Key = const char16_t*;

// Reads each key into its member, the member's value being the default.
struct Loader {
    // Held by reference, as in Saver, so the INI object must outlive the visitor.
    TRuvoIniFileW& ini;
    void Bool(Key s, Key k, bool& v) { v = ini.ReadBool(s, k, v); }
    // Text that is not a number leaves the member at its default: with a default of 50, "80" gives
    // 80 and "abc" gives 50.
    void Int(Key s, Key k, int32_t& v) { v = ReadIntegerSafe(ini, s, k, v); }
    void Str(Key s, Key k, WideString& v) { v = ini.ReadString(s, k, v); }
    void OptInt(Key s, Key k, std::optional<int32_t>& v)
    {
        // Read into a local first, so that a missing or unreadable number leaves the optional as
        // it was. A stored 0 thus stays distinct from no value.
        int32_t n;
        if (TryStrToInt(ini.ReadString(s, k, WideString()), n)) v = n;
    }
    void Bytes(Key s, Key k, TRuvoBytes& v)
    {
        TRuvoMemoryStream stream;
        // The member is replaced only when the read succeeds; otherwise its default bytes remain.
        if (ini.ReadBinaryStream(s, k, &stream)) v = stream.Bytes();
    }
};

// The writing twin of Loader. Method names and argument order must match it, since VisitSettings
// is compiled against both, and the values are taken as const because Save is const. A new kind of
// value needs a method in each.
struct Saver {
    TRuvoIniFileW& ini;
    void Bool(Key s, Key k, const bool& v) { ini.WriteBool(s, k, v); }
    void Int(Key s, Key k, const int32_t& v) { ini.WriteInteger(s, k, v); }
    void Str(Key s, Key k, const WideString& v) { ini.WriteString(s, k, v); }
    void OptInt(Key s, Key k, const std::optional<int32_t>& v)
    {
        // An unset value writes nothing and leaves a key already in the file as it is.
        if (v) ini.WriteInteger(s, k, *v);
    }
    void Bytes(Key s, Key k, const TRuvoBytes& v)
    {
        if (v.empty()) return;  // an empty value would read back as absent anyway
        TRuvoMemoryStream stream(v);
        ini.WriteBinaryStream(s, k, stream);
    }
};

// The one table of sections and keys, for reading and for writing.
template <class V, class S>
void VisitSettings(V& v, S& st)
{
    // S is TRuvoSettings when loading and const TRuvoSettings when saving, so auto& gives Loader
    // writable members and Saver read-only ones. One line per setting serves both directions;
    // changing a section or key name here loses the values already stored under the old one.
    auto& s = st.System;
    const Key sys = u"System";
    // InitLanguage and SetLanguage use this same key directly on the main configuration, so the
    // name must stay the same there.
    v.Str(sys, u"LangFile", s.LangFile);
    v.Int(sys, u"RegVersion", s.RegVersion);
    v.Bytes(sys, u"HKSettings", s.HKSettings);
    v.Int(sys, u"Volume", s.Volume);
    v.Int(sys, u"Balance", s.Balance);
    v.Int(sys, u"speed", s.Speed);
    v.Bool(sys, u"Mute", s.Mute);
    v.Bool(sys, u"repeat", s.Repeat);
    v.Bool(sys, u"shuffle", s.Shuffle);
    v.Int(sys, u"Status", s.Status);
    v.Int(sys, u"SeekPos", s.SeekPos);
    // Optional, because any number, 0 included, can be a real coordinate; unset means no position
    // was stored.
    v.OptInt(sys, u"Left", s.Left);
    v.OptInt(sys, u"Top", s.Top);
    v.Bool(sys, u"Rolled", s.Rolled);
    v.Int(sys, u"RollHeight", s.RollHeight);
    // PortableCopy writes this key and Hide2tray by name into the copy's configuration, so a
    // renamed key has to change there too.
    v.Bool(sys, u"HideNado", s.HideNado);
    v.Bool(sys, u"HideTask", s.HideTask);
    v.Bool(sys, u"Logon", s.Logon);
    v.Str(sys, u"LastDir", s.LastDir);
    v.Str(sys, u"LastPlsDir", s.LastPlsDir);
    v.Str(sys, u"vis", s.Vis);
    v.Bool(sys, u"skinanimation", s.SkinAnimation);
    v.Int(sys, u"RunStrANIM", s.RunStrANIM);
    v.Bool(sys, u"EQVIS", s.EQVIS);
    v.Str(sys, u"EQSName", s.EQSName);
    v.Bytes(sys, u"EQS", s.EQS);
    v.Bytes(sys, u"UserEQ", s.UserEQ);
    v.Int(sys, u"Echo", s.Echo);
    v.Int(sys, u"Chorus", s.Chorus);
    v.Int(sys, u"Flanger", s.Flanger);
    v.Int(sys, u"Reverb", s.Reverb);
    v.Str(sys, u"WinampDSP", s.WinampDSP);
    v.Bool(sys, u"UseEffect", s.UseEffect);
    v.Int(sys, u"p", s.Priority);
    v.Bool(sys, u"LoadAllplg", s.LoadAllplg);
    v.Bool(sys, u"blockmonitor", s.BlockMonitor);
    v.Bool(sys, u"UsePLSScroll", s.UsePLSScroll);
    v.Str(sys, u"SplashBar", s.SplashBar);
    v.Str(sys, u"SplashBarText", s.SplashBarText);
    v.Bool(sys, u"AutoUpdate", s.AutoUpdate);
    // The key is spelled as in existing files; another spelling would no longer find their value.
    v.Bool(sys, u"TrayCotnrol", s.TrayCotnrol);
    v.Bool(sys, u"TC_SOT", s.TC_SOT);
    v.Bool(sys, u"TC_NHFI", s.TC_NHFI);
    v.OptInt(sys, u"Tray_X", s.Tray_X);
    v.OptInt(sys, u"Tray_Y", s.Tray_Y);
    v.Bool(sys, u"WINAMP_EMUL", s.WINAMP_EMUL);
    // PortableCopy reads a key of this name from the mode file, to decide which configuration
    // folder to take along.
    v.Bool(sys, u"UserMode", s.UserMode);
    v.Bool(u"system", u"notshowstd", s.NotShowStd);
    v.Str(sys, u"TagCodePage", s.TagCodePage);
    v.Str(sys, u"CodePage", s.CodePage);

    auto& eq = st.EQ;
    v.Bool(u"EQ", u"EQDefPos", eq.EQDefPos);
    v.Int(u"EQ", u"Showing", eq.Showing);
    v.Bool(u"EQ", u"Animate", eq.Animate);

    auto& sk = st.Skins;
    v.Str(u"Skins", u"DefaultSkin", sk.DefaultSkin);
    v.Int(u"Skins", u"Theme", sk.Theme);
    v.Bool(u"Skins", u"CustomMenu", sk.CustomMenu);
    v.Int(u"Skins", u"MenuNRM", sk.MenuNRM);
    v.Int(u"Skins", u"MenuSel", sk.MenuSel);
    v.Int(u"Skins", u"MenuGTR", sk.MenuGTR);
    v.Int(u"Skins", u"MenuBRD", sk.MenuBRD);
    v.Str(u"Skins", u"MenuFont", sk.MenuFont);

    auto& ev = st.Events;
    v.Bool(u"Events", u"Hide2tray", ev.Hide2tray);
    v.Int(u"Events", u"AutoPlay", ev.AutoPlay);
    v.Int(u"Events", u"ActInPlsEnd", ev.ActInPlsEnd);
    v.Bool(u"Events", u"NoRepeatPLS_1File", ev.NoRepeatPLS_1File);
    v.Int(u"Events", u"ActInAddFls", ev.ActInAddFls);
    v.Bool(u"Events", u"Add_n_Play", ev.Add_n_Play);
    v.Bool(u"Events", u"Add_n_play2", ev.Add_n_play2);
    v.Bool(u"Events", u"NoPrompt_newpls", ev.NoPrompt_newpls);
    v.Bool(u"Events", u"QueryAtFileDelete", ev.QueryAtFileDelete);

    auto& f = st.FmtStrings;
    v.Str(u"FmtStrings", u"FmtPlsItem", f.FmtPlsItem);
    v.Str(u"FmtStrings", u"FmtRunStr", f.FmtRunStr);
    v.Str(u"FmtStrings", u"FmtSplash", f.FmtSplash);
    v.Str(u"FmtStrings", u"FmtSplashText", f.FmtSplashText);
    v.Str(u"FmtStrings", u"FmtClipBrd", f.FmtClipBrd);
    v.Str(u"FmtStrings", u"SortPatterns", f.SortPatterns);
    v.Bool(u"FmtStrings", u"ShowSplash", f.ShowSplash);
    v.Int(u"FmtStrings", u"Interval", f.Interval);

    auto& p = st.PlsSettings;
    v.Int(u"PlsSettings", u"FmtIndex", p.FmtIndex);
    v.Bool(u"PlsSettings", u"SaveFullPath", p.SaveFullPath);
    v.Bool(u"PlsSettings", u"NotSaveDefault", p.NotSaveDefault);
    v.Bool(u"PlsSettings", u"DropAsk", p.DropAsk);
    v.Int(u"PlsSettings", u"DropAction", p.DropAction);
    v.Bool(u"PlsSettings", u"AutoScan", p.AutoScan);
    v.Bool(u"PlsSettings", u"AutoTrack", p.AutoTrack);
    v.Bool(u"PlsSettings", u"USE_PLS_F", p.USE_PLS_F);
    v.Bool(u"PlsSettings", u"SN", p.SN);
    v.Bool(u"PlsSettings", u"ST", p.ST);
    v.Str(u"PlsSettings", u"PLS_CUR", p.PLS_CUR);
    v.Str(u"PlsSettings", u"PLS_NRM", p.PLS_NRM);
    v.Str(u"PlsSettings", u"PLS_SEL", p.PLS_SEL);

    // This section differs from PlsSettings above by one letter s. They are separate groups:
    // PLS_CUR there is a string, PLS_CUR_C here an integer.
    auto& c = st.PLSettings;
    v.Int(u"PLSettings", u"PLS_CHECK", c.PLS_CHECK);
    v.Int(u"PLSettings", u"PLS_CUR_C", c.PLS_CUR_C);
    v.Int(u"PLSettings", u"PLS_SEL_C", c.PLS_SEL_C);
    v.Int(u"PLSettings", u"PLS_BK", c.PLS_BK);
    v.Bool(u"PLSettings", u"UseBtnHideEffect", c.UseBtnHideEffect);

    auto& vs = st.VisSettings;
    v.Int(u"VisSettings", u"VisSpeed", vs.VisSpeed);
    v.Bool(u"VisSettings", u"PB_N", vs.PB_N);
    v.Int(u"VisSettings", u"PB_N_W", vs.PB_N_W);
    v.Int(u"VisSettings", u"PB_N_H", vs.PB_N_H);
    v.Int(u"VisSettings", u"PB_F_W", vs.PB_F_W);
    v.Int(u"VisSettings", u"PB_F_H", vs.PB_F_H);

    auto& t = st.TraySettings;
    v.Int(u"TraySettings", u"Click1", t.Click1);
    v.Int(u"TraySettings", u"Click2", t.Click2);
    v.Int(u"TraySettings", u"ClickC", t.ClickC);
    v.Bool(u"TraySettings", u"StatusAtTray", t.StatusAtTray);
    v.Bool(u"TraySettings", u"Always", t.Always);
    v.Bool(u"TraySettings", u"AutoShow", t.AutoShow);
    v.Int(u"TraySettings", u"TrayTimer", t.TrayTimer);
    v.Int(u"TraySettings", u"IconID", t.IconID);

    auto& ss = st.SysSettings;
    v.Int(u"SysSettings", u"SysFileAdd", ss.SysFileAdd);
    v.Bool(u"SysSettings", u"SysFileAP", ss.SysFileAP);
    v.Bool(u"SysSettings", u"RegMenu", ss.RegMenu);
    v.Bool(u"SysSettings", u"RegSys", ss.RegSys);
    v.Bool(u"SysSettings", u"FStayOnTop", ss.FStayOnTop);

    auto& hk = st.HotKeys;
    v.Int(u"HotKeys", u"INC_V", hk.INC_V);
    v.Int(u"HotKeys", u"INC_S", hk.INC_S);
    v.Int(u"HotKeys", u"INC_P", hk.INC_P);

    auto& cm = st.Comps;
    v.Bool(u"Comps", u"ShowHint", cm.ShowHint);
    v.Str(u"Comps", u"HintFont", cm.HintFont);
    v.Int(u"Comps", u"HintColor", cm.HintColor);
    v.Int(u"Comps", u"HintBorder", cm.HintBorder);
    v.Int(u"Comps", u"SplashWait", cm.SplashWait);
    v.Int(u"Comps", u"SplashPosition", cm.SplashPosition);
    v.Int(u"Comps", u"SplashColor", cm.SplashColor);

    auto& pl = st.Player;
    v.Int(u"Player", u"Device", pl.Device);
    v.Int(u"Player", u"Mixing", pl.Mixing);
    v.Bool(u"Player", u"UseFade", pl.UseFade);
    v.Bool(u"Player", u"UseCDDB", pl.UseCDDB);
    v.Bool(u"Player", u"BackTime", pl.BackTime);
    v.Bool(u"Player", u"AutoEQ", pl.AutoEQ);
    v.Bool(u"Player", u"Normalize", pl.Normalize);

    auto& sm = st.Streaming;
    v.Int(u"Streaming", u"PreBuf", sm.PreBuf);
    v.Int(u"Streaming", u"TimeOut", sm.TimeOut);
    v.Str(u"Streaming", u"Proxy", sm.Proxy);
    v.Int(u"Streaming", u"CaptureBPS", sm.CaptureBPS);
    v.Int(u"Streaming", u"CaptureFMT", sm.CaptureFMT);
    v.Str(u"Streaming", u"CapFolder", sm.CapFolder);

    auto& se = st.Search;
    v.Bool(u"Search", u"Title", se.Title);
    v.Bool(u"Search", u"Artist", se.Artist);
    v.Bool(u"Search", u"Album", se.Album);
    v.Bool(u"Search", u"Genre", se.Genre);
    v.Bool(u"Search", u"File", se.File);
    v.Bool(u"Search", u"Callback", se.Callback);

    // This one sits directly in the settings object instead of in a group, and its section name
    // contains a space.
    v.Bool(u"Analog Meter", u"Stereo", st.AnalogMeterStereo);
}

// Numbered(u"pls", 3) gives "pls3"; the numbering of the lists starts at 0.
WideString Numbered(const char16_t* prefix, int n)
{
    return WideString(prefix) + AsciiToWide(std::to_string(n));
}

// A count taken from the file, bounded by the lines the section holds.
int32_t StoredCount(TRuvoIniFileW& ini, const WideString& section)
{
    const int s = ini.FindSection(section);
    if (s < 0) return 0;
    // Each stored entry takes at least one line, so the line count never cuts an honest list but
    // stops a damaged Count from causing a huge loop: Count=1000000 in a section of 5 lines gives
    // 5. A negative Count passes through, and the callers' loops then do not run.
    return std::min(ReadIntegerSafe(ini, section, u"Count", 0), ini.SectionLines(s)->Count());
}

TWideStrArr ReadNumberedList(TRuvoIniFileW& ini, const WideString& section, const char16_t* prefix)
{
    TWideStrArr list;
    const int32_t count = StoredCount(ini, section);
    // Reading stops at the first missing number: with Count=3 but only Visual0 and Visual2
    // present, the list has one entry.
    for (int32_t i = 0; i < count && ini.ValueExists(section, Numbered(prefix, i)); ++i)
        list.push_back(ini.ReadString(section, Numbered(prefix, i), WideString()));
    return list;
}

void WriteNumberedList(TRuvoIniFileW& ini, const WideString& section, const char16_t* prefix,
                       const TWideStrArr& list)
{
    // Without this, a list that became shorter would leave its old higher-numbered entries in the
    // section.
    ini.EraseSection(section);
    ini.WriteInteger(section, u"Count", static_cast<int32_t>(list.size()));
    for (size_t i = 0; i < list.size(); ++i)
        ini.WriteString(section, Numbered(prefix, static_cast<int>(i)), list[i]);
}

}  // namespace

// Returns def when the key is missing or its text is no number. value is set only by a successful
// parse, so it must not be used otherwise.
int32_t ReadIntegerSafe(TRuvoIniFileW& ini, const WideString& section, const WideString& key, int32_t def)
{
    int32_t value;
    return TryStrToInt(ini.ReadString(section, key, WideString()), value) ? value : def;
}

TRuvoSettings::TRuvoSettings()
{
    const WideString home = WideIncludeTrailingBackslash(HomeFolder());
    // WideIncludeTrailingBackslash keeps an empty home empty, which is what this test relies on;
    // the root then stands in. Both folders end in a slash either way.
    System.LastDir = System.LastPlsDir = home.empty() ? u"/" : home;
    // This lookup may read user-dirs.dirs, so constructing the object, which Load also does,
    // touches the file system.
    Streaming.CapFolder = MyDocumentsFolder();
}

// Starts from a fresh object, because Loader uses the current members as defaults; otherwise keys
// absent from this file would keep values from an earlier load. The table must run before the
// corrections below it, which look at what it has read.
void TRuvoSettings::Load(TRuvoIniFileW& ini)
{
    *this = TRuvoSettings();
    Loader loader{ini};
    VisitSettings(loader, *this);
    // The options dialog of earlier versions stored this one under `Skins`
    // while reading it from `PLSettings`; such files keep the user's choice.
    if (!ini.ValueExists(u"PLSettings", u"UseBtnHideEffect"))
        PLSettings.UseBtnHideEffect = ini.ReadBool(u"Skins", u"UseBtnHideEffect", true);
    // A file with another number is brought to the current one in memory, and the flag tells the
    // caller that this happened. The flag itself is not saved.
    if (System.RegVersion != kRegVersion) {
        System.RegVersion = kRegVersion;
        RegVersionChanged = true;
    }
    Visuals = ReadNumberedList(ini, u"Visuals", u"Visual");
    Plugins = ReadNumberedList(ini, u"plugins", u"Plugin");

    const WideString pls = u"playlists";
    const int32_t count = StoredCount(ini, pls);
    // Unlike ReadNumberedList, this loop passes over gaps. With pls0 and pls2 stored and Count=3,
    // Items gets two entries, and the cursor of the second still comes from plsid2 because both
    // keys use the file's number i. The next Save numbers them 0 and 1.
    for (int32_t i = 0; i < count; ++i) {
        TRuvoSavedPlaylist item;
        item.File = ini.ReadString(pls, Numbered(u"pls", i), WideString());
        if (item.File.empty()) continue;
        // -1 stands for a playlist without a stored cursor, since 0 would be a valid index.
        item.Cursor = ReadIntegerSafe(ini, pls, Numbered(u"plsid", i), -1);
        Playlists.Items.push_back(item);
    }
    Playlists.Current = ini.ReadString(pls, u"current", WideString());
    Playlists.LastPls = ini.ReadString(pls, u"lastpls", WideString());
}

// Only fills the INI object; it does not call UpdateFile, which is left to the caller.
void TRuvoSettings::Save(TRuvoIniFileW& ini) const
{
    Saver saver{ini};
    VisitSettings(saver, *this);
    // The table has already written this value under PLSettings; the second copy goes where Load
    // looks when that key is missing, so the two places agree after a save.
    ini.WriteBool(u"Skins", u"UseBtnHideEffect", PLSettings.UseBtnHideEffect);
    // A constant, not a member: any saved configuration marks the first start as done.
    ini.WriteBool(u"System", u"FirstStart", false);
    WriteNumberedList(ini, u"Visuals", u"Visual", Visuals);
    WriteNumberedList(ini, u"plugins", u"Plugin", Plugins);

    const WideString pls = u"playlists";
    // Cleared first so that removed playlists leave no pls and plsid keys behind. This also drops
    // current and lastpls, so they must be written after it.
    ini.EraseSection(pls);
    for (size_t i = 0; i < Playlists.Items.size(); ++i) {
        ini.WriteString(pls, Numbered(u"pls", static_cast<int>(i)), Playlists.Items[i].File);
        ini.WriteInteger(pls, Numbered(u"plsid", static_cast<int>(i)), Playlists.Items[i].Cursor);
    }
    ini.WriteString(pls, u"current", Playlists.Current);
    ini.WriteString(pls, u"lastpls", Playlists.LastPls);
    ini.WriteInteger(pls, u"Count", static_cast<int32_t>(Playlists.Items.size()));
}

// A name that KnownCodePage does not accept is passed on as an empty string, so the setters never
// receive an unknown one. Both are called each time, so a choice that was cleared also replaces
// the one applied before.
void ApplyCodePages(const TRuvoSettings& settings)
{
    const std::string tag = WideToAscii(settings.System.TagCodePage);
    const std::string system = WideToAscii(settings.System.CodePage);
    SetTagCodePage(KnownCodePage(tag) ? tag : std::string());
    SetSystemCodePage(KnownCodePage(system) ? system : std::string());
}

}  // namespace ruvo
