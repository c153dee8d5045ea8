// The package reader: header, both entry methods and the alias table.
#include <algorithm>
#include <cstring>

#include <zlib.h>

#include "ruvo/skins/Package.h"

namespace ruvo::skins {

namespace {

// The lowest byte comes first, so 01 02 00 00 reads as 513. A set top bit makes the result
// negative, which is why counts and sizes are tested for it before use.
int32_t GetI32(const uint8_t* p)
{
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

// A name that fills its whole field has no terminating zero, so the length is bounded by the field
// size.
std::string FixedText(const uint8_t* p, size_t size)
{
    const auto* end = static_cast<const uint8_t*>(std::memchr(p, 0, size));
    return std::string(reinterpret_cast<const char*>(p), end ? static_cast<size_t>(end - p) : size);
}

// Only the letters a to z are folded; other bytes must match exactly, whatever the locale.
bool SameAscii(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x -= 32;
        if (y >= 'a' && y <= 'z') y -= 32;
        if (x != y) return false;
    }
    return true;
}

// Deflate cannot expand data by more than about this factor, so a declared
// size above it is a lie and is not trusted for the first buffer.
constexpr int64_t kMaxDeflateRatio = 1032;

// Inflates one zlib stream. False when it is broken, ends early or would
// pass the budget (which it reduces by what it produced).
bool Inflate(const uint8_t* in, size_t inSize, int64_t estimate, int64_t& budget, std::vector<uint8_t>& out,
             std::string& error)
{
    // Zeroing the structure leaves the allocator pointers null, which makes zlib use its own
    // defaults.
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        error = "zlib cannot start";
        return false;
    }
    estimate = std::clamp<int64_t>(
        estimate, 64, std::min<int64_t>(budget, static_cast<int64_t>(inSize) * kMaxDeflateRatio + 64));
    out.assign(static_cast<size_t>(std::max<int64_t>(estimate, 1)), 0);
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = static_cast<uInt>(std::min<size_t>(inSize, UINT32_MAX));
    size_t produced = 0;
    int rc = Z_OK;
    while (true) {
        // A full buffer doubles, but not beyond the budget: with a budget of 100, 64 grows to 100
        // and not 128. Once the buffer is as large as the budget, Z_MEM_ERROR is set to select the
        // limit message below.
        if (produced == out.size()) {
            if (static_cast<int64_t>(out.size()) >= budget) {
                rc = Z_MEM_ERROR;
                break;
            }
            out.resize(static_cast<size_t>(std::min<int64_t>(budget, static_cast<int64_t>(out.size()) * 2)));
        }
        z.next_out = out.data() + produced;
        z.avail_out = static_cast<uInt>(std::min<size_t>(out.size() - produced, UINT32_MAX));
        rc = inflate(&z, Z_NO_FLUSH);
        produced = out.size() - z.avail_out;
        if (rc == Z_STREAM_END) break;
        // Z_BUF_ERROR only means that no progress was possible. With output room left, the input
        // must be used up; with no room left, the loop goes on and enlarges the buffer.
        if (rc == Z_BUF_ERROR && z.avail_out != 0) break;  // input ran out
        if (rc != Z_OK && rc != Z_BUF_ERROR) break;
    }
    inflateEnd(&z);
    // The buffer is usually larger than the result, so it is trimmed to the bytes really written.
    out.resize(produced);
    if (rc == Z_STREAM_END) {
        budget -= static_cast<int64_t>(produced);
        return true;
    }
    if (rc == Z_MEM_ERROR)
        error = "inflates past the limit";
    else if (rc == Z_BUF_ERROR)
        error = "compressed data cut short";
    else
        error = "compressed data broken";
    return false;
}

// The text is compared with the message set in Inflate, so both must be changed together. A limit
// of 67108864 gives " of 64 MiB"; other errors get no note.
std::string LimitNote(const std::string& why, int64_t limit)
{
    if (why != "inflates past the limit") return {};
    return " of " + std::to_string(limit / (1024 * 1024)) + " MiB";
}

}  // namespace

