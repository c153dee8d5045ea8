// The tag-set writer: a chosen subset of the common fields written into the
// tags of MPEG audio, FLAC, Ogg Vorbis and WMA files.
#pragma once

#include <cstdint>
#include <string>

#include "ruvo/common/WideString.h"

namespace ruvo::tags {

struct TSetInfo {
    WideString Album;
    WideString Artist;
    WideString Comment;
    WideString Genre;
    WideString Title;
    int32_t Track = 0;
    WideString Year;
    bool SetAlbum = false;
    bool SetArtist = false;
    bool SetComment = false;
    bool SetGenre = false;
    bool SetTitle = false;
    bool SetTrack = false;
    bool SetYear = false;
    // A whole track text ("3/12"), written in place of Track when its
    // leading number is Track; empty for the number alone.
    WideString TrackText;
};

// Writes the flagged fields into the file, chosen by its extension; fields
// not flagged, other frames, comments and attributes keep their bytes. An
// MPEG file always ends up with an ID3v2 and an ID3v1 tag. False with
// *error set when the file is read-only, cannot be written, or is of a kind
// this writer does not handle (".aac" and the rest); the file is then as it was.
bool WriteTagSet(const WideString& fileName, const TSetInfo& set, std::string* error = nullptr);

}  // namespace ruvo::tags
