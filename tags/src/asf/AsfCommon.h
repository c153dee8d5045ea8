// ASF pieces shared by the WMA reader and writer.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ByteReader.h"
#include "TagText.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/tags/VorbisComment.h"
#include "ruvo/tags/WmaFile.h"

namespace ruvo::asf {

using Guid = std::array<uint8_t, 16>;

// GUIDs as written in the format's documents; the first three groups are stored little-endian.
inline Guid ParseGuid(const char* text)
{
    // The text must hold 32 hex digits, with dashes only between pairs.
    Guid g{};
    // Setting bit 0x20 folds A-F to lower case, so 'B' and 'b' both give 11.
    auto hex = [](char c) { return uint8_t(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10); };
    uint8_t b[16];
    int n = 0;
    for (const char* p = text; *p && n < 16; ++p) {
        if (*p == '-') continue;
        b[n++] = uint8_t(hex(p[0]) << 4 | hex(p[1]));
        // A pair uses two characters: this step takes the second, the loop's own step the first.
        ++p;
    }
    // Reverses the groups of 4, 2 and 2 bytes and leaves the last eight alone: "75B22630" is
    // stored as 30 26 B2 75.
    const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    for (int i = 0; i < 16; ++i) g[size_t(i)] = b[order[i]];
    return g;
}

inline const Guid kHeader = ParseGuid("75B22630-668E-11CF-A6D9-00AA0062CE6C");
inline const Guid kFileProperties = ParseGuid("8CABDCA1-A947-11CF-8EE4-00C00C205365");
inline const Guid kStreamProperties = ParseGuid("B7DC0791-A9B7-11CF-8EE6-00C00C205365");
inline const Guid kContentDescription = ParseGuid("75B22633-668E-11CF-A6D9-00AA0062CE6C");
inline const Guid kExtendedContent = ParseGuid("D2D0A440-E307-11D2-97F0-00A0C95EA850");
inline const Guid kCodecList = ParseGuid("86D15240-311D-11D0-A3A4-00A0C90348F6");
inline const Guid kAudioMedia = ParseGuid("F8699E40-5B4D-11CF-A8FD-00805F5C442B");

// What the header walk recognised a child object as; kOther also covers a repeated content or
// extended description.
enum Kind { kOther, kFileProps, kStreamProps, kContent, kExtended, kCodecs };

// The field slots in the order of the extended content names below.
enum Slot {
    sTitle,
    sArtist,
    sAlbum,
    sTrack,
    sYear,
    sGenre,
    sComment,
    sSdk,
    sGenreId,
    sLink,
    sCopyright,
    sRating,
    sEncoder,
    sStreamType,
    sLyrics,
    // The number of slots, so it has to stay last.
    kSlots
};
// Indexed by Slot, and TWMAFile::FieldSlots follows the same order; a new field needs its place in
// all three. The names are upper case because they are compared with the result of UpperAscii.
inline const char* const kSlotNames[kSlots] = {
    "WM/TITLE",     "WM/AUTHOR",      "WM/ALBUMTITLE", "WM/TRACK",      "WM/YEAR",
    "WM/GENRE",     "WM/DESCRIPTION", "WMFSDKVERSION", "WM/GENREID",    "WM/PROMOTIONURL",
    "WM/COPYRIGHT", "WM/RATING",      "WM/ENCODER",    "WM/STREAMTYPE", "WM/LYRICS"};

inline bool SameGuid(const uint8_t* p, const Guid& g)
{
    return std::memcmp(p, g.data(), 16) == 0;
}

// An odd last byte is ignored and trailing zero units are dropped: 41 00 42 00 00 00 gives "AB".
inline WideString Utf16Le(const uint8_t* p, size_t bytes)
{
    WideString s;
    for (size_t i = 0; i + 1 < bytes; i += 2) s.push_back(char16_t(p[i] | p[i + 1] << 8));
    while (!s.empty() && s.back() == 0) s.pop_back();
    return s;
}

inline void PutU16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

inline void PutU64(std::vector<uint8_t>& out, uint64_t v)
{
    for (int i = 0; i < 8; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// UTF-16 LE with the terminating zero unit.
inline std::vector<uint8_t> Utf16Bytes(const WideString& s)
{
    std::vector<uint8_t> out;
    for (char16_t c : s) PutU16(out, uint16_t(c));
    PutU16(out, 0);
    return out;
}

// Gives the key for comparing attribute names: trimmed, upper-cased and in UTF-8, so " wm/Title"
// becomes "WM/TITLE".
inline std::string UpperAscii(WideStringView name)
{
    return WideToUtf8(WideUpperCase(tags::TrimControl(WideString(name))));
}

// Builds raw in the layout ParseObjects reads: name size, name, type, value size, value. Sizes are
// in bytes and include the terminating zero, so "AB" with value "C" takes 2 + 6 + 2 + 2 + 4 = 16
// bytes.
inline TAsfAttribute StringAttribute(const WideString& name, const WideString& value)
{
    TAsfAttribute a{name, 0, {}};
    auto n = Utf16Bytes(name), v = Utf16Bytes(value);
    PutU16(a.raw, uint16_t(n.size()));
    a.raw.insert(a.raw.end(), n.begin(), n.end());
    PutU16(a.raw, 0);
    PutU16(a.raw, uint16_t(v.size()));
    a.raw.insert(a.raw.end(), v.begin(), v.end());
    return a;
}

// The type is held twice, in the struct and in raw, and the two must agree; Text() goes by the
// struct and prints this one as a decimal number.
inline TAsfAttribute DwordAttribute(const WideString& name, uint32_t value)
{
    TAsfAttribute a{name, 3, {}};
    auto n = Utf16Bytes(name);
    PutU16(a.raw, uint16_t(n.size()));
    a.raw.insert(a.raw.end(), n.begin(), n.end());
    PutU16(a.raw, 3);
    PutU16(a.raw, 4);
    for (int i = 0; i < 4; ++i) a.raw.push_back(uint8_t(value >> (8 * i)));
    return a;
}

// The value is stored as it is, without a terminator. Text() returns an empty string for this
// type.
inline TAsfAttribute BytesAttribute(const WideString& name, const std::vector<uint8_t>& value)
{
    TAsfAttribute a{name, 1, {}};
    auto n = Utf16Bytes(name);
    PutU16(a.raw, uint16_t(n.size()));
    a.raw.insert(a.raw.end(), n.begin(), n.end());
    PutU16(a.raw, 1);
    PutU16(a.raw, uint16_t(value.size()));
    a.raw.insert(a.raw.end(), value.begin(), value.end());
    return a;
}

}  // namespace ruvo::asf
