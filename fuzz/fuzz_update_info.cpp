// The update server's description and release notes: any bytes give no
// description or one whose texts fit their fields, and plain text from the
// notes; the same bytes give the same answers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ruvo/platform/UpdateInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto info = ruvo::ParseUpdateInfo(std::span<const uint8_t>(data, size));
    if (info && (info->Version.size() > 32 || info->DownloadUrl.size() > 256)) std::abort();
    if (info && ruvo::IsWebAddress(info->DownloadUrl) && info->DownloadUrl.find(' ') != std::string::npos)
        std::abort();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ruvo::WideString plain = ruvo::RtfToPlainText(text);
    if (plain.size() > size || ruvo::RtfToPlainText(text) != plain) std::abort();
    return 0;
}
