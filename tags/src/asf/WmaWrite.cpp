// Writing WMA tags: the header object is rebuilt in memory from the old
// objects' bytes with only the changed descriptions replaced; the data
// object and everything after it are streamed into the temporary file.
#include <algorithm>
#include <string>

#include "WriteGuard.h"
#include "asf/AsfCommon.h"
#include "ruvo/tags/WmaFile.h"

namespace ruvo {

using namespace asf;

namespace {

constexpr size_t kMaxValueBytes = 0xFFFF;

// Sets an attribute: an empty value removes every item of the name; else the
// last item of the name (the one the reader shows) becomes a string, or one is appended.
bool SetAttribute(std::vector<TAsfAttribute>& attrs, const char* name, const WideString& value, bool add)
{
    WideString wideName = AsciiToWide(name);
    std::string upper = UpperAscii(wideName);
    int last = -1;
    for (size_t i = 0; i < attrs.size(); ++i)
        if (UpperAscii(attrs[i].name) == upper) last = int(i);
    if (value.empty()) {
        std::erase_if(attrs, [&](const TAsfAttribute& a) { return UpperAscii(a.name) == upper; });
        return last >= 0;
    }
    if (last >= 0) {
        TAsfAttribute& a = attrs[size_t(last)];
        // A number stored as a DWORD (WM/Year, WM/TrackNumber) stays one when the new value is a number.
        bool digits =
            a.type == 3 && value.size() <= 9 &&
            std::all_of(value.begin(), value.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
        a = digits ? DwordAttribute(a.name, uint32_t(std::stoul(WideToAscii(value))))
                   : StringAttribute(a.name, value);
        return true;
    }
    if (!add) return false;
    attrs.push_back(StringAttribute(wideName, value));
    return true;
}

}  // namespace

bool TWMAFile::BuildHeader(std::vector<uint8_t>& out, int64_t& newFileSize)
{
    auto slots = FieldSlots();
    std::vector<bool> changed(kSlots);
    for (int i = 0; i < kSlots; ++i)
        changed[size_t(i)] = tags::TrimControl(*slots[size_t(i)]) != read_[size_t(i)];
    for (int i = 0; i < kSlots; ++i) {
        if (changed[size_t(i)] && slots[size_t(i)]->size() * 2 + 2 > kMaxValueBytes) {
            error_ = std::string("the value of ") + kSlotNames[i] + " is too long for a WMA header";
            return false;
        }
    }

    bool contentChanged =
        changed[sTitle] || changed[sArtist] || changed[sCopyright] || changed[sComment] || changed[sRating];
    std::vector<TAsfAttribute> attrs = newAttributes_ ? *newAttributes_ : attributes_;
    bool extendedChanged = newAttributes_.has_value();
    static const std::pair<Slot, const char*> written[] = {
        {sAlbum, "WM/AlbumTitle"}, {sYear, "WM/Year"},   {sLink, "WM/PromotionURL"},
        {sGenreId, "WM/GenreID"},  {sGenre, "WM/Genre"}, {sTrack, "WM/TrackNumber"},
        {sLyrics, "WM/Lyrics"}};
    for (const auto& [slot, name] : written)
        if (changed[slot])
            extendedChanged |= SetAttribute(attrs, name, tags::TrimControl(*slots[slot]), true);
    // Copies of the description texts and the old track item follow the
    // new values where the file has them, so no reader sees a stale one.
    static const std::pair<Slot, const char*> copies[] = {
        {sTitle, "Title"},         {sTitle, "WM/Title"},         {sArtist, "Author"},
        {sArtist, "WM/Author"},    {sComment, "Description"},    {sComment, "WM/Description"},
        {sCopyright, "Copyright"}, {sCopyright, "WM/Copyright"}, {sTrack, "WM/Track"}};
    for (const auto& [slot, name] : copies)
        if (changed[slot])
            extendedChanged |= SetAttribute(attrs, name, tags::TrimControl(*slots[slot]), false);

    std::vector<uint8_t> content;
    if (contentChanged) {
        WideString texts[5] = {Title, Artist, Copyright, Comment, Rating};
        std::vector<uint8_t> body;
        content.insert(content.end(), kContentDescription.begin(), kContentDescription.end());
        // An empty text keeps length 0, as other writers store it.
        auto bytesOf = [](const WideString& t) {
            WideString v = tags::TrimControl(t);
            return v.empty() ? std::vector<uint8_t>() : Utf16Bytes(v);
        };
        for (const WideString& t : texts) PutU16(body, uint16_t(bytesOf(t).size()));
        for (const WideString& t : texts) {
            auto b = bytesOf(t);
            body.insert(body.end(), b.begin(), b.end());
        }
        PutU64(content, 24 + body.size());
        content.insert(content.end(), body.begin(), body.end());
    }
    std::vector<uint8_t> extended;
    if (extendedChanged) {
        if (attrs.size() > 0xFFFF) {
            error_ = "too many attributes for a WMA header";
            return false;
        }
        std::vector<uint8_t> body;
        PutU16(body, uint16_t(attrs.size()));
        for (const TAsfAttribute& a : attrs) body.insert(body.end(), a.raw.begin(), a.raw.end());
        extended.insert(extended.end(), kExtendedContent.begin(), kExtendedContent.end());
        PutU64(extended, 24 + body.size());
        extended.insert(extended.end(), body.begin(), body.end());
    }

    out.assign(header_.begin(), header_.begin() + 30);
    uint32_t count = tags::GetU32LE(header_.data() + 24);
    int64_t fileProps = -1;
    bool hadContent = false, hadExtended = false;
    for (const Child& c : children_) {
        if (c.kind == kContent && contentChanged && !hadContent) {
            out.insert(out.end(), content.begin(), content.end());
            hadContent = true;
        } else if (c.kind == kExtended && extendedChanged && !hadExtended) {
            out.insert(out.end(), extended.begin(), extended.end());
            hadExtended = true;
        } else {
            if (c.kind == kFileProps && fileProps < 0 && c.size >= 48) fileProps = int64_t(out.size());
            out.insert(out.end(), header_.begin() + c.offset, header_.begin() + c.offset + c.size);
        }
    }
    // Descriptions the file did not have go at the end of the header.
    bool anyContent =
        !(Title.empty() && Artist.empty() && Copyright.empty() && Comment.empty() && Rating.empty());
    if (contentChanged && !hadContent && anyContent) {
        out.insert(out.end(), content.begin(), content.end());
        ++count;
    }
    if (extendedChanged && !hadExtended && !attrs.empty()) {
        out.insert(out.end(), extended.begin(), extended.end());
        ++count;
    }
    out.insert(out.end(), header_.begin() + childrenEnd_, header_.end());

    std::vector<uint8_t> size;
    PutU64(size, out.size());
    std::copy(size.begin(), size.end(), out.begin() + 16);
    tags::PutU32LE(out.data() + 24, count);
    newFileSize = fileSize_ - headerSize_ + int64_t(out.size());
    if (fileProps >= 0) {
        std::vector<uint8_t> fs;
        PutU64(fs, uint64_t(newFileSize));
        std::copy(fs.begin(), fs.end(), out.begin() + fileProps + 40);
    }
    return true;
}

bool TWMAFile::WriteTo(TRuvoStream& src, TRuvoStream& dst)
{
    std::vector<uint8_t> header;
    int64_t newSize = 0;
    // A header cut short (by the end of the file or the size cap) is not rewritten.
    if (!Exists() || tags::GetU64LE(header_.data() + 16) != header_.size()) {
        error_ = "the WMA header is damaged; not written";
        return false;
    }
    if (!BuildHeader(header, newSize)) return false;
    dst.WriteBuffer(header.data(), int64_t(header.size()));
    src.SetPosition(headerSize_);
    return dst.CopyFrom(src, fileSize_ - headerSize_) == fileSize_ - headerSize_;
}

bool TWMAFile::WriteTag(const std::string& utf8FileName)
{
    error_.clear();
    TTagWriteGuard guard(utf8FileName);
    if (!guard.Ok()) {
        error_ = guard.Error();
        return false;
    }
    TWMAFile current;
    current.ReadFrom(guard.File());
    if (!current.Exists()) {
        error_ = utf8FileName + ": not a WMA file";
        return false;
    }
    auto from = FieldSlots(), to = current.FieldSlots();
    const std::vector<WideString> base = read_.empty() ? std::vector<WideString>(kSlots) : read_;
    // Nothing to change (every field as read, or as the file has it now):
    // the file (and its hard links) stays as it is.
    bool any = false;
    for (size_t i = 0; i < from.size(); ++i) {
        const WideString v = tags::TrimControl(*from[i]);
        any = any || (v != base[i] && v != tags::TrimControl(*to[i]));
    }
    if (!any && !newAttributes_) return true;
    for (size_t i = 0; i < from.size(); ++i) *to[i] = *from[i];
    current.read_ = base;
    current.newAttributes_ = newAttributes_;
    bool ok = ReplaceGuardedFile(
        guard, [&](TRuvoStream& out) { return current.WriteTo(guard.File(), out); }, &error_);
    if (!ok && !current.error_.empty() && error_.find(current.error_) == std::string::npos)
        error_ = utf8FileName + ": " + current.error_;
    if (ok) {
        read_.clear();
        for (WideString* f : FieldSlots()) read_.push_back(tags::TrimControl(*f));
    }
    return ok;
}

bool TWMAFile::WriteAttributes(const std::string& utf8FileName, const std::vector<TAsfAttribute>& attributes)
{
    TWMAFile writer;
    writer.newAttributes_ = attributes;
    if (!writer.WriteTag(utf8FileName)) {
        error_ = writer.error_;
        return false;
    }
    return ReadTag(utf8FileName);
}

bool TWMAFile::RemoveTag(const std::string& utf8FileName)
{
    // The fields are judged against the file's own, so every one of them goes.
    if (!ReadTag(utf8FileName)) return false;
    for (int s : {sTitle, sArtist, sAlbum, sTrack, sYear, sGenre, sComment, sGenreId, sLink, sCopyright,
                  sRating, sLyrics})
        FieldSlots()[size_t(s)]->clear();
    return WriteTag(utf8FileName);
}

}  // namespace ruvo
