/*
 * Works out which kinds of plug-in a library holds from the names it exports. ProbeKinds does so
 * from the file alone, without loading it: it reads the export names and gives RecognizeKinds a
 * lookup, which Table turns into bits. The TRuvoPluginItem constructor calls RecognizeKinds with a
 * lookup of its own.
 */
#include "ruvo/plugins/Kinds.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "ruvo_addon.h"
#include "ruvo/plugins/ElfSymbols.h"
#include "ruvo_plugin.h"

namespace ruvo {

namespace {

struct KindNames {
    uint32_t bit;
    std::vector<const char*> names;
};

// In the order the kinds are tested. The decoder add-ons of our own audio
// library export RuvoAudioAddon where the Windows library's add-ons exported
// "BASSplugin".
const std::vector<KindNames>& Table()
{
    static const std::vector<KindNames> table = {
        {pkCodec, {RUVO_ENTRY_QUERY_ENCODER, RUVO_ENTRY_QUERY_CODEC}},
        {pkInput, {kEntryWinampInput, RUVO_ENTRY_QUERY_PLAYER, RUVO_AUDIO_ADDON_ENTRY}},
        {pkVisual, {kEntryUltraVis, kEntryUltraVisMangled, RUVO_ENTRY_QUERY_VIS}},
        {pkDSP, {kEntryWinampDSP}},
        {pkAddon, {RUVO_ENTRY_QUERY_ADDON}},
        {pkGeneral, {kEntryWinampGeneral}},
    };
    return table;
}

}  // namespace

uint32_t RecognizeKinds(const std::function<bool(const char*)>& has)
{
    uint32_t bits = 0;
    for (const KindNames& k : Table()) {
        for (const char* name : k.names) {
            if (has(name)) {
                bits |= k.bit;
                // One matching name settles a kind, but the outer loop goes on, so a library can
                // collect several bits.
                break;
            }
        }
    }
    return bits;
}

uint32_t ProbeKinds(const WideString& path)
{
    std::vector<std::string> names;
    // An unreadable file gives 0, the same answer as a library with no known entry.
    if (ReadElfExportsFromFile(path, names) != TElfReadResult::Ok) return 0;
    // The set holds views into names, which must stay alive and unchanged while it is used.
    const std::unordered_set<std::string_view> exported(names.begin(), names.end());
    return RecognizeKinds([&](const char* n) { return exported.count(n) != 0; });
}

bool IsPluginFileName(const WideString& name)
{
    return !name.empty() && name.find(u'/') == WideString::npos && name != u"." && name != u"..";
}

}  // namespace ruvo
