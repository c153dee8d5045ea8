// ruvo tags [--json] FILE...            every tag block of each file, raw
// ruvo tags --set FIELD=VALUE... FILE... writes the common fields
// ruvo tags --replaygain FILE...         ReplayGain of the files as one album
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Commands.h"
#include "Host.h"
#include "Input.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Json.h"
#include "ruvo/common/Stream.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/tags/FileFormat.h"
#include "ruvo/tags/FlacFile.h"
#include "ruvo/tags/ID3v2.h"
#include "ruvo/tags/OggVorbis.h"
#include "ruvo/tags/TagSet.h"
#include "ruvo/tags/WmaFile.h"
#include "ruvo/tageditor/ReplayGain.h"

namespace ruvo::cli {

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Dumps, writes or computes tags for a list of files. RunTags reads its arguments in one pass and
// picks one of three jobs: DumpFile or SetFile file by file, or ReplayGainFiles on the whole list
// at once. Clashing options and bad field values are refused before a file is written; after that
// a failing file is reported, the others still run, and the exit code tells of it. A name added to
// this table also needs a branch in ToTagSet, or its value would be dropped.
const char* const kFieldNames[] = {"title", "artist", "album", "year", "genre", "comment", "track"};

// "name=value" with a name of the common field set.
bool ParseField(const std::string& arg, Fields& fields)
{
    // The first = splits, so comment=a=b stores a=b. title= stores an empty value, which ToTagSet
    // still marks as set.
    const size_t eq = arg.find('=');
    if (eq == std::string::npos) return false;
    const std::string name = arg.substr(0, eq);
    for (const char* known : kFieldNames) {
        if (name == known) {
            fields.emplace_back(name, arg.substr(eq + 1));
            return true;
        }
    }
    return false;
}

// A word after --set that looks like a field ("name=value" with a name of
// letters, not the name of a file): an unknown name is a usage error.
bool LooksLikeField(const std::string& arg)
{
    const size_t eq = arg.find('=');
    // An existing file called title=x is a file, not a field. Title=x is not a field either,
    // because of its capital, and goes to the file list.
    if (eq == std::string::npos || eq == 0 || WideFileExists(PathFromNative(arg))) return false;
    for (size_t i = 0; i < eq; ++i)
        if (arg[i] < 'a' || arg[i] > 'z') return false;
    return true;
}

bool DumpFile(const InputFile& input, bool json)
{
    const std::string& file = input.Path();
    // An input that already carries an error reports that one; otherwise the path is tested.
    // Messages and output use Name(), reading uses Path().
    if (const std::string problem = input.Error().empty() ? InputProblem(file) : input.Error();
        !problem.empty()) {
        FileError(input.Name(), problem);
        return false;
    }
    std::vector<std::string> lines;
    switch (tags::DetectFileFormat(file)) {
        case tags::TFileFormat::OggVorbis:
            lines = DumpOggTags(file, json);
            break;
        case tags::TFileFormat::Flac:
            lines = DumpFlacBlocks(file, json);
            break;
        case tags::TFileFormat::Asf:
            lines = DumpAsfAttributes(file, json);
            break;
        default:
            break;
    }
    // ID3 tags are looked for whatever the format, so a file can list them after the blocks of its
    // own format.
    for (std::string& l : tags::DumpID3Tags(file, json)) lines.push_back(std::move(l));
    const std::string quoted = JsonString(input.Name());
    if (json) {
        // A file without any block still gets its line, so "no tags" differs from "not read".
        if (lines.empty()) std::printf("{\"file\":%s,\"blocks\":0}\n", quoted.c_str());
        // l is a JSON object; its opening brace is skipped and the file put in front, so {"a":1}
        // becomes {"file":"x.mp3","a":1}.
        for (const std::string& l : lines) std::printf("{\"file\":%s,%s\n", quoted.c_str(), l.c_str() + 1);
    } else {
        std::printf("%s:\n", input.Name().c_str());
        if (lines.empty()) std::printf("  no tags\n");
        for (const std::string& l : lines) std::printf("  %s\n", l.c_str());
    }
    return true;
}

// The fields as a tag set; false when a track is not "N", "N/M" or empty.
bool ToTagSet(const Fields& fields, tags::TSetInfo& set)
{
    for (const auto& [name, utf8] : fields) {
        const WideString value = Utf8ToWide(utf8);
        // The Set flags separate a field given as empty from one not given. When a field comes
        // twice, the later value wins.
        if (name == "title") set.Title = value, set.SetTitle = true;
        if (name == "artist") set.Artist = value, set.SetArtist = true;
        if (name == "album") set.Album = value, set.SetAlbum = true;
        if (name == "year") set.Year = value, set.SetYear = true;
        if (name == "genre") set.Genre = value, set.SetGenre = true;
        if (name == "comment") set.Comment = value, set.SetComment = true;
        if (name == "track") {
            if (!tags::IsTrackText(value)) return false;
            // strtol stops at the slash: 3/12 gives Track 3, with the whole text in TrackText. An
            // empty text gives Track 0, as does a number above INT32_MAX.
            const long n = std::strtol(utf8.c_str(), nullptr, 10);
            set.Track = n > 0 && n <= INT32_MAX ? int32_t(n) : 0;
            set.TrackText = value;
            set.SetTrack = true;
        }
    }
    return true;
}

bool SetFile(const std::string& file, const tags::TSetInfo& set)
{
    if (const std::string problem = InputProblem(file); !problem.empty()) return !FileError(file, problem);
    std::string error;
    // By extension where it names a writer, else by content; the writer
    // checks that the content agrees.
    const bool ok = tags::WriteTagSet(PathFromNative(file), set, &error, true);
    // The system's reason in the tool's own words, else the writer's text (which names the file).
    if (!ok && errno != 0)
        FileError(file, ErrnoReason(errno));
    else if (!ok)
        PrintError(error.empty() ? file + ": not written" : error);
    // These notices come after a successful write and do not change the result.
    if (ok)
        for (const std::string& notice : tags::FallbacksStillShown(PathFromNative(file), set))
            PrintError(notice);
    return ok;
}

// Scans the files as one album and writes the fields; one line per track
// and one for the album on standard output, saying which peak was written.
bool ReplayGainFiles(const std::vector<std::string>& files, TPeakKind peak, unsigned jobs)
{
    bool allOk = true;
    std::vector<WideString> names;
    for (const std::string& f : files) {
        // FileError stands left of && so that its message is printed even when an earlier file has
        // already failed.
        if (const std::string problem = InputProblem(f); !problem.empty())
            allOk = !FileError(f, problem) && allOk;
        else
            names.push_back(PathFromNative(f));
    }
    if (names.empty()) return allOk;
    // The album is made of the files that passed the test above, so a missing file is left out of
    // its gain instead of stopping the run.
    const TAlbumGain album = ScanReplayGain(names, peak, jobs);
    for (const std::string& e : WriteReplayGain(album)) PrintError(e), allOk = false;
    char line[64];
    for (const TTrackGain& t : album.Tracks) {
        if (!t.Ok) continue;
        std::snprintf(line, sizeof line, "%.2f dB, %s %.6f", t.Gain, PeakKindName(peak), t.Peak);
        std::printf("%s: track gain %s\n", NativePath(t.File).c_str(), line);
    }
    if (album.Ok) {
        std::snprintf(line, sizeof line, "%.2f dB, %s %.6f", album.Gain, PeakKindName(peak), album.Peak);
        std::printf("album gain %s\n", line);
    }
    return allOk;
}

}  // namespace

