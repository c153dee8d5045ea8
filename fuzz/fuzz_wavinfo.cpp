// WAV reader: any bytes read cleanly, a second read agrees, and the audio
// it counts lies inside the stream.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ruvo/common/Stream.h"
#include "ruvo/tags/FileInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ruvo::TRuvoMemoryStream in(data, size);
    ruvo::TFullInfo a, b;
    const bool ok = ruvo::tags::ReadWavInfo(in, a);
    if (ruvo::tags::ReadWavInfo(in, b) != ok) std::abort();
    if (!ok) return 0;
    if (a.DataSize != b.DataSize || std::memcmp(&a.Numbers, &b.Numbers, sizeof a.Numbers) != 0) std::abort();
    if (a.DataSize < 0 || a.DataSize > int64_t(size)) std::abort();
    return 0;
}
