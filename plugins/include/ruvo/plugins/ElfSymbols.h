// The names a shared object exports, read from its ELF dynamic symbol table
// without loading it, so that none of its constructors run. The reader takes
// bytes from outside: every offset, size and count is checked against the
// data before use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ruvo/common/WideString.h"

namespace ruvo {

enum class TElfReadResult {
    Ok,
    NotElf,       // no ELF signature, or a class / byte order we do not know
    Corrupt,      // headers or tables that run outside the data
    NoDynamicSym  // a valid ELF file without a dynamic symbol table
};

// Appends the defined global and weak functions (STT_FUNC and STT_GNU_IFUNC;
// data objects are no entry points) of the dynamic symbol table (ELF32 and ELF64, either byte order). Names
// are at most 4096 bytes; longer or unterminated ones are skipped.
TElfReadResult ReadElfExports(const uint8_t* data, size_t size, std::vector<std::string>& names);

// The same for a file; NotElf when it cannot be read.
TElfReadResult ReadElfExportsFromFile(const WideString& path, std::vector<std::string>& names);

}  // namespace ruvo
