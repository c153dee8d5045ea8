// The ID3v2 tag at the start of a file: versions 2.2, 2.3 and 2.4 are read;
// new tags are written as 2.3, a 2.4 tag is written back as 2.4 and a 2.2 tag
// is converted to 2.3. Writes change only the frames of the fields that
// changed; every other frame keeps its bytes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ruvo/common/WideString.h"
#include "ruvo/tags/ID3v1.h"

namespace ruvo {
class TRuvoStream;
}

namespace ruvo::tags {

struct TID3v2Info : TID3v1Info {
    WideString Composer;
    WideString Encoder;
    WideString Copyright;
    WideString Language;
    WideString Link;
    // The whole track text ("3/12"); a write keeps it when Track is unchanged.
    WideString TrackText;
};

struct TID3v2Fields {
    WideString Title, Artist, Album, Year, Genre, Comment, Composer, Encoder, Copyright, Language, Link;
    uint16_t Track = 0;
    WideString TrackText;
};

// A prepared ID3v2 write: the new tag and the bytes of the old one it replaces.
struct TID3v2Update {
    std::vector<uint8_t> Bytes;
    int64_t OldSize = 0;   // bytes of the old tag at the file's start (0: none)
    bool InPlace = false;  // Bytes is exactly OldSize long: the audio does not move
};

class TID3v2 : public TID3v2Fields {
public:
    bool Exists = false;
    uint8_t Version = 0;
    int32_t Size = 0;  // header + frames + padding (+ footer); 0 when larger than the file

    // Clears the fields and reads; false when the file cannot be opened.
    bool ReadTag(const std::string& fileName);
    // The same from a stream positioned anywhere (the tag is read from its start).
    bool ReadTag(TRuvoStream& stream);
    // Writes the fields the caller changed since ReadTag (all that differ
    // from the file's tag when nothing was read) into the tag the file holds
    // under the write lock, so another writer's fields stay; false with
    // LastError() set on failure, the file then untouched.
    bool WriteTag(const std::string& fileName);
    // The new tag for the file in stream, which the caller has locked for
    // writing; false with LastError() set when the tag cannot be rewritten.
    // Written() is called once the caller has written it.
    bool PrepareWrite(TRuvoStream& stream, const std::string& fileName, TID3v2Update& update);
    void Written();
    // Removes the tag; true when there was none.
    bool RemoveTag(const std::string& fileName);

    const std::string& LastError() const { return error_; }

    void Clear();

private:
    std::string error_;
    bool haveRead_ = false;
    TID3v2Fields read_;  // the fields as ReadTag found them
};

// Reads the file's ID3v2 tag into the record (Track and Year cut to fit it);
// returns whether the file has a tag. False and nothing done when the file
// does not exist.
bool ReadID3v2Info(const std::string& fileName, TID3v2Info& info);
// Writes the record's fields into the file's own tag (or a new one); the
// frames the record does not hold stay as they are. Error text in *error.
bool WriteID3v2Info(const std::string& fileName, const TID3v2Info& info, std::string* error = nullptr);

// The raw blocks of a file with ID3 tags, one line per frame, field or item
// (ID3v2 frames, APEv2 items, Lyrics3 fields, the ID3v1 tag).
std::vector<std::string> DumpID3Tags(const std::string& fileName, bool json);

}  // namespace ruvo::tags
