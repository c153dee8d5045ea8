/*
 * Reads an APE tag backwards from its footer, which is looked for directly before the Lyrics3
 * block or ID3v1 tag, or at the end of the file when there is neither. The footer gives the size
 * and item count, and the items are then read forwards into Fields for lookup by key. A true
 * return means only that a footer was found: Fields may be empty or cut short when sizes or items
 * do not fit.
 */
#include "ruvo/tags/APETag.h"

#include <cstring>

#include "ByteReader.h"
#include "TagText.h"
#include "WriteGuard.h"
#include "ruvo/common/Stream.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/tags/ID3v1.h"

namespace ruvo::tags {

namespace {

constexpr int64_t kFooterSize = 32;

bool SameAscii(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

bool ReadAPETag(TRuvoStream& stream, TAPETag& tag)
{
    tag = TAPETag();
    const TTrailerLayout layout = LocateTrailer(stream);
    const int64_t footerPos = layout.TrailerStart - kFooterSize;
    if (footerPos <= 0 || stream.Seek(footerPos, SeekOrigin::Begin) != footerPos) return false;
    uint8_t footer[kFooterSize];
    if (stream.Read(footer, kFooterSize) != kFooterSize || std::memcmp(footer, "APETAGEX", 8) != 0)
        return false;
    ByteReader f(footer, sizeof footer);
    f.skip(8);
    tag.Exists = true;
    tag.Version = f.u32le();
    tag.Size = f.u32le();
    const uint32_t count = f.u32le();
    // Sizes come from the file: the items can only lie between the start of
    // the file and the footer.
    if (tag.Size < kFooterSize || tag.Size > layout.TrailerStart) return true;
    // The stored size covers items and footer. With TrailerStart 1000 and Size 100, the items are
    // the 68 bytes from offset 900 and the footer starts at 968.
    tag.Offset = layout.TrailerStart - tag.Size;
    std::vector<uint8_t> items(tag.Size - kFooterSize);
    if (stream.Seek(tag.Offset, SeekOrigin::Begin) != tag.Offset ||
        stream.Read(items.data(), int64_t(items.size())) != int64_t(items.size()))
        return true;
    ByteReader r(items);
    // The count is only an upper limit; each item needs 8 bytes for its value size and flags, then
    // a zero-terminated key and the value.
    for (uint32_t i = 0; i < count && r.remaining() >= 8; ++i) {
        const uint32_t valueSize = r.u32le();
        const uint32_t flags = r.u32le();
        const uint8_t* keyStart = r.current();
        const void* zero = std::memchr(keyStart, 0, r.remaining());
        if (!zero) break;
        const size_t keyLen = static_cast<const uint8_t*>(zero) - keyStart;
        std::string key = r.str(keyLen);
        r.skip(1);
        if (valueSize > r.remaining()) break;
        auto value = r.bytes(valueSize);
        tag.Fields.push_back({TrimControl(key), TrimControl(std::string(value.begin(), value.end())), flags});
    }
    return true;
}

bool ReadAPETag(const std::string& fileName, TAPETag& tag)
{
    TRuvoFileStreamW stream(fileName, TRuvoFileStreamW::fmOpenRead | TRuvoFileStreamW::fmShareDenyNone);
    HoldSharedLock(stream);
    if (!stream.Valid()) {
        // Cleared here too, so a reused tag keeps no fields from an earlier file.
        tag = TAPETag();
        return false;
    }
    return ReadAPETag(stream, tag);
}

WideString FindAPEValue(const TAPETag& tag, std::string_view key)
{
    // The first of several items with the same key wins.
    for (const TAPEField& f : tag.Fields) {
        if (SameAscii(f.Name, key)) return Utf8ToWide(f.Value);
    }
    return {};
}

}  // namespace ruvo::tags
