// ruvo info [--json] FILE...   the file information record of each file
#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "Commands.h"
#include "Host.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Json.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playback/SourceFunctions.h"
#include "ruvo/tags/FileInfo.h"

namespace ruvo::cli {

namespace {

struct TextField {
    const char* key;
    const WideString TFullInfo::*field;
};

const TextField kTextFields[] = {
    {"artist", &TFullInfo::Artist},   {"album", &TFullInfo::Album}, {"genre", &TFullInfo::Genre},
    {"year", &TFullInfo::Year},       {"title", &TFullInfo::Title}, {"comment", &TFullInfo::Comment},
    {"encoder", &TFullInfo::Encoder},
};

void PrintInfo(const std::string& file, const TFullInfo& info, bool json)
{
    // The packed run is copied out before its fields are read.
    const TFullInfoNumbers n = info.Numbers;
    if (json) {
        std::string line = "{\"file\":" + JsonString(file) + ",\"ok\":true";
        for (const TextField& f : kTextFields)
            line += std::string(",\"") + f.key + "\":" + JsonString(WideToUtf8(info.*f.field));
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

// What the player knows of a file the tag readers do not: CD tracks (named
// by the CD database), the audio library's formats and the input plug-ins.
bool EngineInfo(const std::string& file, TFullInfo& info)
{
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
    return true;
}

bool InfoFile(const std::string& file, bool json)
{
    TFullInfo info;
    if (tags::ReadFileInfo(PathFromNative(file), info) || EngineInfo(file, info)) {
        PrintInfo(file, info, json);
        return true;
    }
    const std::string error = UnreadableReason(file);
    if (json)
        std::printf("{\"file\":%s,\"ok\":false,\"error\":%s}\n", JsonString(file).c_str(),
                    JsonString(error).c_str());
    PrintError(file + ": " + error);
    return false;
}

}  // namespace

int RunInfo(const Args& args)
{
    bool json = false;
    std::vector<std::string> files;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--json") {
            json = true;
        } else if (a == "--") {
            files.insert(files.end(), args.begin() + i + 1, args.end());
            break;
        } else if (a.size() > 1 && a[0] == '-') {
            PrintError("info: unknown option " + a);
            return kExitUsage;
        } else {
            files.push_back(a);
        }
    }
    if (files.empty()) {
        PrintError("usage: ruvo info [--json] FILE...");
        return kExitUsage;
    }
    tags::RegisterStandardInfoReaders();
    bool allOk = true;
    for (const std::string& f : files) allOk = InfoFile(f, json) && allOk;
    return allOk ? kExitOk : kExitFileFailed;
}

}  // namespace ruvo::cli
