// Shortcut texts (typed, stored, or a desktop's description of the key it
// granted): any UTF-8 gives 0 or a code whose text parses back to the same
// code; a granted key always names a key.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <QString>

#include "ruvo/common/Unicode.h"
#include "ruvo/platform/HotkeyCodes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 256) return 0;
    const ruvo::WideString text =
        ruvo::Utf8ToWide(std::string_view(reinterpret_cast<const char*>(data), size));
    const uint32_t code = ruvo::ParseShortcut(text);
    if (code != 0 && ruvo::ParseShortcut(ruvo::ShortcutText(code)) != code) std::abort();
    if (code & ~0x1E0FFu) std::abort();
    const uint32_t granted =
        ruvo::CodeOfTriggerText(QString::fromUtf8(reinterpret_cast<const char*>(data), int(size)));
    if (granted != 0 && ((granted & 0xFF) == 0 || (granted & ~0x1E0FFu))) std::abort();
    return 0;
}
