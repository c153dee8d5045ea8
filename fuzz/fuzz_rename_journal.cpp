// The rename journal: any text parses cleanly, and each entry written again
// parses back to itself.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ruvo/tageditor/Renamer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const ruvo::TJournalEntry& e : ruvo::ParseRenameJournal(text)) {
        const auto again = ruvo::ParseRenameJournal(ruvo::JournalLine(e));
        if (again.size() != 1 || !(again[0] == e)) std::abort();
    }
    return 0;
}
