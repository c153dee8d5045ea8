// Package bytes -> reader (both methods, aliases) -> every entry looked up
// with and without aliases -> read again: the same entries. The bitmaps and
// the description of what loads are decoded and bound too.
#include <cstdint>
#include <cstdlib>

#include "ruvo/skins/Binding.h"
#include "ruvo/skins/Package.h"

using namespace ruvo;
using namespace ruvo::skins;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TRuvoCustomFile file;
    // A small limit keeps each run fast; the limit's own handling is the same.
    file.InflateLimit = 4 * 1024 * 1024;
    TRuvoMemoryStream stream(data, size);
    if (!file.LoadFromStream(stream)) {
        if (file.EntryCount() != 0 || file.Error().empty()) std::abort();
        return 0;
    }
    TRuvoCustomFile again;
    again.InflateLimit = file.InflateLimit;
    TRuvoMemoryStream second(data, size);
    if (!again.LoadFromStream(second) || again.EntryCount() != file.EntryCount()) std::abort();
    for (int i = 0; i < file.EntryCount(); ++i) {
        const TSkinEntry& e = file.EntryAt(i);
        if (again.EntryAt(i).Data != e.Data || e.Size != static_cast<int32_t>(e.Data.size())) std::abort();
        // The first entry of a name (ignoring case) is the one found.
        const std::vector<uint8_t>* found = file.FindEntry(e.Name, false);
        if (!found) std::abort();
        file.FindEntry(e.Name, true);
    }
    for (const char* name : {"main.bmp", "mask.bmp", "equa.bmp"})
        if (const std::vector<uint8_t>* bmp = file.FindEntry(name, true))
            (void)QImage::fromData(bmp->data(), static_cast<int>(bmp->size()), "BMP");
    if (const std::vector<uint8_t>* ini = file.FindEntry("main.ini", true)) {
        TSkinProject desc(*ini, 100);
        BindMainWindow({&desc, QSize(64, 64)}, nullptr);
    }
    return 0;
}