TRuvoCustomFile::TRuvoCustomFile() = default;
TRuvoCustomFile::~TRuvoCustomFile() = default;

bool TRuvoCustomFile::SupportsMethod(uint8_t method) const
{
    return method == 0 || method == 2;
}

void TRuvoCustomFile::Clear()
{
    entries_.clear();
    name_.clear();
    author_.clear();
    method_ = 0;
}

// The method and count are checked before any entry is read. After a failure the object holds no
// entries and no names, only the error text; what an earlier load left is dropped at the start
// either way.
bool TRuvoCustomFile::LoadFromStream(TRuvoStream& stream)
{
    Clear();
    error_.clear();
    uint8_t header[kHeaderSize];
    if (stream.Read(header, kHeaderSize) != kHeaderSize) {
        error_ = "not a skin package (shorter than its header)";
        return false;
    }
    if (std::memcmp(header, "RSKN", 4) != 0) {
        error_ = "not a skin package";
        return false;
    }
    if (!SupportsMethod(header[4])) {
        error_ = "unsupported package method " + std::to_string(header[4]);
        return false;
    }
    // ReadEntries picks the layout from this field, so it must be set before that call.
    method_ = header[4];
    const int32_t count = GetI32(header + 72);
    if (count < 0) {
        error_ = "negative entry count";
        return false;
    }
    if (!ReadEntries(stream, count)) {
        const std::string why = error_;
        Clear();
        error_ = why;
        return false;
    }
    // The names are filled in only after the entries have loaded, so a failed load leaves them
    // empty.
    name_ = FixedText(header + 5, kNameSize);
    author_ = FixedText(header + 37, kNameSize);
    return true;
}

// Anything but 0 is read in the layout of method 2, so accepting another number in SupportsMethod
// needs a branch here too.
bool TRuvoCustomFile::ReadEntries(TRuvoStream& stream, int32_t count)
{
    return method_ == 0 ? ReadMethod0(stream, count) : ReadMethod2(stream, count);
}

bool TRuvoCustomFile::ReadMethod0(TRuvoStream& stream, int32_t count)
{
    const int64_t start = stream.Position();
    const int64_t available = stream.Size() - start;
    // The count is held against the bytes left before memory is reserved for it. The product is
    // formed in 64 bits so that a large count cannot overflow.
    if (static_cast<int64_t>(count) * kEntryHeaderSize > available) {
        error_ = "entry count " + std::to_string(count) + " larger than the file can hold";
        return false;
    }
    // One budget serves all entries, and Inflate lowers it after each, so many small entries
    // cannot together exceed the limit.
    int64_t budget = InflateLimit;
    entries_.reserve(static_cast<size_t>(count));
    std::vector<uint8_t> packed;
    for (int32_t i = 0; i < count; ++i) {
        uint8_t h[kEntryHeaderSize];
        const int64_t at = stream.Position();
        if (stream.Read(h, kEntryHeaderSize) != kEntryHeaderSize) {
            error_ = "cut short at byte " + std::to_string(at);
            return false;
        }
        // The stated size only guides the first buffer; the entry's final size is taken from the
        // data that was really inflated.
        const int32_t size = GetI32(h + 36);
        const int32_t csize = GetI32(h + 40);
        // This must come before the resize, so that a false packed size cannot ask for more memory
        // than the stream has bytes left.
        if (csize < 0 || csize > stream.Size() - stream.Position()) {
            error_ = "entry " + std::to_string(i) + " claims more bytes than the file holds";
            return false;
        }
        packed.resize(static_cast<size_t>(csize));
        if (stream.Read(packed.data(), csize) != csize) {
            error_ = "cut short at byte " + std::to_string(stream.Position());
            return false;
        }
        TSkinEntry e;
        e.Name = FixedText(h, kNameSize);
        std::string why;
        if (!Inflate(packed.data(), packed.size(), size, budget, e.Data, why)) {
            error_ = "entry \"" + e.Name + "\": " + why + LimitNote(why, InflateLimit);
            return false;
        }
        e.Size = static_cast<int32_t>(e.Data.size());
        entries_.push_back(std::move(e));
    }
    return true;
}

