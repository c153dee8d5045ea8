// The Monkey's Audio reader: the stream header (old layout before version
// 3.98, descriptor and header after), then the APEv2, ID3v1 and ID3v2 tags.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "ByteReader.h"
#include "TagMerge.h"
#include "TagText.h"
#include "WriteGuard.h"
#include "ruvo/tags/APETag.h"
#include "ruvo/tags/FileInfo.h"
#include "ruvo/tags/ID3v2.h"

namespace ruvo::tags {
namespace {

struct TApeHeader {
    uint32_t bitsPerSample = 0, channels = 0, sampleRate = 0;
    uint64_t totalBlocks = 0;  // up to (2^32 - 1)^2 + 2^32: fits 64 bits unsigned
};

bool ReadAt(TRuvoStream& s, int64_t pos, uint8_t* buf, int64_t n)
{
    return s.Seek(pos, SeekOrigin::Begin) == pos && s.Read(buf, n) == n;
}

// Fills h from the header at start, the offset after any ID3v2 tag. False when the magic or a read
// fails, or when a value that later serves as a divisor or factor is zero.
bool ReadApeHeader(TRuvoStream& s, int64_t start, TApeHeader& h)
{
    uint8_t magic[6];
    if (!ReadAt(s, start, magic, 6) || std::memcmp(magic, "MAC ", 4)) return false;
    const uint16_t version = GetU16LE(magic + 4);
    uint32_t totalFrames = 0, finalBlocks = 0, blocksPerFrame = 0;
    if (version < 3980) {
        uint8_t b[26];
        if (!ReadAt(s, start + 6, b, sizeof b)) return false;
        const uint16_t level = GetU16LE(b), flags = GetU16LE(b + 2);
        h.channels = GetU16LE(b + 4);
        h.sampleRate = GetU32LE(b + 6);
        totalFrames = GetU32LE(b + 18);
        finalBlocks = GetU32LE(b + 22);
        h.bitsPerSample = (flags & 1) ? 8 : (flags & 8) ? 24 : 16;
        // Blocks per frame are not stored in this layout and follow from version and level:
        // version 3850 gives 73728 at level 4000 but 9216 at any other level.
        blocksPerFrame = version >= 3950                                           ? 294912
                         : (version >= 3900 || (version >= 3800 && level == 4000)) ? 73728
                                                                                   : 9216;
    } else {
        uint8_t d[52];
        if (!ReadAt(s, start, d, sizeof d)) return false;
        // A descriptor of another length: the difference is skipped.
        const int64_t descriptor = GetU32LE(d + 8);
        uint8_t b[24];
        if (!ReadAt(s, start + std::max<int64_t>(descriptor, 0), b, sizeof b)) return false;
        blocksPerFrame = GetU32LE(b + 4);
        finalBlocks = GetU32LE(b + 8);
        totalFrames = GetU32LE(b + 12);
        h.bitsPerSample = GetU16LE(b + 16);
        h.channels = GetU16LE(b + 18);
        h.sampleRate = GetU32LE(b + 20);
    }
    // Every frame but the last is full: 10 frames of 73728 with 1000 in the last give 9 * 73728 +
    // 1000 = 664552 blocks. The cast keeps the product from wrapping at 32 bits, and the test
    // keeps totalFrames - 1 from wrapping at 0.
    if (totalFrames > 0) h.totalBlocks = uint64_t(totalFrames - 1) * blocksPerFrame + finalBlocks;
    return h.bitsPerSample > 0 && h.sampleRate > 0 && h.totalBlocks > 0 && h.channels > 0;
}

}  // namespace

// The header is checked before info is first written, so a false return leaves info as it was.
bool ReadApeInfo(TRuvoStream& stream, TFullInfo& info)
{
    TID3v2 v2;
    // Read before the header because the size of this tag tells where the audio header starts.
    v2.ReadTag(stream);
    const int64_t start = v2.Exists ? v2.Size : 0;
    TApeHeader h;
    if (!ReadApeHeader(stream, start, h)) return false;

    TAPETag ape;
    ReadAPETag(stream, ape);
    // These assignments overwrite what info held, so they must come before the merges of the ID3
    // tags below.
    info.Album = FindAPEValue(ape, "Album");
    info.Artist = FindAPEValue(ape, "Artist");
    info.Genre = FindAPEValue(ape, "Genre");
    info.Title = FindAPEValue(ape, "Title");
    info.Year = FindAPEValue(ape, "Year");
    info.Comment = FindAPEValue(ape, "Comment");
    int32_t track = TrackOf(FindAPEValue(ape, "Track"));
    TID3v1Info v1;
    ReadID3v1(stream, v1);
    MergeTagFields(info, v1);
    MergeTagFields(info, v2);
    // The highest number among the three tags is kept, so a tag without a track, which counts as
    // 0, cannot hide another's.
    track = std::max({track, int32_t(v1.Track), int32_t(v2.Track)});
    const int64_t tagBytes = (ape.Exists ? ape.Size : 0) + v1.Size + (v2.Exists ? v2.Size : 0);

    TFullInfoNumbers& n = info.Numbers;
    n.Track = track;
    n.FileSize = stream.Size();
    // Capped because a plain cast would turn 256 channels into 0.
    n.Channels = uint8_t(std::min<uint32_t>(h.channels, 255));
    n.SampleRate = h.sampleRate;
    // In milliseconds: 664552 blocks at 44100 Hz give 15069.
    n.Duration = ClampU32(RoundHalfEven(1000.0 * double(h.totalBlocks) / h.sampleRate));
    const double seconds = n.Duration / 1000.0;
    // A duration of 0 gives no bit rate rather than a division by zero.
    n.Bitrate =
        seconds > 0 ? ClampU32(RoundHalfEven(8.0 * double(n.FileSize - tagBytes) / seconds / 1000)) : 0;
    // Computed from the rounded duration, not from the block count: 15.069 s at 44100 Hz, 16 bits
    // and 2 channels gives 2658172 bytes.
    const double data = RoundHalfEven(seconds * h.sampleRate * h.bitsPerSample / 8 * h.channels);
    // Converting a double beyond the int64_t range is undefined, so the limit sits just below
    // INT64_MAX.
    info.DataSize = data >= 9.2e18 ? INT64_MAX : int64_t(data);
    return true;
}

bool ReadApeFileInfo(const WideString& fileName, TFullInfo& info)
{
    // Any exception, from opening the file to parsing its tags, becomes a plain false for the
    // caller.
    try {
        TRuvoFileStreamW s(fileName, TRuvoFileStreamW::fmOpenRead | TRuvoFileStreamW::fmShareDenyNone);
        HoldSharedLock(s);
        return s.Valid() && ReadApeInfo(s, info);
    } catch (...) {
        return false;
    }
}

}  // namespace ruvo::tags
