// WriteTagSet: the flagged common fields into the file's own tags.
#include <algorithm>
#include <cerrno>
#include <string>

#include "TagFileWriter.h"
#include "TagText.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/tags/FlacFile.h"
#include "ruvo/tags/FileFormat.h"
#include "ruvo/tags/Genres.h"
#include "ruvo/tags/ID3v2.h"
#include "ruvo/tags/OggVorbis.h"
#include "ruvo/tags/TagError.h"
#include "ruvo/tags/TagSet.h"
#include "ruvo/tags/WmaFile.h"

namespace ruvo::tags {
namespace {

// The text is kept when it agrees with the number, so "3/12" with Track 3 keeps its total. With
// Track 4 the number wins and the result is "4"; without a positive number it is empty.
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

// A refusal of ours, not the system's: errno says nothing.
bool Refuse(std::string* error, const std::string& text)
{
    errno = 0;
    return Fail(error, text);
}

// ID3v2, ID3v1 and Lyrics3 change as one: every byte is prepared under the
// lock first, then written in place when the ID3v2 tag fits its room and the
// trailer does not shrink (the old bytes of both put back on any failure), or
// else into one temporary file renamed over the original.
bool WriteMpeg(const std::string& file, const TSetInfo& set, std::string* error)
{
    TTagFileWriter w(file);
    if (!w.Open()) return Fail(error, w.Error());
    TRuvoStream& s = w.Stream();
    // Read under the lock, so the fields of a writer that came first stay.
    TID3v2 v2;
    v2.ReadTag(s);
    if (set.SetTitle) v2.Title = set.Title;
    if (set.SetArtist) v2.Artist = set.Artist;
    if (set.SetAlbum) v2.Album = set.Album;
    if (set.SetComment) v2.Comment = set.Comment;
    if (set.SetGenre) v2.Genre = set.Genre;
    if (set.SetYear) v2.Year = set.Year;
    if (set.SetTrack) {
        v2.TrackText = TrackTextOf(set);
        // The number field has 16 bits. A track outside 1 to 65535 becomes 0 there rather than
        // wrapping round.
        v2.Track = set.Track > 0 && set.Track <= 0xFFFF ? uint16_t(set.Track) : 0;
    }
    TID3v2Update head;
    // Gives the new tag bytes, the old tag's size and whether they fit in place. The file is
    // written further down, once the trailer is ready as well.
    if (!v2.PrepareWrite(s, file, head)) return Fail(error, v2.LastError());

    // A new ID3v1 copy takes the ID3v2 values.
    TID3v1Info fresh;
    fresh.Title = v2.Title;
    fresh.Artist = v2.Artist;
    fresh.Album = v2.Album;
    fresh.Comment = v2.Comment;
    fresh.GenreName = v2.Genre;
    fresh.Genre = GenreIndex(v2.Genre);
    // ID3v1 has room for four characters of year: "2004-05-01" becomes "2004".
    fresh.Year = v2.Year.substr(0, 4);
    // The ID3v1 track is one byte, so 256 and above become 0 instead of a wrong small number.
    fresh.Track = v2.Track <= 255 ? uint8_t(v2.Track) : 0;
    const TTrailerLayout layout = LocateTrailer(s);
    const std::vector<uint8_t> tail = UpdatedTrailer(s, layout, set, fresh);
    // The audio to keep is the range from OldSize to TrailerStart. If the two tags overlap that
    // range is negative, so the file is refused before anything is written.
    if (layout.TrailerStart < head.OldSize)
        return Fail(error, file + ": the ID3v2 tag runs into the ID3v1 tag");

    const int64_t oldTail = layout.FileSize - layout.TrailerStart;
    bool ok;
    // A shorter trailer cannot go in place, as this path does not cut the file: 128 new bytes over
    // 356 old ones would leave 228 stale bytes at the end. A longer one just grows the file.
    if (head.InPlace && int64_t(tail.size()) >= oldTail) {
        std::vector<TTagFileWriter::TPatch> patches;
        // A part whose bytes are already right gets no patch; when neither differs, the file is
        // not written and the call succeeds.
        if (w.ReadAt(0, head.OldSize) != head.Bytes) patches.push_back({0, head.Bytes});
        if (w.ReadAt(layout.TrailerStart, oldTail) != tail) patches.push_back({layout.TrailerStart, tail});
        ok = patches.empty() || w.WriteInPlace(patches);
    } else {
        // Copies the audio between the two tags unchanged, which lets the ID3v2 tag take a new
        // size.
        ok = w.Rebuild(head.Bytes, head.OldSize, layout.TrailerStart, tail);
    }
    if (!ok) return Fail(error, w.Error());
    // Comes last, so that v2 is told of the write only when it has succeeded.
    v2.Written();
    return true;
}

// Reads the present tag first and overwrites just the flagged fields, so the others go back as
// they were read. The Ogg and WMA writers below work the same way.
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
    // The writer's own message is preferred; the general one stands in when it left none.
    if (!flac.WriteTag(file))
        return Fail(error, flac.LastError().empty() ? file + ": not written" : flac.LastError());
    return true;
}

bool WriteOgg(const std::string& file, const TSetInfo& set, std::string* error)
{
    TOggVorbis ogg;
    if (!ogg.ReadTag(file) || !ogg.Valid()) return Fail(error, file + ": not an Ogg Vorbis file");
    // The comma joins both assignments under the one condition, so the text and the number change
    // together.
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
    if (set.SetGenre) {
        // The genre id in parentheses follows the genre, and goes when the
        // genre is not one of the table's.
        wma.Genre = set.Genre;
        // The lookup uses the trimmed text while the genre itself is stored as given. An index of
        // kGenreCount or more means not found; index 17 gives the id "(17)".
        const uint8_t index = GenreIndex(TrimControl(set.Genre));
        wma.GenreId = index < kGenreCount ? u"(" + AsciiToWide(std::to_string(index)) + u")" : WideString();
    }
    if (set.SetYear) wma.Year = set.Year;
    if (set.SetComment) wma.Comment = set.Comment;
    if (!wma.WriteTag(file))
        return Fail(error, wma.LastError().empty() ? file + ": not written" : wma.LastError());
    return true;
}

}  // namespace

