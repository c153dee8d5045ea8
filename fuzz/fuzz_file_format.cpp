// The content check behind the tag writers: any bytes give one answer, the
// same on a second look, and a name for it.
#include <cstdint>
#include <cstdlib>

#include "ruvo/common/Stream.h"
#include "ruvo/tags/FileFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ruvo::TRuvoMemoryStream in(data, size);
    const auto a = ruvo::tags::DetectFileFormat(in);
    if (ruvo::tags::DetectFileFormat(in) != a) std::abort();
    if (!ruvo::tags::FileFormatName(a)[0]) std::abort();
    return 0;
}
