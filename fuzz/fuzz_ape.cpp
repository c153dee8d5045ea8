// APEv2 reader: any bytes read cleanly, a second read agrees, and no item is
// larger than the stream that holds it.
#include <cstdint>
#include <cstdlib>

#include "ruvo/common/Stream.h"
#include "ruvo/tags/APETag.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ruvo::TRuvoMemoryStream in(data, size);
    ruvo::tags::TAPETag a, b;
    ruvo::tags::ReadAPETag(in, a);
    ruvo::tags::ReadAPETag(in, b);
    if (a.Fields.size() != b.Fields.size() || a.Exists != b.Exists) std::abort();
    size_t total = 0;
    for (const auto& f : a.Fields) {
        total += f.Name.size() + f.Value.size();
        (void)ruvo::tags::FindAPEValue(a, f.Name);
    }
    if (total > size) std::abort();
    return 0;
}
