// Monkey's Audio reader (header and the tags around it): any bytes read
// cleanly and a second read agrees.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ruvo/common/Stream.h"
#include "ruvo/tags/FileInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ruvo::TRuvoMemoryStream in(data, size);
    ruvo::TFullInfo a, b;
    const bool ok = ruvo::tags::ReadApeInfo(in, a);
    if (ruvo::tags::ReadApeInfo(in, b) != ok) std::abort();
    if (!ok) return 0;
    if (a.DataSize != b.DataSize || a.Title != b.Title || a.Album != b.Album ||
        std::memcmp(&a.Numbers, &b.Numbers, sizeof a.Numbers) != 0)
        std::abort();
    if (a.Numbers.Channels == 0 || a.Numbers.SampleRate == 0 || a.DataSize < 0) std::abort();
    return 0;
}
