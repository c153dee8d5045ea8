// Merging the fields every tag kind shares into a file's record.
#pragma once

#include "ruvo/tags/APETag.h"
#include "ruvo/tags/FileInfo.h"
#include "ruvo/tags/ID3v1.h"
#include "ruvo/tags/ID3v2.h"

namespace ruvo::tags {

// Each field by MergeTagValue; call in the order the tags rank.
inline void MergeTagFields(TFullInfo& info, const TID3v1Info& v1)
{
    MergeTagValue(info.Album, v1.Album);
    MergeTagValue(info.Artist, v1.Artist);
    MergeTagValue(info.Genre, v1.GenreName);
    MergeTagValue(info.Title, v1.Title);
    MergeTagValue(info.Year, v1.Year);
    MergeTagValue(info.Comment, v1.Comment);
}

inline void MergeTagFields(TFullInfo& info, const TID3v2& v2)
{
    MergeTagValue(info.Album, v2.Album);
    MergeTagValue(info.Artist, v2.Artist);
    MergeTagValue(info.Genre, v2.Genre);
    MergeTagValue(info.Title, v2.Title);
    MergeTagValue(info.Year, v2.Year);
    MergeTagValue(info.Comment, v2.Comment);
}

// APEv2 items (MP3Gain and many taggers write them on MPEG files) rank after both ID3 tags.
inline void MergeTagFields(TFullInfo& info, const TAPETag& ape)
{
    MergeTagValue(info.Album, FindAPEValue(ape, "Album"));
    MergeTagValue(info.Artist, FindAPEValue(ape, "Artist"));
    MergeTagValue(info.Genre, FindAPEValue(ape, "Genre"));
    MergeTagValue(info.Title, FindAPEValue(ape, "Title"));
    MergeTagValue(info.Year, FindAPEValue(ape, "Year"));
    MergeTagValue(info.Comment, FindAPEValue(ape, "Comment"));
}

}  // namespace ruvo::tags
