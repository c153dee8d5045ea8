#include "ruvo/common/Config.h"

#include <exception>
#include <memory>
#include <mutex>

#include <unistd.h>

#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Posting.h"
#include "ruvo/common/Stream.h"
#include "ruvo/common/Unicode.h"

namespace ruvo {

namespace {

// The path state is read from other threads through GetPath; the first-start
// hooks call back into it, hence recursive.
std::recursive_mutex g_pathMutex;
WideString g_programFolder;  // empty: the executable's folder
bool g_pathsFresh = false;
WideString g_configFile;
WideString g_configName = u"RUVO.INI";  // the utilities program's is "RUVO_U.INI"
WideString g_paths[2];
bool g_portable = false;
bool g_firstStartChecked = false;

std::unique_ptr<TRuvoIniFileW> g_main;
std::unique_ptr<TRuvoIniFileW> g_lib;

LanguageChoiceHook g_languageHook;
WizardHook g_wizardHook;
AssociationHook g_associationHook;

WideString ExecutableFolder()
{
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return u"/";
    return WideExtractFilePath(PathFromNative(std::string_view(buf, static_cast<size_t>(n))));
}

bool FileReadable(const WideString& name)
{
    if (!WideFileExists(name)) return false;
    TRuvoFileStreamW probe(name, TRuvoFileStreamW::fmOpenRead);
    return probe.Valid();
}

// The configuration folder of the mode the mode file names.
WideString CurrentConfigFolder()
{
    return QueryUserMode() == 1 ? PerUserConfigFolder() : SharedConfigFolder();
}

bool PathsFresh()
{
    std::lock_guard lock(g_pathMutex);
    return g_pathsFresh;
}

void RunFirstStart()
{
    LanguageChoiceHook language;
    WizardHook wizard;
    {
        std::lock_guard lock(g_pathMutex);
        language = g_languageHook;
        wizard = g_wizardHook;
    }
    // Without a window layer (the ruvo tool, tests) there is nothing to ask,
    // and writing an empty file would hide the real first start.
    if (!language && !wizard) return;
    // Start-up always completes: a dialog that fails leaves the defaults.
    WideString langFile;
    try {
        if (language) langFile = language();
        TRuvoWizardChoices choices;
        if (wizard && wizard(choices)) ApplyWizardChoices(choices);
    } catch (const std::exception&) {
    }
    if (!langFile.empty()) MainConfig().WriteString(u"System", u"LangFile", langFile);
    MarkConfigPathStale();
    SaveMainConfig();
}

}  // namespace

WideString ProgramFolder()
{
    std::lock_guard lock(g_pathMutex);
    if (g_programFolder.empty()) g_programFolder = ExecutableFolder();
    return g_programFolder;
}

void SetProgramFolder(const WideString& folder)
{
    std::lock_guard lock(g_pathMutex);
    g_programFolder = folder.empty() ? ExecutableFolder() : WideIncludeTrailingBackslash(folder);
    g_pathsFresh = false;
}

WideString ModeFileName()
{
    return ProgramFolder() + u"Data/RUVO.INI";
}

WideString SharedConfigFolder()
{
    return ProgramFolder() + u"Data/AllUsers/";
}

WideString PerUserConfigFolder()
{
    const WideString base = XdgConfigHome();
    // Without any home the shared folder is the only one left (never a
    // folder relative to the working directory).
    return base.empty() ? SharedConfigFolder() : WideIncludeTrailingBackslash(base) + u"ruvo/";
}

bool PortableMode()
{
    std::lock_guard lock(g_pathMutex);
    return g_portable;
}

int QueryUserMode()
{
    MarkConfigPathStale();
    TRuvoIniFileW mode(ModeFileName(), false);
    const bool portable = mode.ReadBool(u"Autorun", u"Active", false);
    {
        std::lock_guard lock(g_pathMutex);
        g_portable = portable;
    }
    if (portable) return 0;
    return mode.ReadBool(u"System", u"UserMode", true) ? 1 : 0;
}

bool SetUserMode(bool perUser)
{
    if (g_main) g_main->WriteBool(u"System", u"UserMode", perUser);
    TRuvoIniFileW mode(ModeFileName(), false);
    bool saved = true;
    if (mode.ReadBool(u"System", u"UserMode", true) != perUser) {
        mode.WriteBool(u"System", u"UserMode", perUser);
        // An installed program folder is read-only: the choice then lasts
        // for this run only, and the caller is told.
        WideForceDirectories(WideExtractFilePath(mode.FileName));
        saved = mode.UpdateFile();
    }
    MarkConfigPathStale();
    return saved;
}

void SetConfigFileBaseName(const WideString& name)
{
    std::lock_guard lock(g_pathMutex);
    g_configName = name.empty() ? WideString(u"RUVO.INI") : name;
    g_pathsFresh = false;
}

void MarkConfigPathStale()
{
    std::lock_guard lock(g_pathMutex);
    g_pathsFresh = false;
}

WideString ConfigFileName()
{
    bool firstStart = false;
    WideString file;
    {
        std::lock_guard lock(g_pathMutex);
        if (g_pathsFresh) return g_configFile;
        const WideString folder = CurrentConfigFolder();
        file = folder + g_configName;
        WideForceDirectories(folder + u"PLS/");
        g_configFile = file;
        g_paths[0] = folder;
        g_paths[1] = folder + u"PLS/";
        g_pathsFresh = true;
        // The check waits for a window layer that can run it.
        if (!g_firstStartChecked && (g_languageHook || g_wizardHook)) {
            g_firstStartChecked = true;
            firstStart = !FileReadable(file);
        }
    }
    if (!firstStart) return file;
    RunFirstStart();
    // The wizard may have changed the mode.
    return ConfigFileName();
}

WideString GetPath(int index)
{
    if (index < 0 || index > 4) throw EConfigError("GetPath invalid index!");
    // The program's own folders need no configuration (and no first start).
    if (index == 2) return ProgramFolder() + u"Langs/";
    if (index == 3) return ProgramFolder() + u"Skins/";
    if (index == 4) return ProgramFolder() + u"Plugins/";
    // Outside the lock: computing the paths may run the first-start dialogs.
    if (!PathsFresh()) ConfigFileName();
    std::lock_guard lock(g_pathMutex);
    return g_paths[index];
}

std::unique_ptr<TRuvoIniFileW> ReadOnlyMainConfig()
{
    auto config = std::make_unique<TRuvoIniFileW>(CurrentConfigFolder() + u"RUVO.INI", false);
    config->AutoSave = false;
    return config;
}

TRuvoIniFileW& MainConfig()
{
    if (!g_main) {
        const WideString name = ConfigFileName();
        // The first-start sequence inside ConfigFileName may have made it.
        if (!g_main) g_main = std::make_unique<TRuvoIniFileW>(name, true);
    }
    return *g_main;
}

bool SaveMainConfig()
{
    TRuvoIniFileW& config = MainConfig();
    config.FileName = ConfigFileName();
    return config.UpdateFileGuarded();
}

void FreeMainConfig()
{
    if (!g_main) return;
    g_main->FileName = ConfigFileName();
    if (!g_main->UpdateFileGuarded()) {
        TRuvoIniFileW mode(ModeFileName(), false);
        if (!PortableMode() && !mode.ReadBool(u"Autorun", u"Active", false))
            ShowMessage(u"Ruvo can't save configurations, disk may be full or read only", u"Ruvo Options",
                        MessageKind::Error);
    }
    g_main->AutoSave = false;
    g_main.reset();
}

TRuvoIniFileW& LibConfig()
{
    if (!g_lib) {
        g_lib = std::make_unique<TRuvoIniFileW>(GetPath(0) + u"lib.ini", true);
        g_lib->AnsiOutput = true;
    }
    return *g_lib;
}

bool SaveLibConfig()
{
    TRuvoIniFileW& lib = LibConfig();
    lib.FileName = GetPath(0) + u"lib.ini";
    return lib.UpdateFileGuarded();
}

void FreeLibConfig()
{
    if (!g_lib) return;
    g_lib->FileName = GetPath(0) + u"lib.ini";
    g_lib.reset();  // AutoSave writes it
}

void SetLanguageChoiceHook(LanguageChoiceHook hook)
{
    std::lock_guard lock(g_pathMutex);
    g_languageHook = std::move(hook);
}

void SetWizardHook(WizardHook hook)
{
    std::lock_guard lock(g_pathMutex);
    g_wizardHook = std::move(hook);
}

void SetAssociationHook(AssociationHook hook)
{
    std::lock_guard lock(g_pathMutex);
    g_associationHook = std::move(hook);
}

void RunAssociationHook(AssociationAction action, const TWideStrArr& types)
{
    AssociationHook hook;
    {
        std::lock_guard lock(g_pathMutex);
        if (g_portable) return;
        hook = g_associationHook;
    }
    if (hook) hook(action, types);
}

void ResetConfigState()
{
    if (g_main) g_main->AutoSave = false;
    g_main.reset();
    if (g_lib) g_lib->AutoSave = false;
    g_lib.reset();
    std::lock_guard lock(g_pathMutex);
    g_pathsFresh = false;
    g_portable = false;
    g_firstStartChecked = false;
}

}  // namespace ruvo
