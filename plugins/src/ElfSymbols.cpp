// Section-header walk: the dynamic symbol table (SHT_DYNSYM) and the string
// table its sh_link names. Every shared object a linker makes has both; a
// file without section headers is reported as having no table.
#include "ruvo/plugins/ElfSymbols.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "ruvo/common/FileUtils.h"

namespace ruvo {

namespace {

constexpr uint32_t kShtDynsym = 11;
constexpr uint32_t kShtStrtab = 3;
constexpr uint16_t kShnUndef = 0;
constexpr uint8_t kStbGlobal = 1, kStbWeak = 2;
constexpr uint8_t kSttObject = 1, kSttFunc = 2;
constexpr size_t kMaxName = 4096;

class Reader {
public:
    Reader(const uint8_t* data, size_t size, bool bigEndian) : data_(data), size_(size), big_(bigEndian) {}

    bool Has(uint64_t offset, uint64_t length) const { return offset <= size_ && length <= size_ - offset; }
    uint64_t Get(uint64_t offset, int bytes) const
    {
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) {
            const uint8_t b = data_[offset + (big_ ? i : bytes - 1 - i)];
            v = (v << 8) | b;
        }
        return v;
    }
    const uint8_t* At(uint64_t offset) const { return data_ + offset; }

private:
    const uint8_t* data_;
    size_t size_;
    bool big_;
};

struct Section {
    uint32_t type = 0;
    uint64_t offset = 0, size = 0, entsize = 0;
    uint32_t link = 0;
};

}  // namespace

TElfReadResult ReadElfExports(const uint8_t* data, size_t size, std::vector<std::string>& names)
{
    if (!data || size < 16 ||
        std::memcmp(data,
                    "\x7f"
                    "ELF",
                    4) != 0)
        return TElfReadResult::NotElf;
    const uint8_t cls = data[4], order = data[5];
    if ((cls != 1 && cls != 2) || (order != 1 && order != 2)) return TElfReadResult::NotElf;
    const bool is64 = cls == 2;
    const Reader r(data, size, order == 2);
    const int word = is64 ? 8 : 4;

    // File header: section header table offset, entry size, count, string index.
    const uint64_t headerSize = is64 ? 64 : 52;
    if (!r.Has(0, headerSize)) return TElfReadResult::Corrupt;
    const uint64_t shoff = r.Get(is64 ? 0x28 : 0x20, word);
    const uint64_t shentsize = r.Get(is64 ? 0x3A : 0x2E, 2);
    const uint64_t shnum = r.Get(is64 ? 0x3C : 0x30, 2);
    if (shoff == 0 || shnum == 0) return TElfReadResult::NoDynamicSym;
    const uint64_t minEnt = is64 ? 64 : 40;
    if (shentsize < minEnt || !r.Has(shoff, shentsize * shnum)) return TElfReadResult::Corrupt;

    auto section = [&](uint64_t index) {
        const uint64_t at = shoff + index * shentsize;
        Section s;
        s.type = static_cast<uint32_t>(r.Get(at + 4, 4));
        if (is64) {
            s.offset = r.Get(at + 0x18, 8);
            s.size = r.Get(at + 0x20, 8);
            s.link = static_cast<uint32_t>(r.Get(at + 0x28, 4));
            s.entsize = r.Get(at + 0x38, 8);
        } else {
            s.offset = r.Get(at + 0x10, 4);
            s.size = r.Get(at + 0x14, 4);
            s.link = static_cast<uint32_t>(r.Get(at + 0x18, 4));
            s.entsize = r.Get(at + 0x24, 4);
        }
        return s;
    };

    for (uint64_t i = 0; i < shnum; ++i) {
        const Section sym = section(i);
        if (sym.type != kShtDynsym) continue;
        const uint64_t symEnt = is64 ? 24 : 16;
        if (sym.entsize < symEnt || !r.Has(sym.offset, sym.size) || sym.link >= shnum)
            return TElfReadResult::Corrupt;
        const Section str = section(sym.link);
        if (str.type != kShtStrtab || !r.Has(str.offset, str.size)) return TElfReadResult::Corrupt;

        const uint64_t count = sym.size / sym.entsize;
        for (uint64_t k = 1; k < count; ++k) {  // entry 0 is the null symbol
            const uint64_t at = sym.offset + k * sym.entsize;
            const uint64_t nameOff = r.Get(at, 4);
            const uint8_t info = static_cast<uint8_t>(r.Get(at + (is64 ? 4 : 12), 1));
            const uint16_t shndx = static_cast<uint16_t>(r.Get(at + (is64 ? 6 : 14), 2));
            const uint8_t bind = info >> 4, type = info & 0xF;
            if (shndx == kShnUndef || (bind != kStbGlobal && bind != kStbWeak)) continue;
            if (type != kSttFunc && type != kSttObject) continue;
            if (nameOff >= str.size) continue;
            const char* name = reinterpret_cast<const char*>(r.At(str.offset + nameOff));
            const size_t room = static_cast<size_t>(std::min<uint64_t>(str.size - nameOff, kMaxName + 1));
            const size_t len = strnlen(name, room);
            if (len == 0 || len == room) continue;  // empty, unterminated or too long
            names.emplace_back(name, len);
        }
        return TElfReadResult::Ok;
    }
    return TElfReadResult::NoDynamicSym;
}

TElfReadResult ReadElfExportsFromFile(const WideString& path, std::vector<std::string>& names)
{
    const int fd = ::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return TElfReadResult::NotElf;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
        ::close(fd);
        return TElfReadResult::NotElf;
    }
    const size_t size = static_cast<size_t>(st.st_size);
    void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED) return TElfReadResult::NotElf;
    const TElfReadResult result = ReadElfExports(static_cast<const uint8_t*>(map), size, names);
    munmap(map, size);
    return result;
}

}  // namespace ruvo
