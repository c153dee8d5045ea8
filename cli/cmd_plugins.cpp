// ruvo plugins [--json] [--utils] [FOLDER]   every file of a plug-ins folder
// (default: the program's) with its state: the kinds a library exports (read
// without running it), whether the player's registry (or with --utils the
// utilities program's) takes it, and why not. Exit status 1 when a plug-in
// was refused or a library is damaged.
#include <cstdio>
#include <string>
#include <vector>

#include "Commands.h"
#include "ruvo/common/Config.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Json.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/plugins/Codec.h"
#include "ruvo/plugins/ElfSymbols.h"
#include "ruvo/plugins/Kinds.h"
#include "ruvo/plugins/PluginManager.h"

namespace ruvo::cli {

namespace {

// Goes through the files of one folder and prints for each what it is and whether a plug-in
// manager of the chosen variant takes it. RunPlugins sets up the manager and a message hook that
// collects refusals; Examine reads a file's exports first and calls the manager's Load only when
// the file has a kind this tool hosts. The manager keeps what it loaded from one file to the next,
// so an earlier file can shut out a later one of the same name.
std::vector<std::string> KindNames(uint32_t bits)
{
    // The order of this table sets the order of the names, whatever the bit values: pkDSP |
    // pkInput gives input, then dsp. A bit without a row here is dropped silently.
    static const std::pair<uint32_t, const char*> names[] = {
        {pkInput, "input"}, {pkVisual, "visual"}, {pkGeneral, "general"},
        {pkCodec, "codec"}, {pkAddon, "addon"},   {pkDSP, "dsp"},
    };
    std::vector<std::string> out;
    for (const auto& [bit, name] : names)
        if (bits & bit) out.push_back(name);
    return out;
}

// The result for one file. RunPlugins compares state and reason as text to choose the exit status,
// so their wording is more than display. The input pointer refers to a plug-in held by the manager
// and is null unless an input plug-in was found there.
struct Listing {
    std::string file;
    std::vector<std::string> kinds;
    std::string state;  // "loaded", "refused", "not loaded", "not a plug-in"
    std::string reason;
    const TRuvoInputPlugin* input = nullptr;
    std::string codecMasks;  // a loaded codec's decoder masks
};

// What the ELF reader says of a file that is no plug-in.
std::string ElfReason(TElfReadResult r)
{
    // The default also covers Ok: the exports were read, but ProbeKinds recognised none of them.
    switch (r) {
        case TElfReadResult::NotElf:
            return "not a shared object";
        case TElfReadResult::Corrupt:
            return "a damaged or truncated shared object";
        case TElfReadResult::NoDynamicSym:
            return "a shared object that exports nothing";
        default:
            return "exports no plug-in entry point";
    }
}

// Goes from checks that run no plug-in code to the real load, returning at the first that settles
// the matter. The refusals vector must be the one the message hook fills, or a refused plug-in
// would be listed as merely not loaded.
Listing Examine(TRuvoPluginManager& reg, const WideString& dir, const std::string& name, bool utils,
                std::vector<std::string>& refusals)
{
    Listing l;
    l.file = name;
    const WideString wide = PathFromNative(name);
    std::vector<std::string> exports;
    const TElfReadResult r = ReadElfExportsFromFile(dir + wide, exports);
    // An unreadable file and a library without plug-in kinds both end up as 0 here; r keeps them
    // apart for the reason.
    const uint32_t bits = r == TElfReadResult::Ok ? ProbeKinds(dir + wide) : 0;
    l.kinds = KindNames(bits);
    if (bits == 0) {
        l.state = "not a plug-in";
        l.reason = ElfReason(r);
        return l;
    }
    // The registry keys ignore case: the first of two such names wins.
    if (reg.IndexOf(wide) >= 0 || reg.Visuals.Has(wide)) {
        l.state = "not loaded";
        l.reason = "a file of this name, ignoring case, is loaded";
        return l;
    }
    // Only the kinds the tool can host are started: add-ons, general-purpose,
    // DSP plug-ins and visualisations need the player's window.
    const uint32_t hosted = utils ? (pkInput | pkCodec) : pkInput;
    // One hosted kind is enough: a file with pkInput and pkDSP goes on to Load, while a codec-only
    // file does so only with utils.
    if (!(bits & hosted)) {
        l.state = "not loaded";
        if (utils)
            l.reason = "the utilities program loads input and codec plug-ins only";
        else if (bits & pkCodec)
            l.reason = "a codec plug-in: the utilities program and ruvo play and decode use it (see --utils)";
        else
            l.reason = "runs inside the player only (the ruvo tool hosts input plug-ins)";
        return l;
    }
    // Emptied first, so that a message left by an earlier file is not taken for this one's.
    refusals.clear();
    const bool loaded = reg.Load(wide);
    // Looked up after Load, since the entry exists only from then on; -1 leaves both plug-in
    // lookups below null.
    const int i = reg.IndexOf(wide);
    l.input = i >= 0 ? dynamic_cast<TRuvoInputPlugin*>(reg.Items(i)->Slot(psInput)) : nullptr;
    if (const auto* codec = i >= 0 ? dynamic_cast<TRuvoCodecPlugin*>(reg.Items(i)->Slot(psCodec)) : nullptr)
        l.codecMasks = WideToUtf8(TRuvoCodec(*codec).DecoderMasks());
    // Load gives three outcomes: true is loaded, false with a message is refused, and false
    // without one means the kind was passed over.
    if (loaded) {
        l.state = "loaded";
    } else if (!refusals.empty()) {
        l.state = "refused";
        // Listings already show the file name, so "a.so: bad header" is cut to "bad header";
        // messages that start otherwise are kept whole.
        const std::string prefix = name + ": ";
        l.reason =
            refusals.back().rfind(prefix, 0) == 0 ? refusals.back().substr(prefix.size()) : refusals.back();
    } else {
        l.state = "not loaded";
        l.reason =
            utils ? "the utilities program does not load this kind" : "the player does not load this kind";
    }
    return l;
}

}  // namespace

int RunPlugins(const Args& args)
{
    ParsedArgs p;
    std::string error;
    if (!ParseArgs(FindCommand("plugins")->options, args, p, error)) return UsageError("plugins", error);
    if (p.operands.size() > 1) return UsageError("plugins", "one folder only");
    const bool json = p.Has("--json"), utils = p.Has("--utils");
    const std::string folder = p.operands.empty() ? std::string() : p.operands[0];
    // The trailing separator matters, because Examine joins dir and the file name directly.
    const WideString dir = folder.empty()
                               ? GetPath(4)
                               : WideIncludeTrailingBackslash(WideExpandFileName(PathFromNative(folder)));
    if (!WideDirectoryExists(dir)) {
        const std::string shown = folder.empty() ? WideToUtf8(dir) : folder;
        return FileError(shown, UnreadableReason(NativePath(dir), "not a folder"));
    }

    std::vector<std::string> refusals;
    SetPluginMessageHook([&](const WideString& m) { refusals.push_back(WideToUtf8(m)); });
    TRuvoPluginManager reg(utils ? TRuvoPluginVariant::Utilities : TRuvoPluginVariant::Player, dir,
                           utils ? u"ruvo_utils" : u"cRuvo");
    int status = kExitOk;
    for (const WideString& wide : SortedFileNames(dir)) {
        const Listing l = Examine(reg, dir, NativePath(wide), utils, refusals);
        // A damaged library has the state "not a plug-in", like a stray text file, so only its
        // reason text tells that it must fail the run.
        if (l.state == "refused" || l.reason == ElfReason(TElfReadResult::Corrupt)) status = kExitFileFailed;
        if (json) {
            std::string line = "{\"file\":" + JsonString(l.file) + ",\"kinds\":[";
            for (size_t k = 0; k < l.kinds.size(); ++k) line += (k ? "," : "") + JsonString(l.kinds[k]);
            line += std::string("],\"loaded\":") + (l.state == "loaded" ? "true" : "false");
            if (l.input)
                line += ",\"name\":" + JsonString(l.input->DisplayName) +
                        ",\"extensions\":" + JsonString(l.input->Extensions);
            if (!l.codecMasks.empty()) line += ",\"decodes\":" + JsonString(l.codecMasks);
            line += ",\"state\":" + JsonString(l.state);
            if (!l.reason.empty()) line += ",\"reason\":" + JsonString(l.reason);
            std::printf("%s}\n", line.c_str());
        } else {
            // A "-" stands for no kinds. The fourth column holds the reason if there is one, else
            // the input's extensions, else the codec masks.
            std::string kinds;
            for (const auto& s : l.kinds) kinds += (kinds.empty() ? "" : ",") + s;
            std::printf("%s\t%s\t%s\t%s\n", l.file.c_str(), kinds.empty() ? "-" : kinds.c_str(),
                        l.state.c_str(),
                        !l.reason.empty() ? l.reason.c_str()
                        : l.input         ? l.input->Extensions.c_str()
                                          : l.codecMasks.c_str());
        }
        if (l.state == "refused") PrintError(l.file + ": " + l.reason);
    }
    // The hook refers to the local refusals vector, so it must be removed before this function
    // returns.
    SetPluginMessageHook(nullptr);
    return status;
}

}  // namespace ruvo::cli
