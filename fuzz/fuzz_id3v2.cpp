// ID3v2 reader: any bytes read cleanly and a second read agrees; the frames
// found, written out again as a tag of their own, read back the same, which
// is what every lossless write relies on.
#include <cstdint>
#include <cstdlib>

#include "id3v2/ID3v2Frames.h"
#include "ruvo/common/Stream.h"
#include "ruvo/tags/ID3v2.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ruvo::tags;
    ruvo::TRuvoMemoryStream in(data, size);
    TID3v2 a, b;
    a.ReadTag(in);
    b.ReadTag(in);
    if (a.Title != b.Title || a.Comment != b.Comment || a.Genre != b.Genre || a.Size != b.Size) std::abort();
    const id3v2::TTag tag = id3v2::ParseTag(in);
    if (!tag.Exists) return 0;
    const uint8_t version = tag.Version == 4 ? 4 : 3;
    ruvo::TRuvoMemoryStream again(id3v2::RenderTag(version, tag.Frames, 0));
    const id3v2::TTag back = id3v2::ParseTag(again);
    if (tag.Version < 2 || tag.Version > 4) return 0;
    if (back.Frames.size() != tag.Frames.size()) std::abort();
    for (size_t i = 0; i < tag.Frames.size(); ++i) {
        if (back.Frames[i].Id != tag.Frames[i].Id || back.Frames[i].Data != tag.Frames[i].Data) std::abort();
    }
    return 0;
}
