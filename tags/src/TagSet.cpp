// WriteTagSet: the flagged common fields into the file's own tags.
#include <string>

#include "TagText.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/tags/FlacFile.h"
#include "ruvo/tags/Genres.h"
#include "ruvo/tags/ID3v2.h"
#include "ruvo/tags/OggVorbis.h"
#include "ruvo/tags/TagError.h"
#include "ruvo/tags/TagSet.h"
#include "ruvo/tags/WmaFile.h"

namespace ruvo::tags {
namespace {

WideString TrackTextOf(const TSetInfo& set)
{
    if (!set.TrackText.empty() && LeadingNumber(set.TrackText) == set.Track) return set.TrackText;
    return set.Track > 0 ? AsciiToWide(std::to_string(set.Track)) : WideString();
}

bool Fail(std::string* error, const std::string& text)
{
    if (error) *error = text;
    return false;
}

bool WriteMpeg(const std::string& file, const TSetInfo& set, std::string* error)
{
    TID3v2 v2;
    if (!v2.ReadTag(file)) return Fail(error, file + ": cannot open the file");
    if (set.SetTitle) v2.Title = set.Title;
    if (set.SetArtist) v2.Artist = set.Artist;
    if (set.SetAlbum) v2.Album = set.Album;
    if (set.SetComment) v2.Comment = set.Comment;
    if (set.SetGenre) v2.Genre = set.Genre;
    if (set.SetYear) v2.Year = set.Year;
    if (set.SetTrack) {
        v2.TrackText = TrackTextOf(set);
        v2.Track = set.Track > 0 && set.Track <= 0xFFFF ? uint16_t(set.Track) : 0;
    }
    if (!v2.WriteTag(file))
        return Fail(error, v2.LastError().empty() ? file + ": not written" : v2.LastError());

    // The ID3v1 copy: the ID3v2 values where the file has no ID3v1 value,
    // then the flagged fields again.
    TID3v1Info v1;
    v1.Title = v2.Title;
    v1.Artist = v2.Artist;
    v1.Album = v2.Album;
    v1.Comment = v2.Comment;
    v1.GenreName = v2.Genre;
    v1.Genre = GenreIndex(v2.Genre);
    v1.Year = v2.Year.substr(0, 4);
    v1.Track = v2.Track <= 255 ? uint8_t(v2.Track) : 0;
    ReadID3v1(file, v1);
    if (set.SetTitle) v1.Title = set.Title;
    if (set.SetArtist) v1.Artist = set.Artist;
    if (set.SetAlbum) v1.Album = set.Album;
    if (set.SetComment) v1.Comment = set.Comment;
    if (set.SetGenre) v1.GenreName = set.Genre, v1.Genre = GenreIndex(set.Genre);
    if (set.SetYear) v1.Year = set.Year.substr(0, 4);
    // The track byte holds 1..255; a larger number is not cut to its low byte.
    if (set.SetTrack) v1.Track = set.Track > 0 && set.Track <= 255 ? uint8_t(set.Track) : 0;
    try {
        WriteID3v1(file, v1, false);
    } catch (const ETagError& e) {
        return Fail(error, e.what());
    }
    return true;
}

bool WriteFlac(const std::string& file, const TSetInfo& set, std::string* error)
{
    TFLACfile flac;
    if (!flac.ReadTag(file) || !flac.Valid()) return Fail(error, file + ": not a FLAC file");
    if (set.SetTrack) flac.SetField("TRACKNUMBER", TrackTextOf(set));
    if (set.SetArtist) flac.SetField("ARTIST", set.Artist);
    if (set.SetAlbum) flac.SetField("ALBUM", set.Album);
    if (set.SetTitle) flac.SetField("TITLE", set.Title);
    if (set.SetGenre) flac.SetField("GENRE", set.Genre);
    if (set.SetYear) flac.SetField("DATE", set.Year);
    if (set.SetComment) flac.SetField("COMMENT", set.Comment);
    if (!flac.WriteTag(file))
        return Fail(error, flac.LastError().empty() ? file + ": not written" : flac.LastError());
    return true;
}

bool WriteOgg(const std::string& file, const TSetInfo& set, std::string* error)
{
    TOggVorbis ogg;
    if (!ogg.ReadTag(file) || !ogg.Valid()) return Fail(error, file + ": not an Ogg Vorbis file");
    if (set.SetTrack) ogg.TrackText = TrackTextOf(set), ogg.Track = set.Track;
    if (set.SetArtist) ogg.Artist = set.Artist;
    if (set.SetAlbum) ogg.Album = set.Album;
    if (set.SetTitle) ogg.Title = set.Title;
    if (set.SetGenre) ogg.Genre = set.Genre;
    if (set.SetYear) ogg.Date = set.Year;
    if (set.SetComment) ogg.Comment = set.Comment;
    if (!ogg.WriteTag(file))
        return Fail(error, ogg.LastError().empty() ? file + ": not written" : ogg.LastError());
    return true;
}

bool WriteWma(const std::string& file, const TSetInfo& set, std::string* error)
{
    TWMAFile wma;
    if (!wma.ReadTag(file) || !wma.Exists()) return Fail(error, file + ": not a WMA file");
    if (set.SetTrack) wma.Track = TrackTextOf(set);
    if (set.SetArtist) wma.Artist = set.Artist;
    if (set.SetAlbum) wma.Album = set.Album;
    if (set.SetTitle) wma.Title = set.Title;
    if (set.SetGenre) wma.Genre = set.Genre;
    if (set.SetYear) wma.Year = set.Year;
    if (set.SetComment) wma.Comment = set.Comment;
    if (!wma.WriteTag(file))
        return Fail(error, wma.LastError().empty() ? file + ": not written" : wma.LastError());
    return true;
}

}  // namespace

bool WriteTagSet(const WideString& fileName, const TSetInfo& set, std::string* error)
{
    const std::string file = NativePath(fileName);
    bool (*writer)(const std::string&, const TSetInfo&, std::string*) = nullptr;
    if (FileInMaskList(fileName, u"*.mp3;*.mp2;*.mp1;"))
        writer = WriteMpeg;
    else if (FileInMaskList(fileName, u"*.flac;"))
        writer = WriteFlac;
    else if (FileInMaskList(fileName, u"*.ogg;"))
        writer = WriteOgg;
    else if (FileInMaskList(fileName, u"*.wma;"))
        writer = WriteWma;
    if (!writer) return Fail(error, file + ": tags of this kind of file cannot be written");
    const bool any = set.SetAlbum || set.SetArtist || set.SetComment || set.SetGenre || set.SetTitle ||
                     set.SetTrack || set.SetYear;
    if (!WideFileExists(fileName)) return Fail(error, file + ": cannot open the file");
    if (IsReadOnlyFile(file)) return Fail(error, file + ": the file is read-only");
    if (!any) return true;  // nothing to change: the file is not rewritten
    try {
        return writer(file, set, error);
    } catch (const std::exception& e) {
        return Fail(error, file + ": " + e.what());
    }
}

}  // namespace ruvo::tags
