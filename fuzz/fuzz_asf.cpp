// ASF (WMA) reader: any bytes read cleanly; a second read agrees; a header
// rewritten with a new title reads back with the same attributes.
#include <cstdint>
#include <cstdlib>

#include "ruvo/common/Stream.h"
#include "ruvo/tags/WmaFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ruvo::TRuvoMemoryStream in(data, size);
    ruvo::TWMAFile wma;
    wma.ReadFrom(in);
    ruvo::TWMAFile again;
    again.ReadFrom(in);
    if (again.Attributes().size() != wma.Attributes().size() || again.Title != wma.Title) std::abort();
    (void)wma.Valid();
    if (wma.Exists()) {
        wma.Title = u"fuzz title";
        ruvo::TRuvoMemoryStream out;
        if (!wma.WriteTo(in, out)) return 0;
        ruvo::TWMAFile back;
        back.ReadFrom(out);
        if (!back.Exists() || back.Title != u"fuzz title" || back.Album != wma.Album) std::abort();
    }
    return 0;
}
