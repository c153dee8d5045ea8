// What a station sends besides its sound: the headers and the playlist file
// that may stand before the stream.
#include <limits>

#include "ruvo/common/Stream.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playback/Radio.h"
#include "ruvo/playback/SourceFunctions.h"
#include "ruvo/playlist/PlsManager.h"

namespace ruvo::playback {

namespace {

bool After(std::string_view line, std::string_view prefix, std::string_view& rest)
{
    if (line.substr(0, prefix.size()) != prefix) return false;
    rest = line.substr(prefix.size());
    return true;
}

}  // namespace

int ApplyStationHeaders(const char* tags, size_t size, TRuvoPlaylistEntry& info)
{
    if (!tags) return 0;
    int found = 0;
    size_t pos = 0;
    while (pos < size && tags[pos] != '\0') {
        size_t end = pos;
        while (end < size && tags[end] != '\0') ++end;
        const std::string_view line(tags + pos, end - pos);
        pos = end + 1;
        std::string_view rest;
        // The prefixes are matched as the servers send them, case and all.
        if (After(line, "icy-genre:", rest)) {
            info.SetText(slGenre, AnsiToWide(rest));
            ++found;
        } else if (After(line, "icy-name:", rest)) {
            // The name and a colon, so the display reads "Station: Title".
            info.SetText(slArtist, AnsiToWide(rest) + u":");
            ++found;
        } else if (After(line, "icy-br:", rest)) {
            // "128" or "128,128"; a value that starts with no digit is no bit
            // rate at all.
            uint64_t v = 0;
            size_t i = 0;
            while (i < rest.size() && rest[i] == ' ') ++i;
            const size_t first = i;
            for (; i < rest.size() && rest[i] >= '0' && rest[i] <= '9'; ++i)
                v = std::min<uint64_t>(v * 10 + static_cast<uint64_t>(rest[i] - '0'),
                                       std::numeric_limits<uint32_t>::max());
            if (i > first) {
                info.Numbers.Bitrate = static_cast<uint32_t>(v);
                ++found;
            }
        }
    }
    return found;
}

WideString FirstAddressOfPlaylist(const std::string& bytes, const WideString& extension)
{
    auto handler = CreatePlsHandler(u"/radio/playlist" + extension, false, true);
    if (!handler) return {};
    TRuvoMemoryStream in(bytes.data(), bytes.size());
    handler->ReadFrom(in);
    TRuvoPlaylistEntry entry;
    if (!handler->TransferEntry(entry)) return {};
    const WideString name = entry.GetText(slFileName);
    return SourceExists(name, kSourceAddress) ? name : WideString();
}

}  // namespace ruvo::playback
