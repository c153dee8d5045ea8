#include "ruvo/tags/OggVorbis.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ByteReader.h"
#include "TagText.h"
#include "WriteGuard.h"
#include "ogg/OggPage.h"
#include "ruvo/common/Unicode.h"

namespace ruvo {

using ogg::PageHeader;
using ogg::ReadAt;
using ogg::ReadPageHeader;

int64_t LeadingID3v2Size(TRuvoStream& stream)
{
    uint8_t h[10];
    if (!ReadAt(stream, 0, h, 10) || std::memcmp(h, "ID3", 3) != 0) return 0;
    int64_t size = int64_t(tags::GetSyncsafe32(h + 6)) + ((h[5] & 0x10) ? 20 : 10);
    return size > stream.Size() ? 0 : size;
}

void TOggVorbis::Clear()
{
    *this = TOggVorbis();
}

bool TOggVorbis::ReadTag(const std::string& utf8FileName)
{
    Clear();
    TRuvoFileStreamW file(utf8FileName, TRuvoFileStreamW::fmOpenRead | TRuvoFileStreamW::fmShareDenyNone);
    HoldSharedLock(file);
    if (!file.Valid()) {
        error_ = utf8FileName + ": cannot open the file";
        return false;
    }
    return ReadFrom(file);
}

bool TOggVorbis::ReadFrom(TRuvoStream& stream)
{
    Clear();
    fileSize_ = stream.Size();
    id3v2Size_ = LeadingID3v2Size(stream);
    if (ReadHeaders(stream)) FillFields();
    return true;
}

bool TOggVorbis::ReadHeaders(TRuvoStream& stream)
{
    PageHeader first;
    if (!ReadPageHeader(stream, id3v2Size_, first) || first.lacing.empty() || first.lacing[0] < 30)
        return false;
    uint8_t id[30];
    if (!ReadAt(stream, id3v2Size_ + first.HeaderSize(), id, 30)) return false;
    if (id[0] != 1 || std::memcmp(id + 1, "vorbis", 6) != 0) return false;
    channels_ = id[11];
    sampleRate_ = int(tags::GetU32LE(id + 12) & 0x7FFFFFFF);
    nominalBitRate_ = int(int32_t(tags::GetU32LE(id + 20)) / 1000);
    if (nominalBitRate_ < 0) nominalBitRate_ = 0;
    serial_ = first.serial;
    secondPage_ = first.offset + first.TotalSize();

    // The comment and setup packets may span several pages; collect them
    // page by page, bounded by what the file holds.
    std::vector<std::vector<uint8_t>> packets(1);
    int64_t pos = secondPage_;
    bool endsOnPage = false;
    uint32_t pages = 0;
    // Header packets beyond 64 MiB (pictures included) are not a real file's;
    // the comments gathered so far are still read.
    constexpr size_t kMaxHeaderBytes = size_t(64) << 20;
    while (packets.size() <= 2 && packets.back().size() <= kMaxHeaderBytes) {
        PageHeader page;
        if (!ReadPageHeader(stream, pos, page, true) || page.serial != serial_) break;
        if (pos + page.TotalSize() > fileSize_) {
            // A cut file: the comments on the part that is there are still read.
            int64_t have = std::max<int64_t>(0, fileSize_ - pos - page.HeaderSize());
            std::vector<uint8_t> part(size_t(std::min(have, page.bodySize)));
            if (!part.empty() && ReadAt(stream, pos + page.HeaderSize(), part.data(), int64_t(part.size())))
                packets.back().insert(packets.back().end(), part.begin(), part.end());
            break;
        }
        std::vector<uint8_t> body(size_t(page.bodySize));
        if (!body.empty() && !ReadAt(stream, pos + page.HeaderSize(), body.data(), page.bodySize)) break;
        ++pages;
        pos += page.TotalSize();
        size_t at = 0;
        for (size_t i = 0; i < page.lacing.size(); ++i) {
            if (packets.size() > 2) {
                endsOnPage = false;  // an audio packet shares the setup header's page
                break;
            }
            packets.back().insert(packets.back().end(), body.begin() + long(at),
                                  body.begin() + long(at + page.lacing[i]));
            at += page.lacing[i];
            if (page.lacing[i] < 255) {
                packets.emplace_back();
                endsOnPage = packets.size() > 2;
            }
        }
    }
    const std::vector<uint8_t>& comment = packets[0];
    bool commentHeader =
        comment.size() >= 7 && comment[0] == 3 && std::memcmp(comment.data() + 1, "vorbis", 6) == 0;
    audioStart_ = pos;
    if (commentHeader) {
        size_t taken = comments_.Parse(comment.data() + 7, comment.size() - 7);
        commentTail_.assign(comment.begin() + long(7 + taken), comment.end());
        // Rewritable only in the layout the format asks for: the identification
        // header alone on the first page, the setup header ending a page.
        bool idAlone = first.lacing.size() == 1 && first.lacing[0] == 30;
        if (idAlone && packets.size() > 2 && endsOnPage && packets[1].size() >= 7 && packets[1][0] == 5) {
            setupPacket_ = std::move(packets[1]);
            headersEnd_ = pos;
            headerPages_ = pages;
        }
    }

    // Total samples: the granule position of the last page of this stream.
    // A page is at most 65,307 bytes, so the last one starts within that
    // much of the end; a small window usually finds it first.
    for (int64_t window : {int64_t(8192), int64_t(65307 + 27)}) {
        int64_t windowStart = std::max(secondPage_, fileSize_ - window);
        std::vector<uint8_t> tail(size_t(std::max<int64_t>(0, fileSize_ - windowStart)));
        if (tail.size() < 27 || !ReadAt(stream, windowStart, tail.data(), int64_t(tail.size()))) break;
        for (size_t i = tail.size() - 27 + 1; i-- > 0;) {
            const uint8_t* h = tail.data() + i;
            if (std::memcmp(h, "OggS", 4) != 0 || h[4] != 0 || tags::GetU32LE(h + 14) != serial_) continue;
            if (i + 27 + h[26] > tail.size()) continue;
            int64_t total = 27 + h[26];
            for (int k = 0; k < h[26]; ++k) total += h[27 + k];
            uint64_t granule = tags::GetU64LE(h + 6);
            if (windowStart + int64_t(i) + total > fileSize_ || granule == ~uint64_t(0)) continue;
            samples_ = int64_t(granule & 0x7FFFFFFFFFFFFFFFull);
            break;
        }
        if (samples_ > 0 || windowStart == secondPage_) break;
    }
    return true;
}

void TOggVorbis::FillFields()
{
    // The last item of a name wins, as in the comment header's own order.
    auto value = [this](const char* name) {
        int i = comments_.Find(name, true);
        return i < 0 ? WideString() : TVorbisComments::ItemValue(comments_.Items[size_t(i)]);
    };
    Title = value("TITLE");
    Artist = value("ARTIST");
    if (comments_.Find("ARTIST") < 0) Artist = value("PERFORMER");
    Album = value("ALBUM");
    Date = value("DATE");
    Genre = value("GENRE");
    Comment = value("COMMENT");
    if (comments_.Find("COMMENT") < 0) Comment = value("DESCRIPTION");
    TrackText = value("TRACKNUMBER");
    Track = 0;
    for (char16_t c : TrackText) {
        if (c < u'0' || c > u'9' || Track > 100000000) break;
        Track = Track * 10 + (c - u'0');
    }
    readTitle_ = Title, readArtist_ = Artist, readAlbum_ = Album, readDate_ = Date;
    readGenre_ = Genre, readComment_ = Comment, readTrack_ = Track, readTrackText_ = TrackText;
}

TVorbisComments TOggVorbis::UpdatedComments() const
{
    if (replacement_) return *replacement_;
    TVorbisComments c = comments_;
    // A new value replaces every comment of the name, so no reader still
    // shows an old one of several.
    auto update = [&c](const char* name, const WideString& now, const WideString& before) {
        if (now != before) c.SetAll(name, now);
    };
    update("TITLE", Title, readTitle_);
    update("ARTIST", Artist, readArtist_);
    update("ALBUM", Album, readAlbum_);
    if (tags::TrimControl(TrackText) != readTrackText_) {
        c.SetAll("TRACKNUMBER", TrackText);
    } else if (Track != readTrack_) {
        c.SetAll("TRACKNUMBER", Track > 0 ? AsciiToWide(std::to_string(Track)) : WideString());
    }
    update("DATE", Date, readDate_);
    update("GENRE", Genre, readGenre_);
    update("COMMENT", Comment, readComment_);
    return c;
}

double TOggVorbis::Duration() const
{
    if (samples_ > 0 && sampleRate_ > 0) return double(samples_) / sampleRate_;
    if (nominalBitRate_ > 0 && channels_ > 0)
        return double(fileSize_ - id3v2Size_) / nominalBitRate_ / channels_ / 125.0 * 2.0;
    return 0;
}

int TOggVorbis::BitRate() const
{
    // The audio pages only: a cover picture in the comments is no part of the stream's rate.
    const int64_t start = audioStart_ > 0 ? audioStart_ : id3v2Size_;
    double d = Duration();
    return d > 0 ? int(std::lround(double(std::max<int64_t>(0, fileSize_ - start)) / d / 125.0)) : 0;
}

bool TOggVorbis::Valid() const
{
    return channels_ >= 1 && channels_ <= 8 && sampleRate_ > 0 && Duration() > 0.1 && BitRate() != 0;
}

bool TOggVorbis::WriteTo(TRuvoStream& src, TRuvoStream& dst)
{
    if (!HeadersComplete()) {
        error_ = "not an Ogg Vorbis file whose headers can be rewritten";
        return false;
    }
    std::vector<uint8_t> packet = {3, 'v', 'o', 'r', 'b', 'i', 's'};
    std::vector<uint8_t> body = UpdatedComments().Render();
    packet.insert(packet.end(), body.begin(), body.end());
    packet.insert(packet.end(), commentTail_.begin(), commentTail_.end());
    auto pages = ogg::Paginate({&packet, &setupPacket_}, serial_, 1);

    src.SetPosition(0);
    if (dst.CopyFrom(src, secondPage_) != secondPage_) return false;
    for (const auto& page : pages) dst.WriteBuffer(page.data(), int64_t(page.size()));

    // Audio pages keep their bytes; only their sequence numbers (and so their
    // checksums) change when the header took a different number of pages.
    uint32_t delta = uint32_t(pages.size()) - headerPages_;
    int64_t pos = headersEnd_;
    int64_t size = src.Size();
    while (delta != 0 && pos < size) {
        PageHeader page;
        if (!ReadPageHeader(src, pos, page)) break;
        std::vector<uint8_t> bytes(size_t(page.TotalSize()));
        if (!ReadAt(src, pos, bytes.data(), page.TotalSize())) return false;
        if (page.serial == serial_) ogg::Renumber(bytes, page.sequence + delta);
        dst.WriteBuffer(bytes.data(), int64_t(bytes.size()));
        pos += page.TotalSize();
    }
    src.SetPosition(pos);
    return dst.CopyFrom(src, size - pos) == size - pos;
}

bool TOggVorbis::WriteTag(const std::string& utf8FileName)
{
    error_.clear();
    TTagWriteGuard guard(utf8FileName);
    if (!guard.Ok()) {
        error_ = guard.Error();
        return false;
    }
    // The fields to write stay; the file's structure is read again.
    TOggVorbis wanted = *this;
    TOggVorbis current;
    current.ReadFrom(guard.File());
    if (!current.HeadersComplete()) {
        error_ = utf8FileName + ": not an Ogg Vorbis file that can be written";
        return false;
    }
    current.Title = wanted.Title, current.Artist = wanted.Artist, current.Album = wanted.Album;
    current.Date = wanted.Date, current.Genre = wanted.Genre, current.Comment = wanted.Comment;
    current.Track = wanted.Track, current.TrackText = wanted.TrackText;
    // Changes are judged against what this object read, so a field the
    // caller did not touch keeps the file's text.
    current.readTitle_ = readTitle_, current.readArtist_ = readArtist_, current.readAlbum_ = readAlbum_;
    current.readDate_ = readDate_, current.readGenre_ = readGenre_, current.readComment_ = readComment_;
    current.readTrack_ = readTrack_, current.readTrackText_ = readTrackText_;
    current.replacement_ = replacement_;
    // Nothing to change: the file (and its hard links) stays as it is.
    if (current.UpdatedComments().Items == current.comments_.Items) return true;
    bool ok = ReplaceGuardedFile(
        guard, [&](TRuvoStream& out) { return current.WriteTo(guard.File(), out); }, &error_);
    if (ok) {
        comments_ = current.UpdatedComments();
        readTitle_ = Title, readArtist_ = Artist, readAlbum_ = Album, readDate_ = Date;
        readGenre_ = Genre, readComment_ = Comment, readTrack_ = Track,
        readTrackText_ = tags::TrimControl(TrackText);
    } else if (!current.error_.empty() && error_.empty()) {
        error_ = current.error_;
    }
    return ok;
}

bool TOggVorbis::WriteComments(const std::string& utf8FileName, const TVorbisComments& comments)
{
    TOggVorbis writer;
    writer.replacement_ = comments;
    if (!writer.WriteTag(utf8FileName)) {
        error_ = writer.error_;
        return false;
    }
    return ReadTag(utf8FileName);
}

bool TOggVorbis::RemoveTag(const std::string& utf8FileName)
{
    // The fields are judged against the file's own, so every one of them goes.
    if (!ReadTag(utf8FileName)) return false;
    Title.clear(), Artist.clear(), Album.clear(), Date.clear(), Genre.clear(), Comment.clear(),
        TrackText.clear();
    Track = 0;
    return WriteTag(utf8FileName);
}

}  // namespace ruvo