int RunTags(const Args& args)
{
    bool json = false, set = false, recursive = false, replaygain = false;
    TPeakKind peak = TPeakKind::True;
    // 0 means that --jobs was not given; the option itself starts at 1.
    unsigned jobs = 0;
    Fields fields;
    std::vector<std::string> files;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--json") {
            json = true;
        } else if (a == "-r" || a == "--recursive") {
            recursive = true;
        } else if (a == "--set") {
            set = true;
            // i stops on the last field taken and the outer loop steps past it: in --set title=A
            // artist=B x.mp3 it ends on artist=B, and x.mp3 is read as a file. A misspelt name
            // such as titel=A is an error, not a file.
            for (; i + 1 < args.size() && LooksLikeField(args[i + 1]); ++i)
                if (!ParseField(args[i + 1], fields))
                    return UsageError("tags", "unknown field " +
                                                  args[i + 1].substr(0, args[i + 1].find('=')) +
                                                  " (title, artist, album, year, genre, comment, track)");
        } else if (a == "--replaygain") {
            replaygain = true;
        } else if (a == "--peak" || a.starts_with("--peak=")) {
            // --peak= has seven characters, hence substr(7). --peak as the last word leaves v
            // empty, which is refused.
            const std::string v = a == "--peak" ? (i + 1 < args.size() ? args[++i] : "") : a.substr(7);
            if (v != "sample" && v != "true") return UsageError("tags", "--peak is sample or true");
            peak = v == "sample" ? TPeakKind::Sample : TPeakKind::True;
        } else if (a == "--jobs" || a == "-j" || a.starts_with("--jobs=")) {
            const std::string v =
                a.starts_with("--jobs=") ? a.substr(7) : (i + 1 < args.size() ? args[++i] : "");
            char* end = nullptr;
            const long n = std::strtol(v.c_str(), &end, 10);
            // *end catches text after the digits, as in 4x. A number too large for long is clamped
            // by strtol and fails the upper limit.
            if (v.empty() || *end || n < 1 || n > 1024)
                return UsageError("tags", "--jobs is a number from 1");
            jobs = unsigned(n);
        } else if (a == "--") {
            files.insert(files.end(), args.begin() + i + 1, args.end());
            break;
        } else if (a.size() > 1 && a[0] == '-') {
            PrintError("tags: unknown option " + a);
            return kExitUsage;
        } else {
            // A lone - also arrives here, as the branch above needs more than one character; it
            // stands for standard input.
            files.push_back(a);
        }
    }
    if (files.empty() || (set && fields.empty()) || (set && json) || (replaygain && (set || json))) {
        PrintError(
            "usage: ruvo tags [--json] FILE... | ruvo tags --set FIELD=VALUE... FILE... | ruvo tags "
            "--replaygain "
            "FILE...");
        return kExitUsage;
    }
    if (replaygain) {
        if (std::find(files.begin(), files.end(), "-") != files.end())
            return UsageError("tags", "--replaygain writes files, not standard input");
        const auto all = ExpandFolders(files, recursive, recursive ? ReadableMasks() : WideString());
        return ReplayGainFiles(all, peak, jobs) ? kExitOk : kExitFileFailed;
    }
    tags::TSetInfo tagSet;
    // The fields are turned into a tag set once, before the loop, so a bad track is refused with
    // no file written.
    if (set && !ToTagSet(fields, tagSet)) {
        PrintError("tags: a track is a number, a number/total (\"3/12\") or empty");
        return kExitUsage;
    }
    if (set && std::find(files.begin(), files.end(), "-") != files.end())
        return UsageError("tags", "--set writes files, not standard input");
    bool allOk = true;
    for (const std::string& f : ExpandFolders(files, recursive, recursive ? ReadableMasks() : WideString())) {
        const InputFile input(f);
        // The work stands left of && so that one failure does not keep the later files from being
        // handled.
        allOk = (set ? SetFile(f, tagSet) : DumpFile(input, json)) && allOk;
    }
    return allOk ? kExitOk : kExitFileFailed;
}

}  // namespace ruvo::cli
