// Bytes as a shared object -> its exported names. Besides never reading out
// of bounds: the result is the same on a second read, nothing but a
// successful read yields names, and every name is a bounded, NUL-free text.
#include <cstdint>
#include <cstdlib>

#include "ruvo/plugins/ElfSymbols.h"

using namespace ruvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> names, again;
    const TElfReadResult r = ReadElfExports(data, size, names);
    if (ReadElfExports(data, size, again) != r || again != names) std::abort();
    if (r != TElfReadResult::Ok && !names.empty()) std::abort();
    for (const std::string& n : names)
        if (n.empty() || n.size() > 4096 || n.find('\0') != std::string::npos) std::abort();
    return 0;
}
