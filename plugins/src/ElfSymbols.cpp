// The dynamic symbol table is found through the section headers (SHT_DYNSYM
// and the string table its sh_link names), or, for a file without section
// headers (they are optional and some tools strip them), through the
// PT_DYNAMIC segment as the dynamic linker finds it: DT_SYMTAB, DT_STRTAB,
// DT_STRSZ and the symbol count from DT_HASH or DT_GNU_HASH.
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

constexpr uint32_t kShtDynsym = 11, kShtStrtab = 3;
constexpr uint32_t kPtLoad = 1, kPtDynamic = 2;
constexpr uint64_t kDtNull = 0, kDtHash = 4, kDtStrtab = 5, kDtSymtab = 6, kDtStrsz = 10, kDtSyment = 11,
                   kDtGnuHash = 0x6ffffef5;
constexpr uint16_t kShnUndef = 0;
constexpr uint8_t kStbGlobal = 1, kStbWeak = 2;
// Only code counts: a data object of an entry's name would be called and
// crash the host.
constexpr uint8_t kSttFunc = 2, kSttGnuIfunc = 10;
// Longest name accepted, in bytes without the terminator.
constexpr size_t kMaxName = 4096;
constexpr uint64_t kMaxWalk = 1u << 24;  // table entries looked at, whatever the file claims

// A bounds-aware view of the file's bytes in the file's own byte order and word size. It doesn't
// own the data, which must outlive it.
class Reader {
public:
    Reader(const uint8_t* data, size_t size, bool bigEndian, bool is64)
        : is64(is64), word(is64 ? 8 : 4), data_(data), size_(size), big_(bigEndian)
    {
    }

    // Subtracts instead of adding, so huge values from the file can't wrap around. With 100 bytes,
    // offset 90 and length 20, the test is 20 <= 10 and fails.
    bool Has(uint64_t offset, uint64_t length) const { return offset <= size_ && length <= size_ - offset; }
    // Callers check Has first.
    uint64_t Get(uint64_t offset, int bytes) const
    {
        uint64_t v = 0;
        // Builds the value from the most significant byte down, which works on any host byte order
        // and alignment. Little-endian bytes 34 12 are read last one first and give 0x1234.
        for (int i = 0; i < bytes; ++i) v = (v << 8) | data_[offset + (big_ ? i : bytes - 1 - i)];
        return v;
    }
    const uint8_t* At(uint64_t offset) const { return data_ + offset; }

    const bool is64;
    // Bytes in an address or offset field of this file.
    const int word;

private:
    const uint8_t* data_;
    size_t size_;
    bool big_;
};

// A symbol table and its string table, as file offsets.
struct Tables {
    uint64_t symOffset = 0, symCount = 0, symEnt = 0;
    uint64_t strOffset = 0, strSize = 0;
};

// Checks both tables as a whole before the loop, so the reads inside need no checks of their own,
// and a Corrupt result leaves names untouched.
TElfReadResult Collect(const Reader& r, const Tables& t, std::vector<std::string>& names)
{
    const uint64_t minEnt = r.is64 ? 24 : 16;
    // Entries larger than the standard size are accepted and used as the stride. The limits keep
    // the product at or below 2^24 * 256 = 2^32, so it can't overflow.
    if (t.symEnt < minEnt || t.symEnt > 256 || t.symCount > kMaxWalk ||
        !r.Has(t.symOffset, t.symCount * t.symEnt) || !r.Has(t.strOffset, t.strSize))
        return TElfReadResult::Corrupt;
    for (uint64_t k = 1; k < t.symCount; ++k) {  // entry 0 is the null symbol
        const uint64_t at = t.symOffset + k * t.symEnt;
        const uint64_t nameOff = r.Get(at, 4);
        // The 64-bit layout puts info and section index right after the name; the 32-bit one has
        // value and size in between.
        const uint8_t info = static_cast<uint8_t>(r.Get(at + (r.is64 ? 4 : 12), 1));
        const uint16_t shndx = static_cast<uint16_t>(r.Get(at + (r.is64 ? 6 : 14), 2));
        // The high half is the binding, the low half the type: 0x12 is a global function and is
        // kept.
        const uint8_t bind = info >> 4, type = info & 0xF;
        // Undefined symbols are imports, and local ones can't be looked up from outside.
        if (shndx == kShnUndef || (bind != kStbGlobal && bind != kStbWeak)) continue;
        if (type != kSttFunc && type != kSttGnuIfunc) continue;
        if (nameOff >= t.strSize) continue;
        const char* name = reinterpret_cast<const char*>(r.At(t.strOffset + nameOff));
        // The extra byte leaves space for the terminator of a name of exactly kMaxName. With
        // strSize 10 and nameOff 7, room is 3: "ab" plus its zero is kept, while three bytes
        // without a zero give len == room and are dropped.
        const size_t room = static_cast<size_t>(std::min<uint64_t>(t.strSize - nameOff, kMaxName + 1));
        const size_t len = strnlen(name, room);
        if (len == 0 || len == room) continue;  // empty, unterminated or too long
        names.emplace_back(name, len);
    }
    return TElfReadResult::Ok;
}

