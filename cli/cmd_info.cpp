// ruvo info [--json] FILE...   the file information record of each file
#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Commands.h"
#include "Host.h"
#include "Input.h"
#include "ruvo/audio/Tools.h"
#include "ruvo/audio/bass.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Json.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playback/SourceFunctions.h"
#include "ruvo/tags/FileInfo.h"

namespace ruvo::cli {

namespace {

// Pairs an output key with a member of TFullInfo, so that one loop serves all the texts in both
// output forms.
struct TextField {
    const char* key;
    const WideString TFullInfo::*field;
};

// The order here is the order of output.
const TextField kTextFields[] = {
    {"artist", &TFullInfo::Artist},   {"album", &TFullInfo::Album}, {"genre", &TFullInfo::Genre},
    {"year", &TFullInfo::Year},       {"title", &TFullInfo::Title}, {"comment", &TFullInfo::Comment},
    {"encoder", &TFullInfo::Encoder},
};

// The two forms differ for empty texts: JSON keeps the key with an empty string, so each record
// has the same keys, while the plain form leaves the line out. Numbers are printed in both, zero
// included.
void PrintInfo(const std::string& file, const TFullInfo& info, bool json)
{
    // The packed run is copied out before its fields are read.
    const TFullInfoNumbers n = info.Numbers;
    if (json) {
        std::string line = "{\"file\":" + JsonString(file) + ",\"ok\":true";
        for (const TextField& f : kTextFields)
            line += std::string(",\"") + f.key + "\":" + JsonString(WideToUtf8(info.*f.field));
        // Only numbers and fixed keys go in here, under 180 characters at their longest. The texts
        // have no such limit and are built in a string.
        char buf[256];
        std::snprintf(buf, sizeof buf,
                      ",\"track\":%d,\"channels\":%u,\"bitrate\":%u,\"duration\":%u,\"samplerate\":%u,"
                      "\"filesize\":%" PRId64 ",\"datasize\":%" PRId64 "}",
                      int(n.Track), unsigned(n.Channels), unsigned(n.Bitrate), unsigned(n.Duration),
                      unsigned(n.SampleRate), int64_t(n.FileSize), info.DataSize);
        std::printf("%s%s\n", line.c_str(), buf);
        return;
    }
    std::printf("%s:\n", file.c_str());
    for (const TextField& f : kTextFields)
        if (!(info.*f.field).empty()) std::printf("  %-10s %s\n", f.key, WideToUtf8(info.*f.field).c_str());
    std::printf("  %-10s %d\n  %-10s %u\n  %-10s %u kbit/s\n  %-10s %u ms\n  %-10s %u Hz\n", "track",
                int(n.Track), "channels", unsigned(n.Channels), "bitrate", unsigned(n.Bitrate), "duration",
                unsigned(n.Duration), "samplerate", unsigned(n.SampleRate));
    std::printf("  %-10s %" PRId64 "\n  %-10s %" PRId64 "\n", "filesize", int64_t(n.FileSize), "datasize",
                info.DataSize);
}

// The tags the audio library's decoder read (FFmpeg's metadata, as
// "KEY=value" texts) into the fields the engine left empty.
void AddStreamTags(const std::string& file, TFullInfo& info)
{
    const HSTREAM h = audio::OpenAnyFile(file, BASS_STREAM_DECODE);
    if (!h) return;
    // Two keys may lead to one field, as DATE and YEAR do. The one that comes first in the file's
    // tags with a text wins; the order of this table has no influence.
    const struct {
        const char* key;
        WideString TFullInfo::*field;
    } fields[] = {{"TITLE", &TFullInfo::Title},
                  {"ARTIST", &TFullInfo::Artist},
                  {"ALBUM", &TFullInfo::Album},
                  {"DATE", &TFullInfo::Year},
                  {"GENRE", &TFullInfo::Genre},
                  {"COMMENT", &TFullInfo::Comment},
                  {"DESCRIPTION", &TFullInfo::Comment},
                  {"ENCODER", &TFullInfo::Encoder},
                  {"YEAR", &TFullInfo::Year}};
    // The tags are NUL-terminated texts laid end to end, with an empty one closing the list. The
    // pointer is null when there are none.
    for (const char* p = BASS_ChannelGetTags(h, BASS_TAG_OGG); p && *p; p += std::strlen(p) + 1) {
        const std::string item(p);
        const size_t eq = item.find('=');
        if (eq == std::string::npos) continue;
        std::string key = item.substr(0, eq);
        // Keys are compared in upper case, so "Title" and "title" both match. The cast matters
        // because toupper is undefined for negative char values.
        for (char& c : key) c = char(std::toupper(static_cast<unsigned char>(c)));
        const WideString value = Utf8ToWide(item.substr(eq + 1));
        for (const auto& f : fields)
            if (key == f.key && (info.*f.field).empty()) info.*f.field = value;
        // strtol stops at the first character that is no digit, so "3/12" gives track 3. Text
        // without a number gives 0, and a negative number is raised to 0.
        if ((key == "TRACK" || key == "TRACKNUMBER") && info.Numbers.Track == 0)
            info.Numbers.Track = std::max(0L, std::strtol(item.c_str() + eq + 1, nullptr, 10));
    }
    // The handle alone does not tell a stream from a module, so both calls are made; the library
    // refuses the one that does not fit.
    BASS_StreamFree(h);
    BASS_MusicFree(h);
}

// What the player knows of a file the tag readers do not: CD tracks (named
// by the CD database), the audio library's formats and the input plug-ins.
bool EngineInfo(const std::string& file, TFullInfo& info)
{
    // The host is installed before ReadTrackInfo is asked.
    InstallPlayerHost();
    TRuvoPlaylistEntry entry;
    const WideString path = PathFromNative(file);
    if (!ReadTrackInfo(path, ExtensionMask(path), entry, false)) return false;
    info.Artist = entry.GetText(slArtist);
    info.Album = entry.GetText(slAlbum);
    info.Genre = entry.GetText(slGenre);
    info.Year = entry.GetText(slYear);
    info.Title = entry.GetText(slTitle);
    info.Numbers = entry.Numbers;
    const TFullInfoNumbers n = info.Numbers;
    // The size of the sound as 16-bit PCM, from a duration in milliseconds: 180000 ms at 44100 Hz
    // in stereo gives 7938000 samples per channel, times 2 channels and 2 bytes, 31752000 bytes.
    // The product before the division is already beyond 32 bits, hence the cast on the first
    // factor.
    info.DataSize = int64_t(n.Duration) * n.SampleRate / 1000 * n.Channels * 2;
    // A CD track has no file behind its path and keeps the names it was given above.
    if (WideFileExists(path)) AddStreamTags(file, info);
    return true;
}

// Prints one record, or one error, for an input and tells whether it could be read. The tag
// readers are asked first, and EngineInfo only when they decline.
bool InfoFile(const InputFile& input, bool json)
{
    const std::string& file = input.Path();
    // A file that cannot be read is not handed to every reader in turn.
    const bool cdTrack = IsCDTrackPath(PathFromNative(file));
    // A CD track path names no file, so the file check is skipped for it; a wrong track shows up
    // when the readers fail.
    std::string error = input.Error().empty() && !cdTrack ? InputProblem(file) : input.Error();
    TFullInfo info;
    if (error.empty() && (tags::ReadFileInfo(PathFromNative(file), info) || EngineInfo(file, info))) {
        PrintInfo(input.Name(), info, json);
        return true;
    }
    if (error.empty()) error = cdTrack ? "no such CD track" : UnreadableReason(file);
    // In JSON mode a failure also gets its own object on standard output, so a program reading the
    // lines finds one for each input.
    if (json)
        std::printf("{\"file\":%s,\"ok\":false,\"error\":%s}\n", JsonString(input.Name()).c_str(),
                    JsonString(error).c_str());
    FileError(input.Name(), error);
    return false;
}

}  // namespace

int RunInfo(const Args& args)
{
    ParsedArgs p;
    std::string error;
    if (!ParseArgs(FindCommand("info")->options, args, p, error)) return UsageError("info", error);
    if (p.operands.empty()) return UsageError("info", "needs a FILE");
    const bool json = p.Has("--json"), recursive = p.Has("--recursive");
    // Registered once, before the first InfoFile call, which depends on these readers.
    tags::RegisterStandardInfoReaders();
    bool allOk = true;
    for (const std::string& f :
         ExpandFolders(p.operands, recursive, recursive ? ReadableMasks() : WideString())) {
        const InputFile input(f);
        // InfoFile stands on the left of && on purpose: the other way round, the first failure
        // would keep the remaining files from being read.
        allOk = InfoFile(input, json) && allOk;
    }
    // Output written as it comes; a pipe that closed early is no failure of ours.
    std::fflush(stdout);
    return allOk ? kExitOk : kExitFileFailed;
}

}  // namespace ruvo::cli
