/*
 * Builds the data for the plug-in pages: which files of the folder could still be loaded, and
 * which loaded parts to show as rows. ScanUnloadedPlugins probes each file and sorts it into
 * lists, while PluginRows walks the registry's items and its visuals and turns each filled slot
 * into a row. A row carries a raw pointer to its plug-in, so it must not outlive the item it came
 * from. ConfigurePlugin later takes such a row back and opens its settings.
 */
#include "ruvo/plugins/PluginLists.h"

#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/plugins/Codec.h"
#include "ruvo/plugins/Kinds.h"
#include "ruvo/plugins/PluginManager.h"

namespace ruvo {

// One file may land in several lists, since each kind bit is tested by itself. A file that has an
// item already, or that probes as no kind at all, is left out.
TRuvoUnloadedLists ScanUnloadedPlugins(const TRuvoPluginManager& registry)
{
    TRuvoUnloadedLists lists;
    for (const WideString& name : SortedFileNames(registry.Folder())) {
        const uint32_t bits = ProbeKinds(registry.Folder() + name);
        if (bits == 0 || registry.IndexOf(name) >= 0) continue;
        // A loaded visual has no item, so IndexOf above does not find it; the visual registry has
        // to be asked separately.
        const bool knownVisual = (bits & pkVisual) && registry.Visuals.Has(name);
        // Codecs stay out of All, as there is no list here that would show them.
        if (!(bits & pkCodec) && !knownVisual) lists.All.push_back(name);
        if (bits & pkInput) lists.Input.push_back(name);
        if ((bits & pkVisual) && !knownVisual) lists.Visual.push_back(name);
        if (bits & (pkGeneral | pkAddon)) lists.Addon.push_back(name);
        if (bits & pkDSP) lists.DSP.push_back(name);
    }
    return lists;
}

namespace {

bool Shows(TPluginRowFilter filter, TPluginRowFilter kind)
{
    return filter == TPluginRowFilter::All || filter == kind;
}

TPluginInfo Row(TRuvoCustomPlugin* plugin, uint8_t kind, const std::string& name, const std::string& detail,
                const std::string& third, const WideString& file)
{
    TPluginInfo row;
    row.Texts[0] = name;
    row.Texts[1] = detail;
    row.Texts[2] = third;
    row.Texts[3] = WideToUtf8(file);
    row.Kind = kind;
    row.Caption = name;
    row.FileName = file;
    row.Plugin = plugin;
    // The same hook answers two questions. The null window and false here only ask, and the answer
    // is kept in Configurable; ConfigurePlugin passes the real window and true.
    const auto& hook = PluginHooks().Configure;
    row.Configurable = plugin && hook && hook(*plugin, nullptr, false);
    return row;
}

}  // namespace

// An item gives one row per filled slot that passes the filter, so a module with both a DSP and an
// addon part appears twice under All.
std::vector<TPluginInfo> PluginRows(const TRuvoPluginManager& registry, TPluginRowFilter filter, bool hideOwn)
{
    using F = TPluginRowFilter;
    std::vector<TPluginInfo> rows;
    auto add = [&](TPluginInfo row) {
        row.Own = WideSameText(row.FileName, registry.ProgramName());
        if (!(hideOwn && row.Own)) rows.push_back(std::move(row));
    };
    auto handledTexts = [](TRuvoHandledPlugin& p, const WideString& file, std::string& name,
                           std::string& desc) {
        name = WideToUtf8(file);
        if (PluginHooks().HandledTexts) PluginHooks().HandledTexts(p, name, desc);
        // A plug-in without a description shows its name, or its file name when the hook gave
        // neither, so the second column stays filled.
        if (desc.empty()) desc = name;
    };
    for (int i = 0; i < registry.Count(); ++i) {
        TRuvoPluginItem* item = registry.Items(i);
        if (auto* in = dynamic_cast<TRuvoInputPlugin*>(item->Slot(psInput)); in && Shows(filter, F::Input))
            add(Row(in, TPluginInfo::kiInput, in->DisplayName, in->DisplayName, in->Extensions, item->Name));
        if (auto* gp = dynamic_cast<TRuvoHandledPlugin*>(item->Slot(psGeneral));
            gp && Shows(filter, F::Addon)) {
            std::string name, desc;
            handledTexts(*gp, item->Name, name, desc);
            add(Row(gp, TPluginInfo::kiAddon, desc, desc, "", item->Name));
        }
        if (auto* dsp = dynamic_cast<TRuvoDSPPlugin*>(item->Slot(psDSP)); dsp && Shows(filter, F::DSP))
            add(Row(dsp, TPluginInfo::kiDSP, dsp->DSPName, dsp->DSPName, "", item->Name));
        if (auto* addon = dynamic_cast<TRuvoHandledPlugin*>(item->Slot(psAddon));
            addon && Shows(filter, F::Addon)) {
            std::string name, desc;
            handledTexts(*addon, item->Name, name, desc);
            add(Row(addon, TPluginInfo::kiAddon, name, desc, "", item->Name));
        }
        if (auto* codec = dynamic_cast<TRuvoCodecPlugin*>(item->Slot(psCodec));
            codec && Shows(filter, F::Encoder)) {
            const TRuvoCodec c(*codec);
            add(Row(codec, TPluginInfo::kiEncoder, WideToUtf8(c.InfoText(RUVO_INFO_NAME)),
                    WideToUtf8(c.InfoText(RUVO_INFO_DESCRIPTION)), WideToUtf8(c.DecoderMasks()), item->Name));
        }
    }
    if (Shows(filter, F::Visual)) {
        for (const auto& v : registry.Visuals.Visuals()) {
            // Built-in visuals have no module and take the program's name as their file. That
            // makes add mark them as Own, and hideOwn then drops them.
            const WideString file = v.Module ? v.Name : registry.ProgramName();
            add(Row(nullptr, TPluginInfo::kiVisual, WideToUtf8(v.Name), WideToUtf8(v.Name), "", file));
        }
    }
    return rows;
}

bool ConfigurePlugin(const TPluginInfo& row, void* window)
{
    const auto& hook = PluginHooks().Configure;
    return row.Configurable && row.Plugin && hook && hook(*row.Plugin, window, true);
}

}  // namespace ruvo
