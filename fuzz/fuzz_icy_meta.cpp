// The ICY de-interleaver on any body: the first two bytes give the metadata
// interval, the rest is fed in pieces whose sizes come from the data. The
// result may not depend on how the body was cut, audio never exceeds the
// input, and every title found lies inside its metadata text.
#include <cstdint>
#include <cstdlib>

#include "UrlIcy.h"
#include "ruvo/audio/IcyMeta.h"

using ruvo::audio::IcyDemuxer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3) return 0;
    const long interval = 1 + (data[0] | data[1] << 8) % 4096;
    const uint8_t cut = data[2];
    data += 3;
    size -= 3;

    IcyDemuxer whole(interval), pieces(interval);
    IcyDemuxer::Output a, b;
    const bool okWhole = whole.Feed(data, size, a);
    bool okPieces = true;
    for (size_t at = 0, step = 1 + cut % 97; at < size && okPieces; at += step, step = 1 + (step * 31) % 97)
        okPieces = pieces.Feed(data + at, std::min(step, size - at), b);
    if (okWhole != okPieces || a.audio != b.audio || a.metas != b.metas) std::abort();
    if (a.audio.size() > size) std::abort();
    for (const auto& m : a.metas) {
        if (m.empty() || m.back() == '\0') std::abort();
        if (auto t = ruvo::audio::StreamTitleOf(m); t && t->size() > m.size()) std::abort();
    }
    return 0;
}
