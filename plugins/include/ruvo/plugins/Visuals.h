// The visual registry: visualisation libraries and the built-in visuals.
// The plug-in registry offers it every library name first; it takes those
// that export RUVO_QueryVis or the UltraVis QueryModule entry. Drawing and
// the visualisation window belong to the player's window layer.
#pragma once

#include <vector>

#include "ruvo/common/IniFile.h"
#include "ruvo/common/WideString.h"

namespace ruvo {

class TRuvoVisualRegistry {
public:
    TRuvoVisualRegistry() = default;
    ~TRuvoVisualRegistry();
    TRuvoVisualRegistry(const TRuvoVisualRegistry&) = delete;
    TRuvoVisualRegistry& operator=(const TRuvoVisualRegistry&) = delete;

    // Takes the library folder + name when it is a visualisation (read from
    // its exports before loading it); true when it took it now or has it.
    bool Offer(const WideString& folder, const WideString& name);
    // True when it had the library and dropped it.
    bool Unload(const WideString& name);
    bool Has(const WideString& name) const { return IndexOf(name) >= 0; }
    int IndexOf(const WideString& name) const;  // ignoring case; -1 when absent

    // A visual of the program itself ("Analog Meter", "Spectrum").
    void RegisterBuiltIn(const WideString& name);

    // Section `Visuals` (`Count`, "Visual" + index): loads the listed
    // libraries of the folder / writes the loaded ones.
    void LoadList(TRuvoIniFileW& ini, const WideString& folder);
    void SaveList(TRuvoIniFileW& ini) const;
    // `System`/`vis` names the visual shown; cleared when there is none of
    // that name.
    void LoadCurrent(TRuvoIniFileW& ini);
    void SaveCurrent(TRuvoIniFileW& ini) const;
    void UnloadAll();

    struct Visual {
        WideString Name;
        void* Module = nullptr;  // null for a built-in
    };
    const std::vector<Visual>& Visuals() const { return visuals_; }
    WideString Current = u"Analog Meter";

private:
    std::vector<Visual> visuals_;
};

}  // namespace ruvo
