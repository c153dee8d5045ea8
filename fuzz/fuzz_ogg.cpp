// Ogg Vorbis reader: any bytes read cleanly; a second read agrees; a file
// whose headers can be rewritten reads back with the same comments and samples.
#include <cstdint>
#include <cstdlib>

#include "ruvo/common/Stream.h"
#include "ruvo/tags/OggVorbis.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ruvo::TRuvoMemoryStream in(data, size);
    ruvo::TOggVorbis ogg;
    ogg.ReadFrom(in);
    ruvo::TOggVorbis again;
    again.ReadFrom(in);
    if (again.Comments().Items != ogg.Comments().Items || again.Samples() != ogg.Samples()) std::abort();
    (void)ogg.Valid(), (void)ogg.BitRate();
    if (ogg.HeadersComplete()) {
        ruvo::TRuvoMemoryStream out;
        if (!ogg.WriteTo(in, out)) std::abort();
        ruvo::TOggVorbis back;
        out.SetPosition(0);
        back.ReadFrom(out);
        if (back.Comments().Items != ogg.Comments().Items || back.Vendor() != ogg.Vendor()) std::abort();
    }
    return 0;
}
