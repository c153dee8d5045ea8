/*
 * Parses the header of an ASF file into text fields, raw attributes, a list of child objects and
 * the audio facts. ReadTag opens and locks the file and passes it to ReadFrom, which loads the
 * header into memory, lets ParseObjects walk its children, then trims the fields and works out the
 * duration. The object is reset at the start of each read, so nothing carries over from an earlier
 * file. FieldSlots ties the members to the Slot order that ParseObjects uses to store attributes
 * by name.
 */
#include "ruvo/tags/WmaFile.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "ByteReader.h"
#include "WriteGuard.h"
#include "asf/AsfCommon.h"
#include "ogg/OggPage.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/tags/VorbisComment.h"

namespace ruvo {

using namespace asf;

// The fixed part is 2 bytes of name size plus 4 for type and value size: a 16-byte entry with a
// 6-byte name has a 4-byte value. The entry must be at least that long, or the subtraction wraps.
size_t TAsfAttribute::ValueSize() const
{
    return raw.size() - (2 + tags::GetU16LE(raw.data()) + 4);
}

WideString TAsfAttribute::Text() const
{
    size_t nameBytes = tags::GetU16LE(raw.data());
    const uint8_t* v = raw.data() + 2 + nameBytes + 4;
    size_t size = raw.size() - (2 + nameBytes + 4);
    uint64_t n = 0;
    // Numeric types become decimal text, with "0" for a value shorter than its type needs. Types
    // not listed give an empty string.
    switch (type) {
        case 0:
            return Utf16Le(v, size);
        case 2:
        case 3:
            n = size >= 4 ? tags::GetU32LE(v) : 0;
            break;
        case 4:
            n = size >= 8 ? tags::GetU64LE(v) : 0;
            break;
        case 5:
            n = size >= 2 ? tags::GetU16LE(v) : 0;
            break;
        default:
            return {};
    }
    return AsciiToWide(std::to_string(n));
}

// The order must match enum Slot, because ParseObjects indexes this list with it. The pointers
// lead into this object and are valid only as long as it is.
std::vector<WideString*> TWMAFile::FieldSlots()
{
    return {&Title,   &Artist, &Album,     &Track,  &Year,    &Genre,      &Comment, &SdkVersion,
            &GenreId, &Link,   &Copyright, &Rating, &Encoder, &StreamType, &Lyrics};
}

bool TWMAFile::ReadTag(const std::string& utf8FileName)
{
    TRuvoFileStreamW file(utf8FileName, TRuvoFileStreamW::fmOpenRead | TRuvoFileStreamW::fmShareDenyNone);
    HoldSharedLock(file);
    if (!file.Valid()) {
        *this = TWMAFile();
        // Set after the reset, which would otherwise wipe the message.
        error_ = utf8FileName + ": cannot open the file";
        return false;
    }
    return ReadFrom(file);
}

// Returns true for a stream that does not start with the ASF header, leaving the fields empty;
// false means the header was there but could not be loaded. On each return read_ holds one entry
// per slot.
bool TWMAFile::ReadFrom(TRuvoStream& stream)
{
    *this = TWMAFile();
    fileSize_ = stream.Size();
    uint8_t h[30];
    if (!ogg::ReadAt(stream, 0, h, 30) || !SameGuid(h, kHeader)) {
        read_.assign(kSlots, {});
        return true;
    }
    // The header is read whole, but never more than the file holds.
    uint64_t declared = tags::GetU64LE(h + 16);
    // A header holds descriptions and pictures, never the audio: more than
    // 64 MiB is damage, and only that much is looked at.
    constexpr uint64_t kMaxHeader = uint64_t(64) << 20;
    int64_t size = int64_t(std::min({declared, uint64_t(fileSize_), kMaxHeader}));
    header_.resize(size_t(size));
    if (!ogg::ReadAt(stream, 0, header_.data(), size)) header_.clear();
    // Catches both a failed read, which cleared the buffer, and a declared size too small for the
    // fixed part.
    if (header_.size() < 30) {
        read_.assign(kSlots, {});
        return false;
    }
    headerSize_ = size;
    ParseObjects(header_);
    auto slots = FieldSlots();
    for (WideString* f : slots) *f = tags::TrimControl(*f);
    // StreamType may come from the codec list or from a WM/STREAMTYPE attribute, so this has to
    // wait until the children are parsed.
    vbr_ = StreamType.find(u"VBR") != WideString::npos;

    // The play duration less the preroll where the file says it; the sizes
    // and bit rates only where it does not.
    double seconds = double(playDuration_) / 1e7 - double(preroll_) / 1000.0;
    // Without a usable play duration the length is estimated from the bytes after the header:
    // 4,800,000 bytes at 128,000 bits per second give 300 seconds.
    if (seconds <= 0 && maxBitRate_ > 0) {
        bool sdk9 = !SdkVersion.empty() && SdkVersion[0] == u'9';
        if (sdk9 && maxBitRate_ < 256000 && avgBytesPerSec_ > 0)
            seconds = double(fileSize_ - headerSize_ - maxBitRate_ / 8) / double(avgBytesPerSec_) - 2;
        else
            seconds = double(fileSize_ - headerSize_) * 8 / double(maxBitRate_);
    }
    // The estimate can fall below zero for a very short file, which then counts as 0.
    duration_ = seconds > 0 ? seconds : 0;
    read_.clear();
    // A copy of the trimmed fields as they were read, in slot order.
    for (WideString* f : slots) read_.push_back(*f);
    return true;
}

void TWMAFile::ParseObjects(const std::vector<uint8_t>& header)
{
    auto slots = FieldSlots();
    bool trackNumberSeen = false, seenContent = false, seenExtended = false;
    // The children start after the fixed 30 bytes of the header object.
    size_t pos = 30;
    // A child shorter than its own 24-byte header ends the walk, as does one
    // that runs past the header.
    while (pos + 24 <= header.size()) {
        const uint8_t* o = header.data() + pos;
        uint64_t size = tags::GetU64LE(o + 16);
        // Comparing with the space left, not adding size to pos, keeps a huge 64-bit size from
        // overflowing.
        if (size < 24 || size > header.size() - pos) break;
        // The reader covers this child alone, so a wrong length inside it cannot reach into the
        // next one. Its seek positions count from the child's start, including the 24-byte object
        // header.
        tags::ByteReader r(o, size_t(size));
        r.skip(24);
        Child child{int64_t(pos), int64_t(size), kOther};
        if (SameGuid(o, kFileProperties)) {
            child.kind = kFileProps;
            r.seek(64);
            playDuration_ = r.u64le();
            r.skip(8);
            preroll_ = r.u64le();
            r.seek(100);
            uint32_t maxBitRate = r.u32le();
            if (r.ok()) maxBitRate_ = maxBitRate;
        } else if (SameGuid(o, kStreamProperties)) {
            child.kind = kStreamProps;
            // The last field read below ends at byte 80 + 2 + 4 + 4 = 90. Once a stream has given
            // a channel count, later audio streams are ignored.
            if (size >= 90 && SameGuid(o + 24, kAudioMedia) && channels_ == 0) {
                r.seek(80);
                channels_ = r.u16le();
                sampleRate_ = int(r.u32le() & 0x7FFFFFFF);
                avgBytesPerSec_ = r.u32le();
            }
        } else if (SameGuid(o, kContentDescription) && !seenContent) {
            // Only the first of each description counts (and is rewritten);
            // a stray second one is kept as bytes.
            seenContent = true;
            child.kind = kContent;
            uint16_t lengths[5];
            // All five sizes stand before the first text, so they are read together.
            for (uint16_t& l : lengths) l = r.u16le();
            WideString* targets[5] = {&Title, &Artist, &Copyright, &Comment, &Rating};
            for (int i = 0; i < 5 && r.ok(); ++i) {
                auto bytes = r.bytesUpTo(lengths[i]);
                *targets[i] = Utf16Le(bytes.data(), bytes.size());
            }
        } else if (SameGuid(o, kExtendedContent) && !seenExtended) {
            seenExtended = true;
            child.kind = kExtended;
            uint16_t count = r.u16le();
            for (uint16_t i = 0; i < count && r.ok(); ++i) {
                // Marks where the entry begins, so that raw can take it whole, from name size to
                // the end of the value.
                size_t start = r.pos();
                uint16_t nameLength = r.u16le();
                auto name = r.bytes(nameLength);
                uint16_t type = r.u16le();
                uint16_t valueLength = r.u16le();
                r.skip(valueLength);
                // A cut-off entry is dropped and ends the list; those before it stay.
                if (!r.ok()) break;
                TAsfAttribute a{Utf16Le(name.data(), name.size()), type,
                                std::vector<uint8_t>(o + start, o + r.pos())};
                // Type 1 has no text form and would blank the field, so it is only kept as an
                // attribute.
                if (type <= 5 && type != 1) {
                    std::string upper = UpperAscii(a.name);
                    if (upper == "WM/TRACKNUMBER") {
                        Track = a.Text();
                        // WM/TRACKNUMBER beats WM/TRACK in either order: it overwrites an earlier
                        // one and blocks a later one.
                        trackNumberSeen = true;
                    }
                    // A later match replaces the field, including one set from the content
                    // description.
                    for (int s = 0; s < kSlots; ++s)
                        if (upper == kSlotNames[s] && !(s == sTrack && trackNumberSeen))
                            *slots[size_t(s)] = a.Text();
                }
                attributes_.push_back(std::move(a));
            }
        } else if (SameGuid(o, kCodecList)) {
            child.kind = kCodecs;
            r.seek(40);
            uint32_t count = r.u32le();
            // Only the first codec entry is used. Its two lengths count 16-bit characters, not
            // bytes, hence the doubling.
            if (count > 0) {
                r.skip(2);
                auto name = r.bytes(size_t(r.u16le()) * 2);
                auto description = r.bytes(size_t(r.u16le()) * 2);
                if (r.ok()) {
                    Encoder = Utf16Le(name.data(), name.size());
                    StreamType = Utf16Le(description.data(), description.size());
                }
            }
        }
        // Children of unknown kinds are listed too, so the list covers the walked part of the
        // header without gaps.
        children_.push_back(child);
        pos += size_t(size);
    }
    // Where the walk stopped; this is short of the header's end if a damaged child or a few spare
    // bytes were left.
    childrenEnd_ = int64_t(pos);
}

// A separate check on the audio facts: ReadFrom can return true while this is false.
bool TWMAFile::Valid() const
{
    return maxBitRate_ >= 1 && channels_ >= 1 && channels_ <= 8 && sampleRate_ >= 8000 &&
           sampleRate_ <= 96000 && avgBytesPerSec_ >= 1 && avgBytesPerSec_ <= 399999;
}

}  // namespace ruvo
