// ID3v1 and Lyrics3 reader: any bytes read cleanly, a second read agrees, and
// the Lyrics3 fields found always lie inside the stream.
#include <cstdint>
#include <cstdlib>

#include "ruvo/common/Stream.h"
#include "ruvo/tags/ID3v1.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ruvo::TRuvoMemoryStream in(data, size);
    ruvo::tags::TID3v1Info a, b;
    const bool found = ruvo::tags::ReadID3v1(in, a);
    if (ruvo::tags::ReadID3v1(in, b) != found || a.Title != b.Title || a.Lyrics != b.Lyrics ||
        a.Size != b.Size)
        std::abort();
    if (a.Size < 0 || size_t(a.Size) > size) std::abort();
    const auto layout = ruvo::tags::LocateTrailer(in);
    size_t total = 0;
    for (const auto& f : ruvo::tags::ReadLyrics3Fields(in, layout)) total += 8 + f.Data.size();
    if (total > size) std::abort();
    return 0;
}
