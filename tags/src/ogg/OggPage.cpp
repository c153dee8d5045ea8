/*
 * Reads Ogg page headers from a seekable stream and builds finished pages in memory from packets.
 * Paginate cuts the packets into lacing segments, groups these into pages and passes each page to
 * SetCrc; Renumber does the same after changing a sequence number. The checksum covers the whole
 * page with its own field zeroed, so it has to be set after the last change to any other byte.
 */
#include "ogg/OggPage.h"

#include <array>
#include <cstring>

#include "ByteReader.h"

namespace ruvo::ogg {

namespace {

// Built once, on first use. Entry i is what byte i leaves after eight shifts: for i = 1 the bit
// reaches the top after seven, and the eighth shifts it out and leaves 0x04C11DB7.
const std::array<uint32_t, 256>& CrcTable()
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int b = 0; b < 8; ++b) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    return table;
}

void SetCrc(std::vector<uint8_t>& page)
{
    // The old checksum must be zeroed first, or it would be counted into the new one.
    std::memset(page.data() + 22, 0, 4);
    tags::PutU32LE(page.data() + 22, PageCrc(page.data(), page.size()));
}

}  // namespace

uint32_t PageCrc(const uint8_t* data, size_t size)
{
    const auto& table = CrcTable();
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xFF];
    return crc;
}

bool ReadAt(TRuvoStream& stream, int64_t pos, void* buffer, int64_t count)
{
    if (pos < 0 || stream.Seek(pos, SeekOrigin::Begin) != pos) return false;
    auto* out = static_cast<uint8_t*>(buffer);
    int64_t done = 0;
    while (done < count) {
        // Read may deliver less than was asked for, so the loop goes on until count is reached or
        // nothing more comes.
        int64_t n = stream.Read(out + done, count - done);
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

bool ReadPageHeader(TRuvoStream& stream, int64_t pos, PageHeader& page, bool allowTruncated)
{
    uint8_t h[27];
    if (!ReadAt(stream, pos, h, 27) || std::memcmp(h, "OggS", 4) != 0 || h[4] != 0) return false;
    page.offset = pos;
    page.flags = h[5];
    page.granule = tags::GetU64LE(h + 6);
    page.serial = tags::GetU32LE(h + 14);
    page.sequence = tags::GetU32LE(h + 18);
    page.lacing.resize(h[26]);
    if (h[26] > 0 && !ReadAt(stream, pos + 27, page.lacing.data(), h[26])) return false;
    page.bodySize = 0;
    for (uint8_t v : page.lacing) page.bodySize += v;
    // The fields are already filled in here, even when the result is false. A caller that allows
    // truncation must compare TotalSize with the stream itself.
    return allowTruncated || pos + page.TotalSize() <= stream.Size();
}

std::vector<std::vector<uint8_t>> Paginate(const std::vector<const std::vector<uint8_t>*>& packets,
                                           uint32_t serial, uint32_t firstSequence)
{
    struct Segment {
        const uint8_t* data;
        uint8_t size;
        bool first, last;  // of its packet
    };
    std::vector<Segment> segments;
    for (const std::vector<uint8_t>* packet : packets) {
        size_t size = packet->size();
        // 600 bytes give 255, 255, 90; exactly 255 give 255, 0; an empty packet gives a single 0.
        size_t count = size / 255 + 1;  // a final value below 255 ends the packet
        for (size_t i = 0; i < count; ++i) {
            size_t n = i + 1 < count ? 255 : size % 255;
            segments.push_back({packet->data() + i * 255, uint8_t(n), i == 0, i + 1 == count});
        }
    }
    std::vector<std::vector<uint8_t>> pages;
    for (size_t start = 0; start < segments.size(); start += 255) {
        size_t end = std::min(segments.size(), start + 255);
        std::vector<uint8_t> page(27 + (end - start));
        std::memcpy(page.data(), "OggS", 4);
        // Flag 1 tells a reader that the page opens in the middle of a packet.
        page[5] = segments[start].first ? 0 : 1;
        bool packetEnds = false;
        for (size_t i = start; i < end; ++i) {
            page[27 + i - start] = segments[i].size;
            // The lacing table got its full size above, so appended bytes land behind it as the
            // body.
            page.insert(page.end(), segments[i].data, segments[i].data + segments[i].size);
            packetEnds = packetEnds || segments[i].last;
        }
        uint64_t granule = packetEnds ? 0 : ~uint64_t(0);
        tags::PutU32LE(page.data() + 6, uint32_t(granule));
        tags::PutU32LE(page.data() + 10, uint32_t(granule >> 32));
        tags::PutU32LE(page.data() + 14, serial);
        // The page is not in the list yet, so the list's size is its index.
        tags::PutU32LE(page.data() + 18, firstSequence + uint32_t(pages.size()));
        page[26] = uint8_t(end - start);
        SetCrc(page);
        pages.push_back(std::move(page));
    }
    return pages;
}

void Renumber(std::vector<uint8_t>& page, uint32_t sequence)
{
    tags::PutU32LE(page.data() + 18, sequence);
    SetCrc(page);
}

}  // namespace ruvo::ogg
