// What a station sends besides its sound: the header lines (ICY or HTTP) and
// the playlist that may stand before the stream. The first byte chooses.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ruvo/common/Unicode.h"
#include "ruvo/playback/Radio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ruvo;
    if (size == 0) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 0: {
            // Bounded by the size even without a terminator; the same lines give
            // the same information again.
            TRuvoPlaylistEntry a, b;
            const int found = playback::ApplyStationHeaders(bytes.data(), bytes.size(), a);
            if (found < 0 || found > static_cast<int>(bytes.size())) std::abort();
            if (playback::ApplyStationHeaders(bytes.data(), bytes.size(), b) != found) std::abort();
            if (a.GetText(slArtist) != b.GetText(slArtist) || a.Numbers.Bitrate != b.Numbers.Bitrate)
                std::abort();
            break;
        }
        default: {
            // Only an internet address may come out of a station's playlist.
            const WideString first =
                WideLowerCase(playback::FirstAddressOfPlaylist(bytes, data[0] % 3 == 1 ? u".pls" : u".m3u"));
            if (!first.empty() && first.rfind(u"http://", 0) != 0 && first.rfind(u"https://", 0) != 0 &&
                first.rfind(u"ftp://", 0) != 0)
                std::abort();
            break;
        }
    }
    return 0;
}