// Here a single zlib stream holds all entries. It is inflated as a whole and then cut into records
// of a name, a 4-byte size and the data, which follows uncompressed.
bool TRuvoCustomFile::ReadMethod2(TRuvoStream& stream, int32_t count)
{
    const std::vector<uint8_t> packed = stream.ReadAll();
    std::vector<uint8_t> area;
    int64_t budget = InflateLimit;
    std::string why;
    // Skins hold bitmaps that deflate well: start well above the 10 KiB a
    // package of texts needs, so the buffer rarely grows.
    const int64_t estimate = std::max<int64_t>(10240, static_cast<int64_t>(packed.size()) * 16);
    if (!Inflate(packed.data(), packed.size(), estimate, budget, area, why)) {
        error_ = "entry area: " + why + LimitNote(why, InflateLimit);
        return false;
    }
    constexpr size_t kRecordHeader = kNameSize + 4;
    // Each entry needs at least its record header, so this bounds the count before the reserve.
    if (static_cast<uint64_t>(count) * kRecordHeader > area.size()) {
        error_ = "entry count " + std::to_string(count) + " larger than the package can hold";
        return false;
    }
    size_t pos = 0;
    entries_.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        // pos never passes the end of the area, so the unsigned subtraction cannot wrap; the size
        // check below keeps it that way.
        if (area.size() - pos < kRecordHeader) {
            error_ = "entry area cut short at entry " + std::to_string(i);
            return false;
        }
        TSkinEntry e;
        e.Name = FixedText(area.data() + pos, kNameSize);
        const int32_t size = GetI32(area.data() + pos + kNameSize);
        pos += kRecordHeader;
        // The sign is tested first, because a negative size would turn into a huge number in the
        // cast.
        if (size < 0 || static_cast<size_t>(size) > area.size() - pos) {
            error_ = "entry \"" + e.Name + "\" claims more bytes than the package holds";
            return false;
        }
        e.Data.assign(area.begin() + static_cast<ptrdiff_t>(pos),
                      area.begin() + static_cast<ptrdiff_t>(pos + size));
        e.Size = size;
        pos += static_cast<size_t>(size);
        entries_.push_back(std::move(e));
    }
    return true;
}

// With duplicate names the first entry wins. The pointer leads into entries_, so it must not be
// kept past Clear or another load.
const TSkinEntry* TRuvoCustomFile::Find(const std::string& name) const
{
    for (const TSkinEntry& e : entries_)
        if (SameAscii(e.Name, name)) return &e;
    return nullptr;
}

// A real entry takes precedence over an alias of the same name, and the alias table is itself an
// ordinary entry.
const std::vector<uint8_t>* TRuvoCustomFile::FindEntry(const std::string& name, bool followAliases) const
{
    if (const TSkinEntry* e = Find(name)) return &e->Data;
    if (!followAliases) return nullptr;
    const TSkinEntry* links = Find("links.system");
    if (!links) return nullptr;
    // One level only: the target is looked up without aliases.
    for (size_t at = 0; at + kAliasRecordSize <= links->Data.size(); at += kAliasRecordSize) {
        // A record holds the alias first and the target right after it. The first match decides:
        // if its target is missing, the result is null and later records are not tried. An
        // incomplete record at the end is ignored.
        if (!SameAscii(FixedText(links->Data.data() + at, kNameSize), name)) continue;
        const TSkinEntry* target = Find(FixedText(links->Data.data() + at + kNameSize, kNameSize));
        return target ? &target->Data : nullptr;
    }
    return nullptr;
}

std::unique_ptr<TRuvoMemoryStream> TRuvoCustomFile::GetEntryStream(const std::string& name,
                                                                   bool followAliases)
{
    const std::vector<uint8_t>* data = FindEntry(name, followAliases);
    // Null tells the caller that neither an entry nor, if allowed, an alias was found; an existing
    // but empty entry still gives a stream.
    if (!data) return nullptr;
    return std::make_unique<TRuvoMemoryStream>(*data);
}

}  // namespace ruvo::skins
