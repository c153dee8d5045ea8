// The tag-set writer: a chosen subset of the common fields written into the
// tags of MPEG audio, FLAC, Ogg Vorbis and WMA files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// Writes the flagged fields into the file, chosen by its extension and
// checked against its content (a file whose content is another format is
// refused, the error naming that format); with byContent, a file whose
// extension names no writer is written by the one its content asks for.
// Fields not flagged, other frames, comments and attributes keep their
// bytes. An MPEG file always ends up with an ID3v2 and an ID3v1 tag. False
// with *error set when the file is read-only, cannot be written, the track
// text is not "N", "N/M" or empty, or the file is of a kind this writer does
// not handle (".aac" and the rest); the file is then as it was. When the
// system refused the write (no space, a read-only file system, no
// permission), errno holds its reason on return; otherwise it is 0.
bool WriteTagSet(const WideString& fileName, const TSetInfo& set, std::string* error = nullptr,
                 bool byContent = false);

// After a write that cleared fields: the fields that still show a value,
// read from a name other players keep as a field of its own (Vorbis
// PERFORMER and DESCRIPTION, ID3v2 TIT1, TOPE, TOAL, TORY), which the write
// leaves; one notice per field, naming the file, the name and the value.
std::vector<std::string> FallbacksStillShown(const WideString& fileName, const TSetInfo& set);

// True for a track text a tag may hold: "N", "N/M" or empty (which clears it).
bool IsTrackText(const WideString& text);

}  // namespace ruvo::tags
