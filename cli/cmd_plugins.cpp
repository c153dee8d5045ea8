// ruvo plugins [--json] [--utils] [FOLDER]   the plug-ins of a folder (default:
// the program's plug-ins folder): each library's kinds, read from its
// exports without running it, and whether the player's registry (or with
// --utils the utilities program's) takes it when loaded. Exit status 1 when a
// library with plug-in exports was refused.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Commands.h"
#include "play_options.h"
#include "ruvo/common/Config.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/plugins/Kinds.h"
#include "ruvo/plugins/PluginManager.h"

namespace ruvo::cli {

namespace {

std::vector<std::string> KindNames(uint32_t bits)
{
    static const std::pair<uint32_t, const char*> names[] = {
        {pkInput, "input"}, {pkVisual, "visual"}, {pkGeneral, "general"},
        {pkCodec, "codec"}, {pkAddon, "addon"},   {pkDSP, "dsp"},
    };
    std::vector<std::string> out;
    for (const auto& [bit, name] : names)
        if (bits & bit) out.push_back(name);
    return out;
}

}  // namespace

int RunPlugins(const Args& args)
{
    bool json = false, utils = false;
    std::string folder;
    for (const std::string& a : args) {
        if (a == "--json") {
            json = true;
        } else if (a == "--utils") {
            utils = true;
        } else if (!a.empty() && a[0] == '-') {
            PrintError("plugins: unknown option " + a + " (plugins [--json] [--utils] [FOLDER])");
            return kExitUsage;
        } else if (folder.empty()) {
            folder = a;
        } else {
            PrintError("plugins: one folder only");
            return kExitUsage;
        }
    }
    const WideString dir =
        folder.empty() ? GetPath(4) : WideIncludeTrailingBackslash(WideExpandFileName(Utf8ToWide(folder)));
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(NativePath(dir), ec))
        if (e.is_regular_file(ec) && e.path().filename().string()[0] != '.')
            names.push_back(e.path().filename());
    if (ec) {
        PrintError(WideToUtf8(dir) + ": cannot be read");
        return kExitFileFailed;
    }
    std::sort(names.begin(), names.end());

    std::vector<std::string> refusals;
    SetPluginMessageHook([&](const WideString& m) { refusals.push_back(WideToUtf8(m)); });
    TRuvoPluginManager reg(utils ? TRuvoPluginVariant::Utilities : TRuvoPluginVariant::Player, dir,
                           utils ? u"ruvo_utils" : u"cRuvo");
    int status = kExitOk;
    for (const std::string& n : names) {
        const uint32_t bits = ProbeKinds(dir + Utf8ToWide(n));
        if (bits == 0) continue;
        refusals.clear();
        const bool loaded = reg.Load(Utf8ToWide(n));
        const int i = reg.IndexOf(Utf8ToWide(n));
        const auto* in = i >= 0 ? dynamic_cast<TRuvoInputPlugin*>(reg.Items(i)->Slot(psInput)) : nullptr;
        if (!refusals.empty()) status = kExitFileFailed;  // dropped by design is no failure
        const std::vector<std::string> kinds = KindNames(bits);
        if (json) {
            std::string line = "{\"file\":" + JsonString(n) + ",\"kinds\":[";
            for (size_t k = 0; k < kinds.size(); ++k) line += (k ? "," : "") + JsonString(kinds[k]);
            line += std::string("],\"loaded\":") + (loaded ? "true" : "false");
            if (in)
                line += ",\"name\":" + JsonString(in->DisplayName) +
                        ",\"extensions\":" + JsonString(in->Extensions);
            if (!refusals.empty()) line += ",\"error\":" + JsonString(refusals.back());
            std::printf("%s}\n", line.c_str());
        } else {
            std::string k;
            for (const auto& s : kinds) k += (k.empty() ? "" : ",") + s;
            std::printf("%s\t%s\t%s\t%s\n", n.c_str(), k.c_str(), loaded ? "loaded" : "not loaded",
                        in ? in->Extensions.c_str() : "");
            for (const auto& r : refusals) PrintError(r);
        }
    }
    SetPluginMessageHook(nullptr);
    return status;
}

}  // namespace ruvo::cli
