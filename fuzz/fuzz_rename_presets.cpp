// The rename presets read back from the configuration: any text gives a
// non-empty list of distinct, non-empty patterns, which the stored text
// gives again (but for a CR ending the last one, which reads as a line end).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ruvo/tageditor/RenamePattern.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ruvo::TRenamePresets presets;
    presets.FromText(std::string_view(reinterpret_cast<const char*>(data), size));
    const auto& items = presets.Items;
    if (items.empty()) std::abort();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].empty() || items[i].find(u'\n') != ruvo::WideString::npos) std::abort();
        if (std::find(items.begin() + static_cast<std::ptrdiff_t>(i) + 1, items.end(), items[i]) !=
            items.end())
            std::abort();
    }
    if (items.back().back() == u'\r') return 0;
    ruvo::TRenamePresets again;
    again.FromText(presets.ToText());
    if (again.Items != items) std::abort();
    return 0;
}
