/*
 * Keeps the list of visuals, both those built into the player and those opened from files, and
 * remembers the chosen one. A null module marks a built-in, and that mark decides what may be
 * unloaded, closed or saved. Names are compared without regard to case and are unique in the list.
 * The registry owns its open library handles and closes them in Unload or UnloadAll.
 */
#include "ruvo/plugins/Visuals.h"

#include <dlfcn.h>

#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Settings.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/plugins/Kinds.h"

namespace ruvo {

TRuvoVisualRegistry::~TRuvoVisualRegistry()
{
    UnloadAll();
}

int TRuvoVisualRegistry::IndexOf(const WideString& name) const
{
    for (size_t i = 0; i < visuals_.size(); ++i)
        if (WideSameText(visuals_[i].Name, name)) return static_cast<int>(i);
    return -1;
}

// True means that the visual is registered afterwards, whether new or known before. The kinds are
// probed before dlopen, so a file of another kind is not opened here.
bool TRuvoVisualRegistry::Offer(const WideString& folder, const WideString& name)
{
    if (!IsPluginFileName(name)) return false;
    if (Has(name)) return true;
    const WideString path = WideIncludeTrailingBackslash(folder) + name;
    if (!(ProbeKinds(path) & pkVisual)) return false;
    void* module = dlopen(NativePath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) return false;
    visuals_.push_back({name, module});
    return true;
}

bool TRuvoVisualRegistry::Unload(const WideString& name)
{
    const int i = IndexOf(name);
    if (i < 0 || !visuals_[static_cast<size_t>(i)].Module) return false;  // built-ins stay
    dlclose(visuals_[static_cast<size_t>(i)].Module);
    visuals_.erase(visuals_.begin() + i);
    return true;
}

void TRuvoVisualRegistry::RegisterBuiltIn(const WideString& name)
{
    if (!Has(name)) visuals_.push_back({name, nullptr});
}

void TRuvoVisualRegistry::LoadList(TRuvoIniFileW& ini, const WideString& folder)
{
    const int count = ReadIntegerSafe(ini, u"Visuals", u"Count", 0);
    for (int i = 0; i < count && i < 10000; ++i) {
        const WideString name = ini.ReadString(u"Visuals", u"Visual" + AsciiToWide(std::to_string(i)), u"");
        if (!name.empty()) Offer(folder, name);
    }
}

void TRuvoVisualRegistry::SaveList(TRuvoIniFileW& ini) const
{
    ini.EraseSection(u"Visuals");
    int n = 0;
    for (const Visual& v : visuals_) {
        // Built-ins are registered by the program at each start, so only visuals from files are
        // written, numbered without gaps.
        if (!v.Module) continue;
        ini.WriteString(u"Visuals", u"Visual" + AsciiToWide(std::to_string(n++)), v.Name);
    }
    ini.WriteInteger(u"Visuals", u"Count", n);
}

void TRuvoVisualRegistry::LoadCurrent(TRuvoIniFileW& ini)
{
    Current = ini.ReadString(u"System", u"vis", u"Analog Meter");
    // The saved visual may no longer be there; an empty name then stands for no choice.
    if (!Has(Current)) Current.clear();
}

void TRuvoVisualRegistry::SaveCurrent(TRuvoIniFileW& ini) const
{
    ini.WriteString(u"System", u"vis", Current);
}

void TRuvoVisualRegistry::UnloadAll()
{
    for (Visual& v : visuals_)
        if (v.Module) dlclose(v.Module);
    // Emptying the list lets the destructor call this again after an earlier call without closing
    // a handle twice.
    visuals_.clear();
}

}  // namespace ruvo
