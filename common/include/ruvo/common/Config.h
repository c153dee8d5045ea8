// Program folders, the user mode, the configuration stores and the first-start
// check.
//
// Folders: the program folder is the folder of the executable (tests point it
// elsewhere with SetProgramFolder). The configuration folder is
//   per-user mode:  $XDG_CONFIG_HOME/ruvo/            (default ~/.config/ruvo/)
//   shared mode:    program folder + "Data/AllUsers/"
//   portable mode:  shared, whatever the user mode says
// and nothing is written into the program folder outside shared and portable
// mode. The mode file is program folder + "Data/RUVO.INI" (keys
// `Autorun`/`Active` and `System`/`UserMode`).
//
// Everything here is meant for the user-interface thread; the path cache is
// locked so that GetPath may be read from other threads too.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "ruvo/common/IniFile.h"
#include "ruvo/common/WideString.h"

namespace ruvo {

// Raised by GetPath for an index outside 0..4.
class EConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// ---- Program folder ----

// With a trailing "/". Defaults to the folder of /proc/self/exe.
WideString ProgramFolder();
// Points the program folder elsewhere (a trailing "/" is added); every cached
// path is marked stale. An empty text restores the default.
void SetProgramFolder(const WideString& folder);

// ---- Modes ----

// program folder + "Data/RUVO.INI".
WideString ModeFileName();
// True once QueryUserMode has found `Autorun`/`Active` set in the mode file.
bool PortableMode();
// Reads the mode file: 0 in portable mode (and the portable flag is set), else
// `System`/`UserMode` (1 when absent or unreadable). Marks the cached
// configuration path stale.
int QueryUserMode();
// Writes `System`/`UserMode` into the configuration (when it is loaded) and,
// only when the value changes, into the mode file. False when the mode file
// could not be written (a read-only installation): the mode then holds for
// this run only. Marks the cached path stale, so the configuration moves on
// its next save; the old file stays.
bool SetUserMode(bool perUser);

// ---- Paths ----

// The configuration folder of each mode, with a trailing "/":
// $XDG_CONFIG_HOME/ruvo/ and program folder + "Data/AllUsers/".
WideString PerUserConfigFolder();
WideString SharedConfigFolder();

// The configuration file; computing it creates the playlists folder and, the
// first time in a process that finds no configuration file, runs the
// first-start sequence (hooks below). Without a language or wizard hook the
// check waits: nothing is shown and nothing saved.
WideString ConfigFileName();
// 0 configuration folder, 1 playlists folder ("PLS/" in it), 2 languages
// ("Langs/"), 3 skins ("Skins/"), 4 plug-ins ("Plugins/"), each with a
// trailing "/". 2 to 4 come from the program folder alone, without computing
// the configuration. Any other index raises EConfigError("GetPath invalid index!").
WideString GetPath(int index);
// Marks the cached paths stale; the next use recomputes them.
void MarkConfigPathStale();
// The configuration file's name in its folder: "RUVO.INI" (the player, the
// default), "RUVO_U.INI" (the utilities program). Set it before the first
// use; an empty name restores the default.
void SetConfigFileBaseName(const WideString& name);

// ---- Stores ----

// The configuration: UTF-16 with byte-order mark, AutoSave set.
TRuvoIniFileW& MainConfig();
// The configuration file of the current mode read as it is, for tools that
// only need settings: no first start, no folder made, nothing ever written.
std::unique_ptr<TRuvoIniFileW> ReadOnlyMainConfig();
// Sets the file name anew from the current path and writes the file
// atomically; false when it could not be written.
bool SaveMainConfig();
// Saves once more and frees the store. When the save fails, the message
// "Ruvo can't save configurations, disk may be full or read only" (caption
// "Ruvo Options") is shown through ShowMessage, except in portable mode where
// the program may run from read-only media.
void FreeMainConfig();

// The preset library "lib.ini" in the configuration folder: 8-bit text.
TRuvoIniFileW& LibConfig();
bool SaveLibConfig();
// Saves (silently) and frees the store.
void FreeLibConfig();
// Brings "lib.ini" up to the built-in version: when `RUVO`/`Version` is not
// "1.01", sets it, refills `HKS` from the built-in library and copies its
// `EQS` presets when the file has none. Then SaveLibConfig.
bool SeedLibConfig();

// The built-in preset library and default hotkey table, as 8-bit INI text.
std::string_view BuiltinLibIni();
std::string_view BuiltinHotkeyTable();

// ---- First start ----

// Runs the language choice; returns the chosen language file name (empty:
// none chosen) after loading it. The language layer sets it.
using LanguageChoiceHook = std::function<WideString()>;
void SetLanguageChoiceHook(LanguageChoiceHook hook);

// What the first-start wizard asks. The defaults are the configuration's.
struct TRuvoWizardChoices {
    bool PerUser = true;
    int32_t FmtIndex = 0;  // 0 PLC, 1 PLA, 2 PLS, 3 M3U
    bool RestorePlayback = true;
    bool NoPromptNewPls = true;
    int32_t ActInAddFls = 0;
    bool NoRepeatOneFile = true;
    int32_t ActInPlsEnd = 1;
    bool Logon = true;
    bool ShowSplash = false;
    bool UseTrayControl = true;
    WideString Skin;  // empty: the first (default) skin
    bool ShellMenu = true;
    TWideStrArr FileTypes;  // extensions to register, e.g. ".mp3", "AUDIOCD"
};

// Shows the wizard; true when it was finished with its last button (the
// choices are then applied). Without a window layer: false, nothing written.
using WizardHook = std::function<bool(TRuvoWizardChoices&)>;
void SetWizardHook(WizardHook hook);

// Writes the wizard's choices into the configuration and registers the
// chosen file types through the association hook.
void ApplyWizardChoices(const TRuvoWizardChoices& choices);

// ---- File associations ----

enum class AssociationAction { Register, Unregister, Reapply };
// Set by the file-association layer. Register/Unregister with an empty list
// mean every file type of the player; Reapply re-applies the registrations
// listed in the configuration folder's "RUVO_SHELL.INI". Default: nothing.
using AssociationHook = std::function<void(AssociationAction, const TWideStrArr& types)>;
void SetAssociationHook(AssociationHook hook);
// Calls the hook unless in portable mode.
void RunAssociationHook(AssociationAction action, const TWideStrArr& types = {});

// ---- For tests ----

// Frees both stores without saving, forgets every cached path, the portable
// flag and the first-start mark, as in a fresh process.
void ResetConfigState();

}  // namespace ruvo
