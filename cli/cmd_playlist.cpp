// ruvo playlist cat [--code-page CP] FILE   the entries as JSON lines
// ruvo playlist convert IN OUT     to another playlist format (by OUT's
//                                  extension) or a track list (.txt, .html)
#include <cstdio>
#include <string>
#include <vector>

#include "Commands.h"
#include "Messages.h"
#include "Input.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Json.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playlist/PlsManager.h"

namespace ruvo::cli {

namespace {

// Turns a playlist into JSON lines on standard output or into another file whose extension picks
// the writer. RunPlaylist chooses Cat or Convert by the first argument and hands on the rest. Both
// read through Load, which reports its own errors, so a caller only has to turn false into the
// failure status. Cat goes on to the next file after a failed one, while Convert stops at its
// first problem.
void PrintEntry(const TRuvoPlaylistEntry& e)
{
    const TFullInfoNumbers& n = e.Numbers;
    // The year is kept as text and goes out as a quoted string, unlike the numeric fields;
    // FileSize is cast because %lld needs a long long.
    std::printf(
        "{\"file\":%s,\"available\":%s,\"artist\":%s,\"album\":%s,\"genre\":%s,\"title\":%s,\"duration\":%u,"
        "\"filesize\":%lld,\"rating\":%u,\"year\":%s,\"samplerate\":%u,\"bitrate\":%u,\"channels\":%u,"
        "\"track\":%d}\n",
        JsonString(e.GetText(slFileName)).c_str(), e.Available ? "true" : "false",
        JsonString(e.GetText(slArtist)).c_str(), JsonString(e.GetText(slAlbum)).c_str(),
        JsonString(e.GetText(slGenre)).c_str(), JsonString(e.GetText(slTitle)).c_str(), n.Duration,
        static_cast<long long>(n.FileSize), n.Rating, JsonString(e.GetText(slYear)).c_str(), n.SampleRate,
        n.Bitrate, n.Channels, n.Track);
}

// Names on the command line are taken from the working folder once, so the
// playlist's own names resolve against its real folder.
WideString FileArgument(const std::string& file)
{
    return WideExpandFileName(PathFromNative(file));
}

bool Load(const std::string& file, TPlaylistItems& items)
{
    const WideString name = FileArgument(file);
    if (!TRuvoPlaylistManager::IsPlaylistFile(name)) {
        FileError(file, "not a playlist file (.plc, .pla, .m3u, .m3u8, .pls, .xspf)");
        return false;
    }
    // An empty playlist is a playlist without entries.
    if (const std::string problem = InputProblem(NativePath(name));
        !problem.empty() && problem != kEmptyFile) {
        FileError(file, problem);
        return false;
    }
    // Only a negative result is a failure: zero passes, as the empty file let through above needs.
    if (LoadPlaylist(name, items, true) < 0) {
        FileError(file, "cannot be read");
        return false;
    }
    return true;
}

int Cat(const Args& args)
{
    int status = kExitOk;
    ParsedArgs p;
    std::string error;
    // Stays null until the loop finds it and is dereferenced right after, so the command table
    // must keep a subcommand named exactly "cat".
    const Subcommand* self = nullptr;
    for (const Subcommand& s : FindCommand("playlist")->subcommands)
        if (std::string_view(s.name) == "cat") self = &s;
    if (!ParseArgs(self->options, args, p, error)) return UsageError("playlist cat", error);
    if (p.operands.empty()) return UsageError("playlist cat", "needs a FILE");
    // Lines that are not UTF-8 are read in the tag code page.
    if (p.Has("--code-page")) {
        if (!KnownCodePage(p.Value("--code-page")))
            return UsageError("playlist cat", "--code-page needs a code page iconv knows");
        SetTagCodePage(p.Value("--code-page"));
    }
    // The playlist manager's formats (IsPlaylistFile).
    for (const std::string& file : ExpandFolders(p.operands, p.Has("--recursive"), kPlaylistFileMasks)) {
        // A fresh list for each file, so the entries of one are not printed again with the next.
        TPlaylistItems items;
        if (!Load(file, items)) {
            // Sticky: a later file that loads well does not reset the status.
            status = kExitFileFailed;
            continue;
        }
        for (const TPlaylistItem& item : items) PrintEntry(*item.Entry);
    }
    std::fflush(stdout);
    return status;
}

int Convert(const Args& args)
{
    bool relative = false;
    std::vector<std::string> files;
    // The flag may stand anywhere. Any other word counts as a file, so an unknown option such as
    // --foo beside IN and OUT makes three names and ends in the usage message.
    for (const std::string& a : args) {
        if (a == "--relative")
            relative = true;
        else
            files.push_back(a);
    }
    if (files.size() != 2) {
        PrintError("usage: ruvo playlist convert [--relative] IN OUT");
        return kExitUsage;
    }
    TPlaylistItems items;
    if (!Load(files[0], items)) return kExitFileFailed;
    std::vector<const TRuvoPlaylistEntry*> entries;
    // These pointers are borrowed from items, which must stay alive and unchanged until the output
    // is written.
    for (const TPlaylistItem& item : items) entries.push_back(item.Entry.get());
    const WideString out = FileArgument(files[1]);
    // Lower-cased so that LIST.TXT is matched as .txt in the comparisons below.
    const WideString ext = WideLowerCase(WideExtractFileExt(out));
    bool ok;
    if (ext == u".txt" || ext == u".html" || ext == u".htm")
        ok = ExportTrackList(out, entries, ext != u".txt");
    else if (TRuvoPlaylistManager::IsPlaylistFile(out))
        ok = SaveEntries(out, entries, !relative, true) == 1;
    else {
        PrintError(files[1] + ": unknown output format (.plc, .pla, .m3u, .m3u8, .pls, .xspf, .txt, .html)");
        return kExitUsage;
    }
    if (!ok) {
        PrintError(files[1] + ": cannot be written");
        return kExitFileFailed;
    }
    return kExitOk;
}

}  // namespace

int RunPlaylist(const Args& args)
{
    // The emptiness test must come before args[0]; begin() + 1 drops the subcommand's own name.
    if (!args.empty() && args[0] == "cat") return Cat(Args(args.begin() + 1, args.end()));
    if (!args.empty() && args[0] == "convert") return Convert(Args(args.begin() + 1, args.end()));
    PrintError("usage: ruvo playlist cat FILE... | ruvo playlist convert [--relative] IN OUT");
    return kExitUsage;
}

}  // namespace ruvo::cli
