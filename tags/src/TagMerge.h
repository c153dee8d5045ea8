// Merging the fields every tag kind shares into a file's record.
#pragma once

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

}  // namespace ruvo::tags
