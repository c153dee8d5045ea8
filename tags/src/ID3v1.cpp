/*
 * Reads and rebuilds the trailer of an audio file: an optional Lyrics3 block followed by a
 * 128-byte ID3v1 tag. LocateTrailer measures both from the end of the file, and the other
 * functions work from the offsets it returns, so a layout holds only for the same, unchanged
 * stream. There are two ways to a new trailer: WriteID3v1 builds the tag from a complete record
 * and writes it, while UpdatedTrailer patches just the flagged fields and returns the bytes to its
 * caller. Both keep Lyrics3 fields they do not know.
 */
#include "ruvo/tags/ID3v1.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "TagFileWriter.h"
#include "TagText.h"
#include "WriteGuard.h"
#include "ruvo/common/Stream.h"
#include "ruvo/tags/Genres.h"
#include "ruvo/tags/TagError.h"
#include "ruvo/tags/TagSet.h"

namespace ruvo::tags {

namespace {

constexpr int64_t kTagSize = 128;
constexpr int64_t kTrailerSize = 15;  // six size digits + "LYRICS200"
constexpr char kBegin[] = "LYRICSBEGIN";
constexpr size_t kBeginSize = 11;
// The largest values that five size digits (a field) and six (the block) can express.
constexpr size_t kMaxFieldSize = 99999;
constexpr size_t kMaxBlockSize = 999999;

// True only for a complete read. On success the stream stands right behind the bytes read, which
// ReadLyrics3Fields relies on to fetch a field's data after its head.
bool ReadAt(TRuvoStream& s, int64_t pos, void* buf, int64_t count)
{
    return pos >= 0 && s.Seek(pos, SeekOrigin::Begin) == pos && s.Read(buf, count) == count;
}

// A decimal number of fixed width; -1 when any character is not a digit.
long ParseDigits(const char* p, size_t n)
{
    // Callers pass five or six characters, so the value stays below a million and cannot overflow.
    long v = 0;
    for (size_t i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9') return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

// Pads with zeros, 42 at width 5 giving "00042", but never shortens: a value too large for the
// width would shift the layout, so callers limit it first.
std::string Digits(size_t value, int width)
{
    std::string s = std::to_string(value);
    return std::string(width > int(s.size()) ? width - s.size() : 0, '0') + s;
}

// An ID3v1 text field: cut at the first zero byte, without the control
// characters and spaces at its end (also those before the zero, so what we
// write reads back the same).
WideString FieldText(const uint8_t* p, size_t n)
{
    std::string s(reinterpret_cast<const char*>(p), n);
    return TagTextToWide(TrimControlRight(s.substr(0, s.find('\0'))));
}

// Every CR becomes CR LF, then CR LF LF becomes CR LF: a lone CR turns into CR LF.
WideString UniformLineBreaks(const WideString& text)
{
    WideString out;
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == u'\r') {
            out += u'\n';
            // This LF was just written along with its CR, so the one in the input is skipped. CR
            // LF stays as it is, and a lone LF passes through unchanged.
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        }
    }
    return out;
}

// The decoded form used for comparing. Both update functions rewrite a field only when this form
// differs, so an unchanged field keeps its original bytes.
WideString FieldValue(const TLyrics3Field& f)
{
    WideString v = TrimControl(TagTextToWide(f.Data));
    return f.Id == "LYR" ? UniformLineBreaks(v) : v;
}

// Cuts to width bytes and writes no terminator or padding, so the target must already be zeroed.
void PutText(uint8_t* dst, size_t width, const std::string& text)
{
    std::memcpy(dst, text.data(), std::min(width, text.size()));
}

std::vector<uint8_t> BuildID3v1(const TID3v1Info& info)
{
    std::vector<uint8_t> tag(kTagSize, 0);
    std::memcpy(tag.data(), "TAG", 3);
    PutText(&tag[3], 30, WideToTagText(TrimControlRight(info.Title)));
    PutText(&tag[33], 30, WideToTagText(TrimControlRight(info.Artist)));
    PutText(&tag[63], 30, WideToTagText(TrimControlRight(info.Album)));
    PutText(&tag[93], 4, WideToTagText(TrimControlRight(info.Year.substr(0, 4))));
    // With a track, the comment gets 28 bytes so that byte 125 stays zero; a zero there followed
    // by a nonzero byte 126 is how ID3v1.1 marks a track number.
    PutText(&tag[97], info.Track ? 28 : 30, WideToTagText(TrimControlRight(info.Comment)));
    if (info.Track) tag[126] = info.Track;
    tag[127] = info.Genre;
    return tag;
}

// The fields of the new Lyrics3 block: the file's own fields with the ones
// the record holds brought up to date; nothing when no block is needed.
std::vector<TLyrics3Field> UpdatedFields(std::vector<TLyrics3Field> fields, const TID3v1Info& info)
{
    const WideString lyrics = TrimControl(info.Lyrics);
    const std::pair<const char*, const WideString*> updates[] = {
        {"INF", &info.Comment}, {"EAL", &info.Album}, {"EAR", &info.Artist}, {"ETT", &info.Title}};
    bool haveLyrics = false;
    for (auto it = fields.begin(); it != fields.end();) {
        if (it->Id == "LYR") {
            if (lyrics.empty()) {
                it = fields.erase(it);
                continue;
            }
            if (FieldValue(*it) != UniformLineBreaks(lyrics)) it->Data = WideToTagText(lyrics);
            haveLyrics = true;
        }
        for (auto& [id, value] : updates) {
            // These fields are refreshed only where the block already has them; none is added.
            if (it->Id == id && FieldValue(*it) != TrimControl(*value))
                it->Data = WideToTagText(TrimControl(*value));
        }
        ++it;
    }
    // A new block opens with its IND field, so this must run before LYR is appended.
    if (fields.empty() && !lyrics.empty()) fields.push_back({"IND", "10"});
    if (!haveLyrics && !lyrics.empty()) fields.push_back({"LYR", WideToTagText(lyrics)});
    // Without other fields the indicator is pointless. If IND and LYR were the whole block and the
    // lyrics are now empty, LYR is erased above, IND goes here, and no block is written.
    bool onlyIndicator = true;
    for (const auto& f : fields) onlyIndicator = onlyIndicator && f.Id == "IND";
    if (onlyIndicator) fields.clear();
    return fields;
}

std::vector<uint8_t> BuildLyrics3(const std::vector<TLyrics3Field>& fields)
{
    if (fields.empty()) return {};
    std::string block = kBegin;
    for (const auto& f : fields) {
        // Lyrics longer than the five size digits allow are cut to fit.
        const std::string data = f.Data.substr(0, kMaxFieldSize);
        block += f.Id.substr(0, 3) + Digits(data.size(), 5) + data;
    }
    // The size counts from "LYRICSBEGIN" up to its own digits. A lone IND field holding "10" makes
    // 11 + 3 + 5 + 2 = 21, written as "000021". The limit is tested before anything reaches the
    // file.
    if (block.size() > kMaxBlockSize) throw ETagError("the Lyrics3 block is larger than its format allows");
    block += Digits(block.size(), 6) + "LYRICS200";
    return std::vector<uint8_t>(block.begin(), block.end());
}

}  // namespace

// Returns the Lyrics3 block, if one remains, and the tag as one run of bytes, and writes nothing
// itself. The record fresh is used only when the file has no readable ID3v1 tag.
std::vector<uint8_t> UpdatedTrailer(TRuvoStream& stream, const TTrailerLayout& layout, const TSetInfo& set,
                                    const TID3v1Info& fresh)
{
    std::vector<uint8_t> tag(kTagSize);
    if (!layout.HasID3v1 || !ReadAt(stream, layout.FileSize - kTagSize, tag.data(), kTagSize)) {
        tag = BuildID3v1(fresh);
    } else {
        // The file's own tag: only the flagged fields get new bytes.
        auto put = [&](size_t at, size_t width, const WideString& value) {
            // Clears the full width first, or the tail of a longer old value would remain behind a
            // shorter new one.
            std::fill(tag.begin() + long(at), tag.begin() + long(at + width), 0);
            PutText(&tag[at], width, WideToTagText(TrimControlRight(value)));
        };
        if (set.SetTitle) put(3, 30, set.Title);
        if (set.SetArtist) put(33, 30, set.Artist);
        if (set.SetAlbum) put(63, 30, set.Album);
        if (set.SetYear) put(93, 4, set.Year.substr(0, 4));
        if (set.SetTrack) {
            // The track byte holds 1..255; a larger number is not cut to its low byte.
            const uint8_t track = set.Track > 0 && set.Track <= 255 ? uint8_t(set.Track) : 0;
            // Without a valid track, bytes 125 and 126 are cleared only if 125 is zero or a space;
            // otherwise they are the end of a 30-byte comment. Track 300 thus removes an old track
            // number but leaves such a comment whole.
            if (track || (tag[125] == 0 || tag[125] == ' ')) tag[125] = 0, tag[126] = track;
        }
        // Must follow the track step, because the width depends on the track bytes just set: 28
        // keeps them, 30 overwrites them.
        if (set.SetComment) put(97, tag[125] == 0 && tag[126] != 0 ? 28 : 30, set.Comment);
        if (set.SetGenre) tag[127] = GenreIndex(set.Genre);
    }
    std::vector<TLyrics3Field> fields = ReadLyrics3Fields(stream, layout);
    const std::tuple<const char*, bool, const WideString*> updates[] = {{"INF", set.SetComment, &set.Comment},
                                                                        {"EAL", set.SetAlbum, &set.Album},
                                                                        {"EAR", set.SetArtist, &set.Artist},
                                                                        {"ETT", set.SetTitle, &set.Title}};
    for (auto it = fields.begin(); it != fields.end();) {
        bool drop = false;
        for (const auto& [id, flagged, value] : updates) {
            if (it->Id != id || !flagged || FieldValue(*it) == TrimControl(*value)) continue;
            it->Data = WideToTagText(TrimControl(*value));
            // A field whose new value is empty is taken out rather than kept with size 0.
            drop = it->Data.empty();
        }
        it = drop ? fields.erase(it) : it + 1;
    }
    // Also true for an empty list, so a block with no field but IND disappears.
    if (std::all_of(fields.begin(), fields.end(), [](const TLyrics3Field& f) { return f.Id == "IND"; }))
        fields.clear();
    std::vector<uint8_t> trailer = BuildLyrics3(fields);
    trailer.insert(trailer.end(), tag.begin(), tag.end());
    return trailer;
}

TTrailerLayout LocateTrailer(TRuvoStream& stream)
{
    TTrailerLayout l;
    l.FileSize = stream.Size();
    char tag[3];
    l.HasID3v1 = l.FileSize >= kTagSize && ReadAt(stream, l.FileSize - kTagSize, tag, 3) &&
                 !std::memcmp(tag, "TAG", 3);
    // The tag is always last, so a Lyrics3 block ends where the tag begins, or at the end of the
    // file.
    const int64_t end = l.FileSize - (l.HasID3v1 ? kTagSize : 0);
    l.TrailerStart = end;
    char trailer[kTrailerSize];
    if (end < kTrailerSize || !ReadAt(stream, end - kTrailerSize, trailer, kTrailerSize)) return l;
    if (std::memcmp(trailer + 6, "LYRICS200", 9) != 0) return l;
    const long size = ParseDigits(trailer, 6);
    // In a 5000-byte file with a tag, end is 4872, and a size of 21 gives 4872 - 15 - 21 = 4836. A
    // -1 from ParseDigits is refused below before start is used.
    const int64_t start = end - kTrailerSize - size;
    char begin[kBeginSize];
    if (size <= 0 || start < 0 || !ReadAt(stream, start, begin, kBeginSize) ||
        std::memcmp(begin, kBegin, kBeginSize))
        return l;
    // Set only once both marks agree with the size; otherwise the bytes before the tag count as
    // audio.
    l.LyricsStart = start;
    l.TrailerStart = start;
    return l;
}

std::vector<TLyrics3Field> ReadLyrics3Fields(TRuvoStream& stream, const TTrailerLayout& layout)
{
    std::vector<TLyrics3Field> fields;
    if (layout.LyricsStart < 0) return fields;
    const int64_t blockEnd = layout.FileSize - (layout.HasID3v1 ? kTagSize : 0) - kTrailerSize;
    int64_t pos = layout.LyricsStart + kBeginSize;
    char head[8];
    while (pos + 8 <= blockEnd && ReadAt(stream, pos, head, 8)) {
        const long size = ParseDigits(head + 3, 5);
        // A size that is not numeric or runs past the block ends the loop; the fields read so far
        // are still returned.
        if (size < 0 || pos + 8 + size > blockEnd) break;
        TLyrics3Field f{std::string(head, 3), std::string(static_cast<size_t>(size), '\0')};
        if (size > 0 && stream.Read(f.Data.data(), size) != size) break;
        fields.push_back(std::move(f));
        pos += 8 + size;
    }
    return fields;
}

bool ReadID3v1(TRuvoStream& stream, TID3v1Info& info)
{
    const TTrailerLayout layout = LocateTrailer(stream);
    uint8_t tag[kTagSize];
    if (layout.HasID3v1 && ReadAt(stream, layout.FileSize - kTagSize, tag, kTagSize)) {
        info.Title = FieldText(tag + 3, 30);
        info.Artist = FieldText(tag + 33, 30);
        info.Album = FieldText(tag + 63, 30);
        info.Year = FieldText(tag + 93, 4).substr(0, 4);
        // A track needs a zero before a nonzero byte, or a space before a non-space. Bytes 0 and 7
        // mean track 7; two spaces are just padding of a 30-byte comment.
        const bool v11 = (tag[125] == 0 && tag[126] != 0) || (tag[125] == ' ' && tag[126] != ' ');
        info.Comment = FieldText(tag + 97, v11 ? 28 : 30);
        info.Track = v11 ? tag[126] : 0;
        info.Genre = tag[127];
        if (info.Genre < kGenreCount) info.GenreName = GenreNames[info.Genre];
        info.Size = kTagSize;
    } else {
        info.Size = 0;
    }
    if (layout.LyricsStart >= 0) {
        // Size still holds just the tag's part, 128 or 0, so this adds the block with its 15
        // closing bytes: 5000 - 128 - 4836 = 36, in total 164. ReadMpegFileInfo subtracts the sum
        // to get the audio size.
        info.Size += static_cast<int32_t>(layout.FileSize - info.Size - layout.LyricsStart);
        for (const TLyrics3Field& f : ReadLyrics3Fields(stream, layout)) {
            if (f.Id == "IND") continue;
            // A Lyrics3 value replaces the one from the tag, as it is not bound to 30 bytes.
            WideString* slot = f.Id == "LYR"   ? &info.Lyrics
                               : f.Id == "INF" ? &info.Comment
                               : f.Id == "EAL" ? &info.Album
                               : f.Id == "EAR" ? &info.Artist
                               : f.Id == "ETT" ? &info.Title
                                               : nullptr;
            if (!slot) break;
            *slot = FieldValue(f);
        }
    }
    return layout.HasID3v1 || layout.LyricsStart >= 0;
}

// When the file does not open, the result is false and info is left as it was.
bool ReadID3v1(const std::string& fileName, TID3v1Info& info)
{
    TRuvoFileStreamW stream(fileName, TRuvoFileStreamW::fmOpenRead | TRuvoFileStreamW::fmShareDenyNone);
    HoldSharedLock(stream);
    return stream.Valid() && ReadID3v1(stream, info);
}

// The tag is built anew from info, so a field left empty there is blanked in the file. With
// removeOnly the Lyrics3 block goes as well as the tag. Failures are thrown as ETagError.
void WriteID3v1(const std::string& fileName, const TID3v1Info& info, bool removeOnly)
{
    TTagFileWriter file(fileName);
    if (!file.Open()) throw ETagError(file.Error());
    const TTrailerLayout layout = LocateTrailer(file.Stream());
    std::vector<uint8_t> trailer;
    if (!removeOnly) {
        trailer = BuildLyrics3(UpdatedFields(ReadLyrics3Fields(file.Stream(), layout), info));
        const std::vector<uint8_t> tag = BuildID3v1(info);
        trailer.insert(trailer.end(), tag.begin(), tag.end());
    }
    const int64_t oldTrailer = layout.FileSize - layout.TrailerStart;
    // Nothing to write and nothing to remove: the file is left alone.
    if (static_cast<int64_t>(trailer.size()) == 0 && oldTrailer == 0) return;
    // A trailer that grows (or keeps its size) is written in one step over
    // the old one; one that shrinks needs the file cut too, so the file is
    // rebuilt rather than left half-cut when the write is interrupted.
    const bool ok = static_cast<int64_t>(trailer.size()) >= oldTrailer
                        ? file.WriteInPlace(layout.TrailerStart, trailer)
                        : file.Rebuild({}, 0, layout.TrailerStart, trailer);
    if (!ok) throw ETagError(file.Error());
}

}  // namespace ruvo::tags
