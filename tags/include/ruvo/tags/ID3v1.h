// The ID3v1 tag at the end of a file and the Lyrics3 v2.00 block before it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ruvo/common/WideString.h"

namespace ruvo {
class TRuvoStream;
}

namespace ruvo::tags {

struct TID3v1Info {
    WideString Album;
    WideString Artist;
    WideString Comment;
    WideString GenreName;
    uint8_t Genre = 255;  // index into GenreNames; 255 = none
    WideString Lyrics;
    WideString Title;
    uint8_t Track = 0;  // 0 = none
    WideString Year;    // at most 4 characters
    int32_t Size = 0;   // bytes of ID3v1 tag and Lyrics3 block at the end of the file
};

// One field of a Lyrics3 block: its 3-character id and its bytes as stored.
struct TLyrics3Field {
    std::string Id;
    std::string Data;
};

// Where the trailing blocks of a file lie.
struct TTrailerLayout {
    int64_t FileSize = 0;
    bool HasID3v1 = false;
    int64_t LyricsStart = -1;  // offset of "LYRICSBEGIN", -1 when there is no block
    int64_t TrailerStart = 0;  // where the Lyrics3 block or the ID3v1 tag begins (FileSize when neither)
};

TTrailerLayout LocateTrailer(TRuvoStream& stream);
// The fields of the Lyrics3 block, every id, in file order; the list ends at
// a field size that is not a number or runs past the block.
std::vector<TLyrics3Field> ReadLyrics3Fields(TRuvoStream& stream, const TTrailerLayout& layout);

// True when the file ends in an ID3v1 tag or a Lyrics3 v2.00 block. Fields
// not found keep the values they had.
bool ReadID3v1(const std::string& fileName, TID3v1Info& info);
bool ReadID3v1(TRuvoStream& stream, TID3v1Info& info);

struct TSetInfo;
// The trailer (Lyrics3 block and ID3v1 tag) that replaces the file's own
// from layout.TrailerStart on: in the file's ID3v1 tag and Lyrics3 block only
// the fields flagged in set change, every other byte stays; a file without an
// ID3v1 tag gets one made from fresh. Raises ETagError when the Lyrics3 block
// outgrows its format.
std::vector<uint8_t> UpdatedTrailer(TRuvoStream& stream, const TTrailerLayout& layout, const TSetInfo& set,
                                    const TID3v1Info& fresh);

// Replaces the ID3v1 tag and Lyrics3 block of the file (or only removes them).
// Lyrics3 fields other than the lyrics keep their bytes; the ones that exist
// are updated from the record. Raises ETagError when the file cannot be
// written; the file is then as it was.
void WriteID3v1(const std::string& fileName, const TID3v1Info& info, bool removeOnly);

}  // namespace ruvo::tags
