/*
 * Helpers over the BASS-style calls: opening a path by whichever family can play it, loading a
 * folder of plug-ins, and turning error codes into text. They keep no state of their own; failures
 * of the open are left in the library's error code, which ErrorText can then put into words.
 */
#include "ruvo/audio/Tools.h"

#include <strings.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace ruvo::audio {

// Tries CD, stream and module in turn. The handle may therefore be a module's, although the return
// type says HSTREAM.
HSTREAM OpenAnyFile(const std::string& path, DWORD flags)
{
    // CD track paths (cda://N/I/...) name no file: the CD family opens them.
    if (path.size() >= 4 && strncasecmp(path.c_str(), "cda:", 4) == 0)
        return BASS_CD_StreamCreateFile(path.c_str(), flags);
    const HSTREAM h = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, flags);
    if (h) return h;
    const int streamError = BASS_ErrorGetCode();
    // A file that cannot be opened would fail as a module too, so the second attempt is spared and
    // the code stays as set.
    if (streamError == BASS_ERROR_FILEOPEN) return 0;
    const HMUSIC m = BASS_MusicLoad(FALSE, path.c_str(), 0, 0, flags | BASS_MUSIC_PRESCAN, 44100);
    if (m) return m;
    BASS_SetErrorCode(streamError);  // the stream's reason says more than the module's
    return 0;
}

// Returns how many plug-ins loaded. A folder that cannot be opened sets ec and gives an empty
// range, hence 0.
int LoadAddons(const std::string& folder)
{
    std::error_code ec;
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.path().extension() == ".so") names.push_back(e.path().string());
    // Directory order is unspecified; sorting makes the load order repeatable.
    std::sort(names.begin(), names.end());
    int loaded = 0;
    for (const auto& n : names)
        if (BASS_PluginLoad(n.c_str(), 0)) ++loaded;
    return loaded;
}

// The code is the index, so an entry must keep its place in the table.
const char* ErrorText(int code)
{
    static const char* const texts[] = {
        "",
        "Memory error",
        "can't open the file",
        "can't find a free sound driver",
        "the sample buffer was lost",
        "invalid handle",
        "unsupported sample format",
        "invalid playback position",
        "BI",
        "BS",
        "10",
        "11",
        "12",
        "13",
        "AL",
        "15",
        "not paused",
        "17",
        "can't get a free channel",
        "an illegal type was specified",
        "an illegal parameter was specified",
        "no 3D support",
        "no EAX support",
        "illegal device number",
        "not playing",
        "illegal sample rate",
        "26",
        "the stream is not a file stream",
        "28",
        "no hardware voices available",
        "30",
        "the MOD music has no sequence data",
        "no internet connection could be opened",
        "couldn't create the file",
        "effects are not enabled",
        "the channel is playing",
        "36",
        "requested data is not available",
        "the channel is a \"decoding channel\"",
        "a sufficient DirectX version is not installed",
        "connection timedout",
        "unsupported file format",
        "unavailable speaker",
        "43",
        "codec is not available/supported",
    };
    // The bounds follow the table's 45 entries; any other code, negative ones included, gives an
    // empty text and not null.
    return code >= 1 && code <= 44 ? texts[code] : "";
}

}  // namespace ruvo::audio
