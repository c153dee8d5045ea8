// "Ruvo.dat": any bytes give the defaults or a table that is written as 408
// bytes and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ruvo/platform/HotkeyCodes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto file = ruvo::DecodeHotkeyFile(std::span<const uint8_t>(data, size));
    if (!file) return 0;
    const std::vector<uint8_t> bytes = ruvo::EncodeHotkeyFile(*file);
    if (bytes.size() != ruvo::kHotkeyFileSize) std::abort();
    const auto again = ruvo::DecodeHotkeyFile(bytes);
    if (!again || !(*again == *file)) std::abort();
    return 0;
}