// Through the section headers; NoDynamicSym when there are none or no
// SHT_DYNSYM among them.
TElfReadResult FromSections(const Reader& r, std::vector<std::string>& names)
{
    // These fixed header offsets rely on ReadElfExports having checked the header size.
    const uint64_t shoff = r.Get(r.is64 ? 0x28 : 0x20, r.word);
    const uint64_t shentsize = r.Get(r.is64 ? 0x3A : 0x2E, 2);
    const uint64_t shnum = r.Get(r.is64 ? 0x3C : 0x30, 2);
    if (shoff == 0 || shnum == 0) return TElfReadResult::NoDynamicSym;
    // Both factors are 16-bit fields, so the product can't overflow.
    if (shentsize < (r.is64 ? 64u : 40u) || !r.Has(shoff, shentsize * shnum)) return TElfReadResult::Corrupt;

    struct Section {
        uint32_t type;
        uint64_t offset, size, entsize;
        uint32_t link;
    };
    // Does no range check: index must be below shnum, which the loop and the sh_link test ensure.
    auto section = [&](uint64_t index) {
        const uint64_t at = shoff + index * shentsize;
        if (r.is64)
            return Section{static_cast<uint32_t>(r.Get(at + 4, 4)), r.Get(at + 0x18, 8), r.Get(at + 0x20, 8),
                           r.Get(at + 0x38, 8), static_cast<uint32_t>(r.Get(at + 0x28, 4))};
        return Section{static_cast<uint32_t>(r.Get(at + 4, 4)), r.Get(at + 0x10, 4), r.Get(at + 0x14, 4),
                       r.Get(at + 0x24, 4), static_cast<uint32_t>(r.Get(at + 0x18, 4))};
    };
    for (uint64_t i = 0; i < shnum; ++i) {
        const Section sym = section(i);
        if (sym.type != kShtDynsym) continue;
        // A zero entsize would divide by zero below.
        if (sym.entsize == 0 || sym.link >= shnum) return TElfReadResult::Corrupt;
        const Section str = section(sym.link);
        if (str.type != kShtStrtab) return TElfReadResult::Corrupt;
        // The first SHT_DYNSYM decides the result. A size of 240 with entries of 24 bytes gives 10
        // symbols.
        return Collect(r, {sym.offset, sym.size / sym.entsize, sym.entsize, str.offset, str.size}, names);
    }
    return TElfReadResult::NoDynamicSym;
}

// The number of symbols a DT_GNU_HASH table covers: past the highest bucket's
// chain end. 0 when the table does not fit the file.
uint64_t GnuHashCount(const Reader& r, uint64_t at)
{
    if (!r.Has(at, 16)) return 0;
    // The table is a 16-byte header, bloomSize words of the file's word size, 4-byte buckets, then
    // 4-byte chain entries.
    const uint64_t nbuckets = r.Get(at, 4), symoffset = r.Get(at + 4, 4), bloomSize = r.Get(at + 8, 4);
    const uint64_t buckets = at + 16 + bloomSize * static_cast<uint64_t>(r.word);
    if (nbuckets > kMaxWalk || bloomSize > kMaxWalk || !r.Has(buckets, nbuckets * 4)) return 0;
    uint64_t last = 0;
    for (uint64_t b = 0; b < nbuckets; ++b) last = std::max(last, r.Get(buckets + b * 4, 4));
    // No bucket leads to a hashed symbol, so only the unhashed ones before symoffset are counted.
    if (last < symoffset) return symoffset;
    const uint64_t chains = buckets + nbuckets * 4;
    // Chain entries start at symbol symoffset, and a set low bit ends a chain. With symoffset 5
    // and highest bucket 9, reading starts at chain entry 4; if the bit is first set at symbol 10,
    // the count is 11.
    for (uint64_t walked = 0; walked < kMaxWalk; ++walked, ++last) {
        const uint64_t c = chains + (last - symoffset) * 4;
        if (!r.Has(c, 4)) return 0;
        if (r.Get(c, 4) & 1) return last + 1;
    }
    return 0;
}

