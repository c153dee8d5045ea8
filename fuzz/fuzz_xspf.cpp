// The XSPF playlist reader (expat), with a write-and-reread check.
#include "playlist_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ruvo::fuzz::RoundTrip(u"/fuzz/list.xspf", data, size, false);
    return 0;
}
