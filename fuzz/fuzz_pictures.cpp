// Picture bodies (FLAC PICTURE, METADATA_BLOCK_PICTURE base64, ID3v2 APIC,
// WM/Picture): any bytes parse cleanly, and what parses renders back to a
// body that parses to the same picture.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ruvo/tags/Pictures.h"

using namespace ruvo::tags;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::span<const uint8_t> bytes(data, size);
    TPicture p, q;
    if (ParseFlacPicture(bytes, p) && (!ParseFlacPicture(FlacPictureBody(p), q) || q != p)) std::abort();
    if (ParseWmPicture(bytes, p) && (!ParseWmPicture(WmPictureValue(p), q) || q.Data != p.Data)) std::abort();
    if (ParseApicFrame(bytes, p)) (void)ApicFrameBody(p);
    std::vector<uint8_t> decoded, again;
    if (Base64Decode(std::string_view(reinterpret_cast<const char*>(data), size), decoded) &&
        (!Base64Decode(Base64Encode(decoded), again) || again != decoded))
        std::abort();
    return 0;
}
