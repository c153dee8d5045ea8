// MPEG audio frame scan: any bytes scan cleanly, a second scan agrees, and
// counted frames fit in the bytes (every frame is at least 24 bytes long).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "MpegScan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ruvo::audio;
    auto readAt = [&](uint64_t pos, uint8_t* buf, size_t n) -> size_t {
        if (pos >= size) return 0;
        const size_t k = std::min<size_t>(n, size - pos);
        std::memcpy(buf, data + pos, k);
        return k;
    };
    MpegFacts a, b;
    const bool ok = ScanMpegAudio(size, readAt, a);
    if (ScanMpegAudio(size, readAt, b) != ok) std::abort();
    if (!ok) return 0;
    if (a.frames != b.frames || a.rate != b.rate || a.channels != b.channels) std::abort();
    if (a.rate < 8000 || a.rate > 48000 || (a.channels != 1 && a.channels != 2) || a.frames < 0) std::abort();
    if (a.firstFrame < 0 || uint64_t(a.firstFrame) >= size) std::abort();
    if (!a.infoHeader && uint64_t(a.audioFrames) * 24 > size) std::abort();
    return 0;
}