// Through PT_DYNAMIC, for files without section headers.
TElfReadResult FromDynamicSegment(const Reader& r, std::vector<std::string>& names)
{
    const uint64_t phoff = r.Get(r.is64 ? 0x20 : 0x1C, r.word);
    const uint64_t phentsize = r.Get(r.is64 ? 0x36 : 0x2A, 2);
    const uint64_t phnum = r.Get(r.is64 ? 0x38 : 0x2C, 2);
    if (phoff == 0 || phnum == 0) return TElfReadResult::NoDynamicSym;
    if (phentsize < (r.is64 ? 56u : 32u) || !r.Has(phoff, phentsize * phnum)) return TElfReadResult::Corrupt;

    struct Segment {
        uint32_t type;
        uint64_t offset, vaddr, filesz;
    };
    // All segments are gathered first, because turning an address into an offset may need any
    // PT_LOAD among them.
    std::vector<Segment> segments;
    for (uint64_t i = 0; i < phnum; ++i) {
        const uint64_t at = phoff + i * phentsize;
        if (r.is64)
            segments.push_back({static_cast<uint32_t>(r.Get(at, 4)), r.Get(at + 8, 8), r.Get(at + 16, 8),
                                r.Get(at + 32, 8)});
        else
            segments.push_back(
                {static_cast<uint32_t>(r.Get(at, 4)), r.Get(at + 4, 4), r.Get(at + 8, 4), r.Get(at + 16, 4)});
    }
    // A virtual address inside a loaded segment, as a file offset.
    auto fileOffset = [&](uint64_t va, uint64_t& off) {
        for (const Segment& s : segments) {
            // Uses the size in the file, as memory beyond it has no bytes here. For vaddr 0x2000,
            // offset 0x1000 and filesz 0x500, address 0x2100 maps to 0x1100 and 0x2500 is refused.
            if (s.type == kPtLoad && va >= s.vaddr && va - s.vaddr < s.filesz) {
                off = s.offset + (va - s.vaddr);
                return true;
            }
        }
        return false;
    };
    const auto dyn =
        std::find_if(segments.begin(), segments.end(), [](auto& s) { return s.type == kPtDynamic; });
    if (dyn == segments.end()) return TElfReadResult::NoDynamicSym;
    if (!r.Has(dyn->offset, dyn->filesz)) return TElfReadResult::Corrupt;

    uint64_t symtab = 0, strtab = 0, strsz = 0, syment = 0, hash = 0, gnuHash = 0;
    const uint64_t entry = 2 * static_cast<uint64_t>(r.word);
    // Stops at DT_NULL or when no whole entry is left. The values are only collected here, so the
    // order of the tags doesn't matter.
    for (uint64_t at = dyn->offset; at + entry <= dyn->offset + dyn->filesz; at += entry) {
        const uint64_t tag = r.Get(at, r.word), val = r.Get(at + r.word, r.word);
        if (tag == kDtNull) break;
        if (tag == kDtSymtab) symtab = val;
        if (tag == kDtStrtab) strtab = val;
        if (tag == kDtStrsz) strsz = val;
        if (tag == kDtSyment) syment = val;
        if (tag == kDtHash) hash = val;
        if (tag == kDtGnuHash) gnuHash = val;
    }
    if (!symtab || !strtab) return TElfReadResult::NoDynamicSym;
    Tables t;
    t.symEnt = syment ? syment : (r.is64 ? 24 : 16);
    t.strSize = strsz;
    if (!fileOffset(symtab, t.symOffset) || !fileOffset(strtab, t.strOffset)) return TElfReadResult::Corrupt;
    uint64_t off = 0;
    // DT_HASH is preferred because it states the count directly, while the GNU table has to be
    // walked for it.
    if (hash && fileOffset(hash, off) && r.Has(off, 8))
        t.symCount = r.Get(off + 4, 4);  // nchain: one per symbol
    else if (gnuHash && fileOffset(gnuHash, off))
        t.symCount = GnuHashCount(r, off);
    // The dynamic segment has no symbol count of its own, so without a usable hash table the end
    // of the symbols is unknown.
    if (t.symCount == 0) return TElfReadResult::Corrupt;
    return Collect(r, t, names);
}

}  // namespace

// Appends to names only on Ok; earlier contents stay in place whatever the result.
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
    const Reader r(data, size, order == 2, cls == 2);
    // Covers the whole ELF header, so both lookups can read its fields without further checks.
    if (!r.Has(0, r.is64 ? 64 : 52)) return TElfReadResult::Corrupt;

    std::vector<std::string> found;
    TElfReadResult result = FromSections(r, found);
    // Only a missing table leads to the second lookup; damaged section headers are reported as
    // Corrupt at once.
    if (result == TElfReadResult::NoDynamicSym) {
        found.clear();
        result = FromDynamicSegment(r, found);
    }
    if (result == TElfReadResult::Ok) names.insert(names.end(), found.begin(), found.end());
    return result;
}

TElfReadResult ReadElfExportsFromFile(const WideString& path, std::vector<std::string>& names)
{
    // O_NONBLOCK keeps the open from waiting on a FIFO with no writer; the regular-file test below
    // then rejects it.
    const int fd = ::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return TElfReadResult::NotElf;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
        ::close(fd);
        return TElfReadResult::NotElf;
    }
    const size_t size = static_cast<size_t>(st.st_size);
    // The mapping stays valid after the descriptor is closed.
    void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED) return TElfReadResult::NotElf;
    const TElfReadResult result = ReadElfExports(static_cast<const uint8_t*>(map), size, names);
    // The names are std::string copies by now, so nothing refers to the mapping any more.
    munmap(map, size);
    return result;
}

}  // namespace ruvo
