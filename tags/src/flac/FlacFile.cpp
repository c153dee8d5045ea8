/*
 * Reads the metadata blocks of a FLAC file into named fields and writes changed fields back.
 * ReadFrom walks the block list, notes where the audio starts and keeps two copies of the fields:
 * the current values and the values as read. A write compares the two, so just the edited fields
 * replace items in the comment block. WriteTag reads the file again under a write guard, builds
 * the new metadata in memory and puts it into the old room if it fits; else the file is rewritten
 * with fresh padding.
 */
#include "ruvo/tags/FlacFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ByteReader.h"
#include "TagText.h"
#include "WriteGuard.h"
#include "ogg/OggPage.h"
#include "ruvo/tags/OggVorbis.h"

namespace ruvo {

using ogg::ReadAt;

namespace {

constexpr uint8_t kStreamInfo = 0, kPadding = 1, kVorbisComment = 4, kPicture = 6, kInvalid = 127;
// The largest size that the 24-bit length in a block header can hold.
constexpr uint32_t kMaxBlockSize = 0xFFFFFF;
// Padding left by a full rewrite, so that later small edits fit without moving the audio.
constexpr uint32_t kNewPadding = 4096;

// Appends the 4-byte header: the last-block flag in the top bit, the type in the other seven, then
// the size in big-endian order without the header itself. A size above kMaxBlockSize would lose
// its top bits, so callers check it first.
void AppendBlockHeader(std::vector<uint8_t>& out, uint8_t type, bool last, uint32_t size)
{
    out.push_back(uint8_t(type | (last ? 0x80 : 0)));
    out.push_back(uint8_t(size >> 16));
    out.push_back(uint8_t(size >> 8));
    out.push_back(uint8_t(size));
}

// Marks the last block header of a metadata run (or clears every mark).
void SetLastFlags(std::vector<uint8_t>& meta, bool markLast)
{
    // Hops from header to header by the stored sizes: after a 34-byte block at 0 the next header
    // is at 38. The buffer must therefore hold whole blocks from its first byte on.
    size_t pos = 0, lastHeader = 0;
    while (pos + 4 <= meta.size()) {
        meta[pos] &= 0x7F;
        lastHeader = pos;
        pos += 4 + tags::GetU24BE(&meta[pos + 1]);
    }
    if (markLast && !meta.empty()) meta[lastHeader] |= 0x80;
}

}  // namespace

// The position of a name is its index in fields_ and readFields_. The first kBasicFieldCount names
// are the ones a basic write looks at, so the order must not change lightly.
const std::vector<std::string>& TFLACfile::FieldNames()
{
    static const std::vector<std::string> names = {
        "TRACKNUMBER", "ARTIST",       "ALBUM",       "TITLE",    "DATE",    "GENRE", "COMMENT",
        "COMPOSER",    "LANGUAGE",     "COPYRIGHT",   "URL",      "ENCODER", "TONES", "STYLES",
        "MOOD",        "SITUATION",    "RATING",      "QUALITY",  "TEMPO",   "TYPE",  "PERFORMER",
        "LICENSE",     "ORGANIZATION", "DESCRIPTION", "LOCATION", "CONTACT", "ISRC",  "LYRICS"};
    return names;
}

// The match is exact, including case; -1 means the name has no field of its own.
static int FieldIndex(std::string_view name)
{
    const auto& names = TFLACfile::FieldNames();
    auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : int(it - names.begin());
}

WideString TFLACfile::Field(std::string_view name) const
{
    int i = FieldIndex(name);
    // Before the first read or SetField the vector is empty, so it must not be indexed.
    return i < 0 || fields_.empty() ? WideString() : fields_[size_t(i)];
}

void TFLACfile::SetField(std::string_view name, const WideString& value)
{
    int i = FieldIndex(name);
    if (i < 0) return;
    // Both vectors grow together because they are compared index by index. The empty read values
    // make any text set here count as a change.
    if (fields_.empty()) fields_.resize(FieldNames().size()), readFields_.resize(FieldNames().size());
    fields_[size_t(i)] = value;
}

// Lists the items that the named fields do not show: unknown names and repeats. With two ARTIST
// items the first is in the field and the second is returned here. Items without '=' are left out.
std::vector<std::pair<std::string, WideString>> TFLACfile::Extra() const
{
    std::vector<std::pair<std::string, WideString>> extra;
    std::vector<bool> seen(FieldNames().size());
    for (const std::string& item : comments_.Items) {
        if (item.find('=') == std::string::npos) continue;
        std::string name = TVorbisComments::ItemName(item);
        int i = FieldIndex(name);
        if (i >= 0 && !seen[size_t(i)]) {
            seen[size_t(i)] = true;
            continue;
        }
        extra.emplace_back(name, TVorbisComments::ItemValue(item));
    }
    return extra;
}

bool TFLACfile::ReadTag(const std::string& utf8FileName)
{
    TRuvoFileStreamW file(utf8FileName, TRuvoFileStreamW::fmOpenRead | TRuvoFileStreamW::fmShareDenyNone);
    HoldSharedLock(file);
    if (!file.Valid()) {
        *this = TFLACfile();
        error_ = utf8FileName + ": cannot open the file";
        return false;
    }
    return ReadFrom(file);
}

// True means only that the stream was looked at, not that it is FLAC; callers ask Valid() for
// that. All earlier state, pending new comments and pictures included, is dropped first.
bool TFLACfile::ReadFrom(TRuvoStream& stream)
{
    *this = TFLACfile();
    fields_.resize(FieldNames().size());
    fileSize_ = stream.Size();
    id3v2Size_ = LeadingID3v2Size(stream);
    uint8_t marker[4];
    // The marker is looked for behind a leading ID3v2 tag, and later offsets count from the start
    // of the stream, tag included.
    if (!ReadAt(stream, id3v2Size_, marker, 4) || std::memcmp(marker, "fLaC", 4) != 0) {
        readFields_ = fields_;
        return true;
    }
    marker_ = true;
    int64_t pos = id3v2Size_ + 4;
    // Only the last-block flag or the end of the file ends the list: a block
    // of size 0 is legal padding.
    for (;;) {
        uint8_t h[4];
        if (!ReadAt(stream, pos, h, 4)) break;
        TFlacBlockInfo block{uint8_t(h[0] & 0x7F), (h[0] & 0x80) != 0, pos, tags::GetU24BE(h + 1)};
        // The first block must be a STREAMINFO of at least 34 bytes. The flag set here makes
        // Valid() false, so such a file is never rewritten.
        if (block.type == kInvalid || (blocks_.empty() && (block.type != kStreamInfo || block.size < 34))) {
            invalidBlock_ = true;
            break;
        }
        // A block running past the end stops the walk with complete_ still false, which also
        // blocks writing.
        if (pos + 4 + int64_t(block.size) > fileSize_) break;
        if (block.type == kStreamInfo && blocks_.empty()) {
            uint8_t s[18];
            if (!ReadAt(stream, pos + 4, s, 18)) break;
            // The rate takes 20 bits, the channel count less one takes 3 and the sample width less
            // one takes 5. Bytes 0A C4 42 F0 give 0x0AC44 = 44100 Hz, 1 + 1 = 2 channels and 15 +
            // 1 = 16 bits.
            sampleRate_ = int(s[10] << 12 | s[11] << 4 | s[12] >> 4);
            channels_ = ((s[12] >> 1) & 7) + 1;
            bitsPerSample_ = ((s[12] & 1) << 4 | s[13] >> 4) + 1;
            // The total has 36 bits, so the low four bits of s[13] are widened to 64 bits before
            // the shift.
            samples_ = int64_t(s[13] & 0x0F) << 32 | tags::GetU32BE(s + 14);
        } else if (block.type == kVorbisComment && commentBlock_ < 0) {
            std::vector<uint8_t> body(block.size);
            if (!body.empty() && !ReadAt(stream, pos + 4, body.data(), block.size)) break;
            comments_.Parse(body.data(), body.size());
            // The index this block will have once it is pushed below. A second comment block is
            // not parsed, and BuildMetadata copies it as it is.
            commentBlock_ = int(blocks_.size());
        }
        blocks_.push_back(block);
        pos += 4 + int64_t(block.size);
        if (block.last) {
            complete_ = true;
            // The first byte after the last block; everything from here to the end of the file is
            // copied untouched by a rewrite.
            audioStart_ = pos;
            break;
        }
    }
    // The first item of a named field fills it; the rest are extra items.
    std::vector<bool> seen(fields_.size());
    for (const std::string& item : comments_.Items) {
        if (item.find('=') == std::string::npos) continue;
        int i = FieldIndex(TVorbisComments::ItemName(item));
        if (i < 0 || seen[size_t(i)]) continue;
        seen[size_t(i)] = true;
        fields_[size_t(i)] = TVorbisComments::ItemValue(item);
    }
    readFields_ = fields_;
    return true;
}

bool TFLACfile::Valid() const
{
    // A total of 0 samples means "unknown" (a stream written to a pipe); the
    // block structure is all a tag write needs.
    return marker_ && complete_ && !invalidBlock_ && channels_ > 0 && sampleRate_ > 0 && bitsPerSample_ > 0;
}

double TFLACfile::Duration() const
{
    return Valid() && samples_ > 0 ? double(samples_) / sampleRate_ : 0;
}

int TFLACfile::BitRate() const
{
    // In kbit/s, from all bytes after the metadata: 30,000,000 bytes over 240 s give 30000 * 8 /
    // 240 = 1000. An unknown duration gives 0 and avoids the division.
    double d = Duration();
    return d > 0 ? int(std::lround(double(fileSize_ - audioStart_) / 1000.0 * 8 / d)) : 0;
}

bool TFLACfile::CommentsChanged(bool basic) const
{
    // A given comment set or picture list counts as a change even if it equals what the file
    // holds.
    if (newComments_ || newPictures_) return true;
    size_t n = basic ? kBasicFieldCount : FieldNames().size();
    for (size_t i = 0; i < n; ++i)
        if (tags::TrimControl(fields_[i]) != tags::TrimControl(readFields_[i])) return true;
    return false;
}

TVorbisComments TFLACfile::UpdatedComments(bool basic) const
{
    TVorbisComments c = newComments_ ? *newComments_ : comments_;
    size_t n = basic ? kBasicFieldCount : FieldNames().size();
    // A full replacement set wins over the fields, so the loop is skipped for it. Otherwise only
    // fields that differ from their read value are set, and the other items stay as parsed.
    for (size_t i = 0; i < n && !newComments_; ++i) {
        if (tags::TrimControl(fields_[i]) == tags::TrimControl(readFields_[i])) continue;
        const std::string& name = FieldNames()[i];
        c.Set(name, fields_[i], c.Find(name));
    }
    if (commentBlock_ < 0 && c.Vendor.empty()) c.Vendor = "reference libFLAC 1.1.0 20030126";
    return c;
}

// Builds the blocks without padding and without a last-block flag; the caller must add what fills
// the room and mark the last header. The source must still be the stream that blocks_ was read
// from, as the other blocks are copied by offset.
bool TFLACfile::BuildMetadata(TRuvoStream& src, bool basic, std::vector<uint8_t>& out)
{
    std::vector<uint8_t> body = UpdatedComments(basic).Render();
    if (body.size() > kMaxBlockSize) {
        error_ = "the comments do not fit in a FLAC metadata block";
        return false;
    }
    out.clear();
    bool picturesPlaced = !newPictures_;
    auto placePictures = [&] {
        for (const std::vector<uint8_t>& p : *newPictures_) {
            AppendBlockHeader(out, kPicture, false, uint32_t(p.size()));
            out.insert(out.end(), p.begin(), p.end());
        }
        picturesPlaced = true;
    };
    // Sizes are checked before anything is placed, since AppendBlockHeader would cut a larger one.
    // An empty list is valid and removes all pictures.
    if (newPictures_) {
        for (const std::vector<uint8_t>& p : *newPictures_) {
            if (p.size() > kMaxBlockSize) {
                error_ = "a picture does not fit in a FLAC metadata block";
                return false;
            }
        }
    }
    for (size_t i = 0; i < blocks_.size(); ++i) {
        const TFlacBlockInfo& b = blocks_[i];
        // Old padding is dropped, so its room can be used by larger comments.
        if (b.type == kPadding) continue;
        if (b.type == kPicture && newPictures_) {
            // The new list takes the place of the first picture.
            if (!picturesPlaced) placePictures();
            continue;
        }
        if (int(i) == commentBlock_) {
            AppendBlockHeader(out, kVorbisComment, false, uint32_t(body.size()));
            out.insert(out.end(), body.begin(), body.end());
            continue;
        }
        size_t at = out.size();
        // Room for the block with its own 4-byte header, which is copied along with the body.
        out.resize(at + 4 + b.size);
        if (!ReadAt(src, b.offset, out.data() + at, 4 + int64_t(b.size))) {
            error_ = "cannot read a metadata block";
            return false;
        }
        // A new comment block goes right after STREAMINFO.
        if (i == 0 && commentBlock_ < 0) {
            AppendBlockHeader(out, kVorbisComment, false, uint32_t(body.size()));
            out.insert(out.end(), body.begin(), body.end());
        }
    }
    // With no picture block to replace, the new ones go behind the other blocks.
    if (!picturesPlaced) placePictures();
    // A copied header may still carry the flag from the source, and it would end the list too
    // early once padding follows.
    SetLastFlags(out, false);
    return true;
}

// Writes the whole file: the ID3v2 tag and marker, the new metadata, then the audio. A short copy
// returns false.
bool TFLACfile::WriteTo(TRuvoStream& src, TRuvoStream& dst, bool basic)
{
    std::vector<uint8_t> meta;
    if (!Valid() || !BuildMetadata(src, basic, meta)) return false;
    AppendBlockHeader(meta, kPadding, true, kNewPadding);
    // The added bytes are zero, which is what padding must hold.
    meta.resize(meta.size() + kNewPadding);
    src.SetPosition(0);
    int64_t head = id3v2Size_ + 4;
    if (dst.CopyFrom(src, head) != head) return false;
    dst.WriteBuffer(meta.data(), int64_t(meta.size()));
    src.SetPosition(audioStart_);
    return dst.CopyFrom(src, fileSize_ - audioStart_) == fileSize_ - audioStart_;
}

bool TFLACfile::WriteTag(const std::string& utf8FileName, bool basic)
{
    error_.clear();
    TTagWriteGuard guard(utf8FileName);
    if (!guard.Ok()) {
        error_ = guard.Error();
        return false;
    }
    // The file's blocks are read again; the fields to write and the values
    // they are compared with come from this object.
    TFLACfile current;
    // The offsets come from the file as it is now under the guard, not from an earlier ReadTag.
    current.ReadFrom(guard.File());
    if (!current.Valid()) {
        error_ = utf8FileName + ": not a FLAC file whose metadata can be rewritten";
        return false;
    }
    // An object that never read a file starts from empty fields.
    if (fields_.empty()) fields_.resize(FieldNames().size()), readFields_.resize(FieldNames().size());
    current.fields_ = fields_;
    // Because the comparison uses this object's read values, a field not edited here keeps what
    // the file holds now.
    current.readFields_ = readFields_;
    current.newComments_ = newComments_;
    current.newPictures_ = newPictures_;
    if (!current.CommentsChanged(basic)) return true;

    std::vector<uint8_t> meta;
    if (!current.BuildMetadata(guard.File(), basic, meta)) {
        error_ = utf8FileName + ": " + current.error_;
        return false;
    }
    int64_t start = current.id3v2Size_ + 4;
    int64_t room = current.audioStart_ - start;
    int64_t spare = room - int64_t(meta.size());
    // The rest must be nothing or hold at least a 4-byte header. With 8192 bytes of room and 5000
    // of metadata, 3192 are spare and become a header plus 3188 bytes of padding; a rest of 1 to 3
    // cannot be expressed.
    bool fits = spare == 0 || (spare >= 4 && spare - 4 <= kMaxBlockSize);
    bool ok;
    if (fits) {
        // Within the old metadata and its padding: the audio does not move.
        // All bytes are prepared first and written in one step.
        if (spare == 0) {
            // No padding follows, so the last real block has to end the list.
            SetLastFlags(meta, true);
        } else {
            AppendBlockHeader(meta, kPadding, true, uint32_t(spare - 4));
            meta.resize(size_t(room));
        }
        // The old bytes serve two ends: equal bytes at both ends are trimmed so that just the
        // changed span is written, and the span can be restored if the write fails.
        std::vector<uint8_t> old(static_cast<size_t>(room));
        ok = ReadAt(guard.File(), start, old.data(), room);
        size_t first = 0;
        while (ok && first < old.size() && old[first] == meta[first]) ++first;
        size_t end = old.size();
        while (ok && end > first && old[end - 1] == meta[end - 1]) --end;
        // If nothing differs, the file is not written and the result is still true.
        if (ok && end > first) {
            TRuvoStream& f = guard.File();
            ok = f.Seek(start + int64_t(first), SeekOrigin::Begin) == start + int64_t(first) &&
                 f.Write(meta.data() + first, int64_t(end - first)) == int64_t(end - first) &&
                 guard.File().Flush();
            if (!ok) {
                // Put the old bytes back as far as the device lets us.
                f.Seek(start + int64_t(first), SeekOrigin::Begin);
                f.Write(old.data() + first, int64_t(end - first));
                error_ = utf8FileName + ": cannot write the metadata";
            }
        }
    } else {
        // WriteTo builds the metadata again for the output, so the buffer made above served only
        // to measure the fit.
        ok = ReplaceGuardedFile(
            guard, [&](TRuvoStream& out) { return current.WriteTo(guard.File(), out, basic); }, &error_);
    }
    if (ok) {
        comments_ = current.UpdatedComments(basic);
        // Marks that the file now has a comment block. The real index is found by the fresh read
        // in the next WriteTag.
        if (commentBlock_ < 0) commentBlock_ = 0;
        readFields_ = fields_;
    }
    return ok;
}

bool TFLACfile::WriteMetadata(const std::string& utf8FileName, const TVorbisComments* comments,
                              const std::vector<std::vector<uint8_t>>* pictures)
{
    // A separate object keeps field edits pending in this one out of the write. A null pointer
    // leaves that part of the file as it is.
    TFLACfile writer;
    if (comments) writer.newComments_ = *comments;
    if (pictures) writer.newPictures_ = *pictures;
    if (!writer.WriteTag(utf8FileName)) {
        error_ = writer.error_;
        return false;
    }
    // Brings the block list and fields in line with the rewritten file.
    return ReadTag(utf8FileName);
}

bool TFLACfile::RemoveTag(const std::string& utf8FileName)
{
    // The fields are judged against the file's own, so every one of them goes.
    if (!ReadTag(utf8FileName)) return false;
    // Only the comment fields are emptied; the picture blocks stay, as no new picture list is set
    // after the read.
    for (WideString& f : fields_) f.clear();
    return WriteTag(utf8FileName);
}

}  // namespace ruvo
