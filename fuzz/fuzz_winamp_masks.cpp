// The extension list an input module gives ("MP3;MP2\0MPEG Audio\0...\0\0"):
// any list gives nothing or lower-case "*.ext;" masks, each naming an
// extension the module listed.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ruvo/plugins/WinampInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string list(reinterpret_cast<const char*>(data), size);
    list.append(2, '\0');  // a module's list always ends so
    const std::string masks = ruvo::InputModuleMasks(list.c_str());
    if (masks.empty()) return 0;
    if (masks.compare(0, 2, "*.") != 0 || masks.back() != ';') std::abort();
    for (char c : masks)
        if (c >= 'A' && c <= 'Z') std::abort();
    return 0;
}
