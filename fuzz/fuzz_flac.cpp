// FLAC reader: any bytes read cleanly; a second read agrees; a valid file
// rebuilt in memory reads back valid with the same comments and facts.
#include <cstdint>
#include <cstdlib>

#include "ruvo/common/Stream.h"
#include "ruvo/tags/FlacFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ruvo::TRuvoMemoryStream in(data, size);
    ruvo::TFLACfile flac;
    flac.ReadFrom(in);
    ruvo::TFLACfile again;
    again.ReadFrom(in);
    if (again.Comments().Items != flac.Comments().Items || again.Valid() != flac.Valid()) std::abort();
    (void)flac.Extra(), (void)flac.BitRate();
    if (flac.Valid()) {
        ruvo::TRuvoMemoryStream out;
        if (!flac.WriteTo(in, out)) return 0;  // comments too large for a block
        ruvo::TFLACfile back;
        back.ReadFrom(out);
        if (!back.Valid() || back.Comments().Items != flac.Comments().Items ||
            back.Samples() != flac.Samples())
            std::abort();
    }
    return 0;
}
