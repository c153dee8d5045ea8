// Link files: any bytes give either nothing or an absolute path without NUL,
// and the same bytes give the same answer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ruvo/platform/DesktopLink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string target = ruvo::DesktopLinkTarget(text);
    if (!target.empty() && (target.front() != '/' || target.find('\0') != std::string::npos)) std::abort();
    if (ruvo::DesktopLinkTarget(text) != target) std::abort();
    return 0;
}
