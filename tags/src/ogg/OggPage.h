// Ogg pages: header parsing, the page checksum, and laying packets out as pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ruvo/common/Stream.h"

namespace ruvo::ogg {

// CRC-32 of Ogg pages: polynomial 0x04C11DB7, initial value 0, MSB first, no final inversion.
uint32_t PageCrc(const uint8_t* data, size_t size);

struct PageHeader {
    int64_t offset = 0;
    uint8_t flags = 0;  // 1 continued packet, 2 first page, 4 last page
    uint64_t granule = 0;
    uint32_t serial = 0;
    uint32_t sequence = 0;
    std::vector<uint8_t> lacing;
    int64_t bodySize = 0;
    int64_t HeaderSize() const { return 27 + int64_t(lacing.size()); }
    int64_t TotalSize() const { return HeaderSize() + bodySize; }
};

// Reads the page header at pos; false when there is no page header there or
// (unless allowTruncated) the page runs past the end of the stream.
bool ReadPageHeader(TRuvoStream& stream, int64_t pos, PageHeader& page, bool allowTruncated = false);
// Reads count bytes at pos; false when fewer are there.
bool ReadAt(TRuvoStream& stream, int64_t pos, void* buffer, int64_t count);

// Lays packets out as complete pages (at most 255 lacing values each) of one
// logical stream, numbered from firstSequence, with their checksums set. A
// page on which a packet ends gets granule 0 (header packets), the others -1.
std::vector<std::vector<uint8_t>> Paginate(const std::vector<const std::vector<uint8_t>*>& packets,
                                           uint32_t serial, uint32_t firstSequence);

// Sets the sequence number of a whole page in memory and recomputes its checksum.
void Renumber(std::vector<uint8_t>& page, uint32_t sequence);

}  // namespace ruvo::ogg
