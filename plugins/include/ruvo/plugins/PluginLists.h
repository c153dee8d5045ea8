// What the plug-in dialog lists, apart from its window: the files of the
// plug-ins folder not yet loaded, sorted into the dialog's five lists by
// their kinds, and one row per loaded plug-in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ruvo/common/WideString.h"

namespace ruvo {

class TRuvoPluginManager;
class TRuvoCustomPlugin;

// The files not yet loaded, by the dialog's `PlayerBox` choice.
struct TRuvoUnloadedLists {
    std::vector<WideString> All, Input, Visual, Addon, DSP;
};

// Every file of the folder (no sub-folders, no names beginning with ".") that
// has a kind and is not loaded, in name order. "(all plugins)" leaves out
// codec files and visualisations the visual registry has.
TRuvoUnloadedLists ScanUnloadedPlugins(const TRuvoPluginManager& registry);

// One row of the loaded plug-ins.
struct TPluginInfo {
    enum : uint8_t { kiInput = 1, kiEncoder = 2, kiVisual = 3, kiDSP = 5, kiAddon = 6 };
    std::string Texts[4];  // the detail labels
    uint8_t Kind = 0;
    std::string Caption;                  // the list's name column
    WideString FileName;                  // its module column, and what unloading it takes
    TRuvoCustomPlugin* Plugin = nullptr;  // null for visuals
    bool Configurable = false;            // a configuration procedure exists
    bool Own = false;                     // the program's own (built-in) plug-in
};

// The `ComboBox1` choices of the loaded list.
enum class TPluginRowFilter { All, Input, Encoder, DSP, Visual, Addon };

// Rows in registry order: input slots, general-purpose, Winamp DSP, add-on and
// codec slots of each item, then the visualisations; hideOwn leaves out the
// program's own rows.
std::vector<TPluginInfo> PluginRows(const TRuvoPluginManager& registry, TPluginRowFilter filter,
                                    bool hideOwn);

// Runs a row's configuration procedure; false when it has none.
bool ConfigurePlugin(const TPluginInfo& row, void* window);

}  // namespace ruvo