// "3/12" passes; "3/", "/12" and "-3" do not. The split is at the first slash, so in "3/1/2" the
// second one lands in the right part and fails as a non-digit.
bool IsTrackText(const WideString& text)
{
    // "N", "N/M" or empty.
    const size_t slash = text.find(u'/');
    auto digits = [](WideStringView d) {
        return !d.empty() &&
               std::all_of(d.begin(), d.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
    };
    if (text.empty()) return true;
    if (slash == WideString::npos) return digits(text);
    return digits(WideStringView(text).substr(0, slash)) && digits(WideStringView(text).substr(slash + 1));
}

namespace {

// Ties a file format to the name masks that choose it and to the function that writes its tags.
struct TWriter {
    TFileFormat format;
    const char16_t* masks;
    bool (*write)(const std::string&, const TSetInfo&, std::string*);
};

// WriteTagSet searches this table by name and then by format, so a new kind of file needs a row
// here and a write function of the same signature.
const TWriter kWriters[] = {
    {TFileFormat::Mpeg, u"*.mp3;*.mp2;*.mp1;", WriteMpeg},
    {TFileFormat::Flac, u"*.flac;", WriteFlac},
    {TFileFormat::OggVorbis, u"*.ogg;", WriteOgg},
    {TFileFormat::Asf, u"*.wma;", WriteWma},
};

}  // namespace

// The checks run from the name to the content, and the writer is called after the last of them, so
// a refusal here leaves the file as it was.
bool WriteTagSet(const WideString& fileName, const TSetInfo& set, std::string* error, bool byContent)
{
    const std::string file = NativePath(fileName);
    const TWriter* writer = nullptr;
    // The first row whose mask fits is kept.
    for (const TWriter& w : kWriters)
        if (!writer && FileInMaskList(fileName, w.masks)) writer = &w;
    // Without byContent an unknown name ends here, before the file is looked at.
    if (!writer && !byContent) return Refuse(error, file + ": tags of this kind of file cannot be written");
    if (!WideFileExists(fileName)) return Refuse(error, file + ": cannot open the file");
    if (IsReadOnlyFile(file)) return Refuse(error, file + ": the file is read-only");
    if (set.SetTrack && !IsTrackText(set.TrackText))
        return Refuse(error, file + ": a track is a number, a number/total or empty; not written");
    // The name chooses the writer, the content must agree: a WAV or FLAC file
    // named ".mp3" is refused rather than given ID3 tags.
    const TFileFormat found = DetectFileFormat(file);
    // Has an effect only when no mask fitted and byContent is set; a writer chosen by name is not
    // replaced by the content.
    for (const TWriter& w : kWriters)
        if (!writer && w.format == found) writer = &w;
    if (!writer) return Refuse(error, file + ": tags of this kind of file cannot be written");
    if (ContentIsOther(writer->format, found))
        return Refuse(error, file + ": the file holds " + FileFormatName(found) + ", not " +
                                 FileFormatName(writer->format) + "; not written");
    // Tested after the refusals, so a missing, read-only or mismatched file is reported even when
    // no field is flagged.
    const bool any = set.SetAlbum || set.SetArtist || set.SetComment || set.SetGenre || set.SetTitle ||
                     set.SetTrack || set.SetYear;
    if (!any) return true;  // nothing to change: the file is not rewritten
    // Clears what the checks above may have left, so that a value found after a failure comes from
    // the write.
    errno = 0;
    try {
        return writer->write(file, set, error);
    } catch (const std::exception& e) {
        return Fail(error, file + ": " + e.what());
    }
}

// Reads the file as it is now, so it is to be called after the write. A notice tells the user why
// a field that was cleared still shows a value.
std::vector<std::string> FallbacksStillShown(const WideString& fileName, const TSetInfo& set)
{
    const std::string file = NativePath(fileName);
    const TFileFormat format = DetectFileFormat(file);
    std::vector<std::string> notices;
    // A field counts as cleared when it is flagged and its new value is empty after trimming, so a
    // title of spaces counts too. A value still shown must then come from the fallback named in
    // the notice.
    auto check = [&](bool cleared, const char* field, const char* fallback, const WideString& shown) {
        if (cleared && !shown.empty())
            notices.push_back(file + ": " + field + " cleared; it now shows " + fallback + " \"" +
                              WideToUtf8(shown) + "\"");
    };
    // A file of unknown format is looked at for an ID3v2 tag as well. The formats not handled in
    // either branch give no notices.
    if (format == TFileFormat::Mpeg || format == TFileFormat::Unknown) {
        TID3v2 v2;
        v2.ReadTag(file);
        check(set.SetTitle && TrimControl(set.Title).empty(), "title", "TIT1", v2.Title);
        check(set.SetArtist && TrimControl(set.Artist).empty(), "artist", "TOPE", v2.Artist);
        check(set.SetAlbum && TrimControl(set.Album).empty(), "album", "TOAL", v2.Album);
        check(set.SetYear && TrimControl(set.Year).empty(), "year", "TORY", v2.Year);
    } else if (format == TFileFormat::OggVorbis) {
        TOggVorbis ogg;
        ogg.ReadTag(file);
        check(set.SetArtist && TrimControl(set.Artist).empty(), "artist", "PERFORMER", ogg.Artist);
        check(set.SetComment && TrimControl(set.Comment).empty(), "comment", "DESCRIPTION", ogg.Comment);
    }
    return notices;
}

}  // namespace ruvo::tags
