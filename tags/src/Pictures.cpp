// Pictures in every tag format that holds them, over each format's own
// lossless writer.
#include "ruvo/tags/Pictures.h"

#include <algorithm>
#include <cstring>

#include "ByteReader.h"
#include "TagKind.h"
#include "TagText.h"
#include "WriteGuard.h"
#include "asf/AsfCommon.h"
#include "id3v2/ID3v2Edit.h"
#include "ogg/OggPage.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Stream.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/tags/FlacFile.h"
#include "ruvo/tags/OggVorbis.h"
#include "ruvo/tags/WmaFile.h"

namespace ruvo::tags {

namespace {

// Serves both for finding the items that hold pictures and as the name put before "=" when one is
// written.
constexpr const char* kVorbisPicture = "METADATA_BLOCK_PICTURE";
constexpr const char16_t* kWmPicture = u"WM/Picture";
// FLAC numbers its metadata block types, and 6 is the PICTURE block.
constexpr uint8_t kFlacPictureBlock = 6;

// A character's position here is its 6-bit value, so the encoder indexes this string and the
// decoder searches it.
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Returns false in every case, so a caller can report and leave in one statement; error may be
// null.
bool Fail(std::string* error, const std::string& text)
{
    if (error) *error = text;
    return false;
}

void PutBE32(std::vector<uint8_t>& out, uint32_t v)
{
    uint8_t b[4];
    PutU32BE(b, v);
    out.insert(out.end(), b, b + 4);
}

enum class Change { Add, Replace, Remove };

// Applies a change to a list of stored items of which those at 'pictures'
// are the pictures in order; the others, and the pictures not named, stay.
template <typename T>
bool Apply(std::vector<T>& items, const std::vector<size_t>& pictures, Change change, size_t index, T item,
           std::string& error)
{
    // Add ignores index and pictures: the new item goes behind everything already stored,
    // duplicates included.
    if (change == Change::Add) {
        items.push_back(std::move(item));
        return true;
    }
    // index counts from 0 but the message counts from 1: index 2 in a file with two pictures reads
    // "there is no picture 3 (the file has 2)". The items are left untouched.
    if (index >= pictures.size()) {
        error = "there is no picture " + std::to_string(index + 1) + " (the file has " +
                std::to_string(pictures.size()) + ")";
        return false;
    }
    // index counts pictures, not items, so it goes through the position list: with pictures at {1,
    // 4}, index 1 changes items[4].
    if (change == Change::Replace)
        items[pictures[index]] = std::move(item);
    else
        items.erase(items.begin() + long(pictures[index]));
    return true;
}

std::vector<size_t> ApicFrames(const std::vector<id3v2::TFrame>& frames)
{
    std::vector<size_t> at;
    for (size_t i = 0; i < frames.size(); ++i)
        if (frames[i].Id == "APIC") at.push_back(i);
    return at;
}

std::vector<size_t> VorbisPictures(const TVorbisComments& c)
{
    std::vector<size_t> at;
    for (size_t i = 0; i < c.Items.size(); ++i)
        if (TVorbisComments::ItemName(c.Items[i]) == kVorbisPicture) at.push_back(i);
    return at;
}

// Type 1 is a byte array in ASF. An attribute with the right name but another type is not counted
// as a picture and so cannot be replaced or removed by index.
std::vector<size_t> WmaPictures(const std::vector<TAsfAttribute>& attributes)
{
    std::vector<size_t> at;
    for (size_t i = 0; i < attributes.size(); ++i)
        if (asf::UpperAscii(attributes[i].name) == "WM/PICTURE" && attributes[i].type == 1) at.push_back(i);
    return at;
}

std::span<const uint8_t> AttributeValue(const TAsfAttribute& a)
{
    const size_t size = a.ValueSize();
    // The value is the last ValueSize() bytes of the raw attribute, after its header. The span
    // points into a.raw, so the attribute must outlive it.
    return std::span<const uint8_t>(a.raw).subspan(a.raw.size() - size);
}

std::vector<uint8_t> FlacBlockBody(TRuvoStream& stream, const TFlacBlockInfo& block)
{
    std::vector<uint8_t> body(block.size);
    // The offset is that of the block's 4-byte header (type and 24-bit length), which is skipped.
    // A failed read gives an empty body, which ParseFlacPicture turns into an empty picture.
    if (!body.empty() && !ogg::ReadAt(stream, block.offset + 4, body.data(), block.size)) body.clear();
    return body;
}

// Appends one entry for each stored picture, even a damaged one, so that a position in the result
// is the index ChangePicture expects.
bool ReadFrom(TTagKind kind, const std::string& file, std::vector<TPicture>& pictures, std::string& error)
{
    TRuvoFileStreamW stream(file, TRuvoFileStreamW::fmOpenRead | TRuvoFileStreamW::fmShareDenyNone);
    HoldSharedLock(stream);
    if (!stream.Valid()) return Fail(&error, file + ": cannot open the file");
    TPicture p;
    switch (kind) {
        case TTagKind::Id3: {
            const id3v2::TTag tag = id3v2::ParseTag(stream);
            for (size_t i : ApicFrames(tag.Frames)) {
                std::vector<uint8_t> c;
                // p is shared by all rounds of the loop. Without this reset a frame whose content
                // cannot be had would repeat the picture before it.
                p = TPicture();
                // A frame we cannot decode (compressed, encrypted) still counts, so indices match the file.
                if (id3v2::FrameContent(tag.Version, tag.Frames[i], c)) ParseApicFrame(c, p);
                pictures.push_back(p);
            }
            return true;
        }
        case TTagKind::Flac: {
            TFLACfile flac;
            flac.ReadFrom(stream);
            for (const TFlacBlockInfo& b : flac.Blocks()) {
                if (b.type != kFlacPictureBlock) continue;
                // The result is ignored on purpose of the count: the parser resets p first, so a
                // damaged block adds an entry with just the fields read before the damage.
                ParseFlacPicture(FlacBlockBody(stream, b), p);
                pictures.push_back(p);
            }
            return true;
        }
        case TTagKind::Vorbis: {
            TOggVorbis ogg;
            ogg.ReadFrom(stream);
            for (size_t i : VorbisPictures(ogg.Comments())) {
                const std::string& item = ogg.Comments().Items[i];
                std::vector<uint8_t> body;
                // Reset here because the parser, which would do it, is skipped when the base64
                // text is bad.
                p = TPicture();
                // The value starts after the first "=". Later ones can be base64 padding, so
                // searching from the end would cut the text wrongly.
                if (Base64Decode(std::string_view(item).substr(item.find('=') + 1), body))
                    ParseFlacPicture(body, p);
                pictures.push_back(p);
            }
            return true;
        }
        case TTagKind::Wma: {
            TWMAFile wma;
            wma.ReadFrom(stream);
            for (size_t i : WmaPictures(wma.Attributes())) {
                ParseWmPicture(AttributeValue(wma.Attributes()[i]), p);
                pictures.push_back(p);
            }
            return true;
        }
        case TTagKind::None:
            break;
    }
    return Fail(&error, file + ": this kind of file holds no pictures");
}

// Finds the file's tag kind, rebuilds its list of pictures with the change applied and hands the
// list to that format's writer. picture is null for Remove, which needs no content.
bool ChangePicture(const WideString& fileName, Change change, size_t index, const TPicture* picture,
                   std::string* error)
{
    const std::string file = NativePath(fileName);
    std::string why;
    // A writer can fail without leaving a text; the caller then still gets the file name and "not
    // written".
    auto fail = [&](const std::string& text) {
        return Fail(error, text.empty() ? file + ": not written" : text);
    };
    if (!WideFileExists(fileName)) return fail(file + ": cannot open the file");
    const TPicture none;
    // Lets the cases below read pic without testing for null.
    const TPicture& pic = picture ? *picture : none;
    switch (TagKindOf(fileName, file)) {
        case TTagKind::Id3: {
            // The frame keeps the type in one byte and ends the MIME type with a zero. Type 256
            // would be stored as 0, and a zero inside the MIME type would make the rest of it read
            // as type and description.
            if (pic.Type > 255 || pic.MimeType.find('\0') != std::string::npos)
                return fail(file + ": an ID3v2 picture has a type of 0 to 255 and a plain MIME type");
            const bool ok = id3v2::EditFrames(
                file,
                [&](uint8_t, std::vector<id3v2::TFrame>& frames) {
                    id3v2::TFrame f{"APIC", "APIC", 0, picture ? ApicFrameBody(pic) : std::vector<uint8_t>()};
                    // The positions are looked up in the frames handed to this callback, so index
                    // is checked against the same list that is being changed.
                    if (Apply(frames, ApicFrames(frames), change, index, std::move(f), why)) return true;
                    why = file + ": " + why;
                    return false;
                },
                &why);
            // why can be set by Apply inside the callback or by EditFrames itself, so success
            // needs both a true result and an empty why.
            return ok && why.empty() ? true : fail(why);
        }
        case TTagKind::Flac: {
            TFLACfile flac;
            if (!flac.ReadTag(file) || !flac.Valid()) return fail(file + ": not a FLAC file");
            TRuvoFileStreamW stream(file, TRuvoFileStreamW::fmOpenRead | TRuvoFileStreamW::fmShareDenyNone);
            // The present picture bodies are read before the write, since the writer is given the
            // whole new list of pictures and not just the changed one.
            std::vector<std::vector<uint8_t>> bodies;
            for (const TFlacBlockInfo& b : flac.Blocks())
                if (b.type == kFlacPictureBlock) bodies.push_back(FlacBlockBody(stream, b));
            // bodies holds nothing but pictures, so picture i is simply item i.
            std::vector<size_t> all(bodies.size());
            for (size_t i = 0; i < all.size(); ++i) all[i] = i;
            if (!Apply(bodies, all, change, index, picture ? FlacPictureBody(pic) : std::vector<uint8_t>(),
                       why))
                return fail(file + ": " + why);
            if (!flac.WriteMetadata(file, nullptr, &bodies)) return fail(flac.LastError());
            return true;
        }
        case TTagKind::Vorbis: {
            TOggVorbis ogg;
            if (!ogg.ReadTag(file) || !ogg.HeadersComplete()) return fail(file + ": not an Ogg Vorbis file");
            // The change is made on a copy of the comments, which keeps the other items as they
            // were read.
            TVorbisComments c = ogg.Comments();
            std::string item = std::string(kVorbisPicture) + "=" + (picture ? MetadataBlockPicture(pic) : "");
            if (!Apply(c.Items, VorbisPictures(c), change, index, std::move(item), why))
                return fail(file + ": " + why);
            if (!ogg.WriteComments(file, c)) return fail(ogg.LastError());
            return true;
        }
        case TTagKind::Wma: {
            TWMAFile wma;
            if (!wma.ReadTag(file) || !wma.Exists()) return fail(file + ": not a WMA file");
            std::vector<uint8_t> value = picture ? WmPictureValue(pic) : std::vector<uint8_t>();
            // The extended content description stores lengths in 16 bits.
            if (value.size() > 0xFFFF)
                return fail(file + ": a WMA picture is at most 64 KB; this one is " +
                            std::to_string(value.size() / 1024) + " KB");
            std::vector<TAsfAttribute> attributes = wma.Attributes();
            if (!Apply(attributes, WmaPictures(attributes), change, index,
                       asf::BytesAttribute(kWmPicture, value), why))
                return fail(file + ": " + why);
            if (!wma.WriteAttributes(file, attributes)) return fail(wma.LastError());
            return true;
        }
        case TTagKind::None:
            break;
    }
    return fail(file + ": pictures cannot be written into this kind of file");
}

// A stream error raised inside a writer becomes the result's error.
template <typename F>
bool Guarded(const WideString& fileName, std::string* error, F&& f)
{
    // The change runs inside the try block, so callers of the public functions get false and a
    // text instead of a std::exception.
    try {
        return f();
    } catch (const std::exception& e) {
        return Fail(error, NativePath(fileName) + ": " + e.what());
    }
}

}  // namespace

std::string Base64Encode(std::span<const uint8_t> bytes)
{
    std::string out;
    // Each started group of 3 bytes takes 4 characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap around for inputs of 0 or 1 byte.
    for (; i + 2 < bytes.size(); i += 3) {
        // Three bytes make one 24-bit number that is cut into four 6-bit values from the top.
        // "Man" is 0x4D616E, which gives 19, 22, 5, 46 and so "TWFu".
        const uint32_t v = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
        for (int s = 18; s >= 0; s -= 6) out.push_back(kAlphabet[(v >> s) & 63]);
    }
    // One or two bytes are left over. The missing bits count as zero and "=" fills the group up to
    // 4 characters: "M" gives "TQ==" and "Ma" gives "TWE=".
    if (i < bytes.size()) {
        const bool two = i + 1 < bytes.size();
        const uint32_t v = uint32_t(bytes[i]) << 16 | (two ? uint32_t(bytes[i + 1]) << 8 : 0);
        out.push_back(kAlphabet[(v >> 18) & 63]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        out.push_back(two ? kAlphabet[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

// On false, bytes holds what was decoded before the bad character, so callers must look at the
// result first.
bool Base64Decode(std::string_view text, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    bytes.reserve(text.size() / 4 * 3);
    uint32_t acc = 0;
    int bits = 0;
    size_t padding = 0;
    for (char ch : text) {
        // Line breaks are allowed anywhere, as wrapped text has them; spaces and tabs are refused.
        if (ch == '\r' || ch == '\n') continue;
        if (ch == '=') {
            ++padding;
            continue;
        }
        // strchr also finds the string's closing zero, so without the test a zero character would
        // pass as value 64.
        const char* at = ch == 0 ? nullptr : std::strchr(kAlphabet, ch);
        // A character after the first "=" is an error, since padding may stand at the end only.
        if (!at || padding > 0) return false;
        acc = acc << 6 | uint32_t(at - kAlphabet);
        bits += 6;
        // A byte is taken as soon as 8 bits are there, and the rest waits in the low bits of acc.
        // For "TWE=": after W 12 bits give 77 ("M") and leave 4, after E 10 bits give 97 ("a") and
        // leave 2, which are dropped. Older bits shift out of acc harmlessly, as it is unsigned.
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(uint8_t(acc >> bits));
        }
    }
    // Padding may be absent: "TWE" decodes just like "TWE=".
    return padding <= 2;
}

std::vector<uint8_t> FlacPictureBody(const TPicture& p)
{
    std::vector<uint8_t> out;
    const std::string description = WideToUtf8(p.Description);
    // 32 is the eight 4-byte numbers: type, three lengths, width, height, depth and colors.
    out.reserve(32 + p.MimeType.size() + description.size() + p.Data.size());
    PutBE32(out, p.Type);
    PutBE32(out, uint32_t(p.MimeType.size()));
    out.insert(out.end(), p.MimeType.begin(), p.MimeType.end());
    // The length counts UTF-8 bytes, not characters, so the text must be converted before this is
    // written.
    PutBE32(out, uint32_t(description.size()));
    out.insert(out.end(), description.begin(), description.end());
    for (uint32_t v : {p.Width, p.Height, p.Depth, p.Colors, uint32_t(p.Data.size())}) PutBE32(out, v);
    out.insert(out.end(), p.Data.begin(), p.Data.end());
    return out;
}

// Reads the layout FlacPictureBody writes. On false, p keeps the fields read before the failure.
bool ParseFlacPicture(std::span<const uint8_t> b, TPicture& p)
{
    p = TPicture();
    size_t pos = 0;
    auto u32 = [&](uint32_t& v) {
        // pos never passes b.size(), so the subtraction cannot wrap.
        if (b.size() - pos < 4) return false;
        v = GetU32BE(b.data() + pos);
        pos += 4;
        return true;
    };
    // Every length is checked against what is left before anything is copied.
    auto bytes = [&](uint32_t n, auto& into) {
        // Compares n with what is left rather than pos + n with the size, so a huge length from
        // the file cannot overflow the sum.
        if (b.size() - pos < n) return false;
        into.assign(b.begin() + long(pos), b.begin() + long(pos + n));
        pos += n;
        return true;
    };
    uint32_t n = 0;
    std::string description;
    // The order of the calls is the order of the fields, and || stops at the first that fails. n
    // is reused, so each length must be consumed before the next is read.
    if (!u32(p.Type) || !u32(n) || !bytes(n, p.MimeType) || !u32(n) || !bytes(n, description)) return false;
    p.Description = Utf8ToWide(description);
    if (!u32(p.Width) || !u32(p.Height) || !u32(p.Depth) || !u32(p.Colors) || !u32(n)) return false;
    // Bytes after the image data are ignored.
    return bytes(n, p.Data);
}

// The comment value is a whole FLAC picture body in base64, which is why reading it back needs
// just Base64Decode and ParseFlacPicture.
std::string MetadataBlockPicture(const TPicture& picture)
{
    return Base64Encode(FlacPictureBody(picture));
}

std::vector<uint8_t> ApicFrameBody(const TPicture& p)
{
    // The type is cut to its low byte here; ChangePicture refuses larger ones beforehand, a direct
    // caller has to do so itself.
    return id3v2::PictureFrameBody(p.MimeType, uint8_t(p.Type), p.Description, p.Data);
}

bool ParseApicFrame(std::span<const uint8_t> b, TPicture& p)
{
    p = TPicture();
    if (b.size() < 2) return false;
    const uint8_t encoding = b[0];
    const auto mimeEnd = std::find(b.begin() + 1, b.end(), uint8_t(0));
    // The zero that ends the MIME type must be there and be followed by at least the type byte.
    if (mimeEnd == b.end() || mimeEnd + 1 == b.end()) return false;
    p.MimeType.assign(b.begin() + 1, mimeEnd);
    p.Type = *(mimeEnd + 1);
    // The 2 skips that zero and the type byte. With "image/png" the zero is at 10 and the type at
    // 11, so the description starts at 12; what follows it is the image.
    const auto rest =
        id3v2::SplitDescription(encoding, b.subspan(size_t(mimeEnd - b.begin()) + 2), p.Description);
    p.Data.assign(rest.begin(), rest.end());
    return true;
}

std::vector<uint8_t> WmPictureValue(const TPicture& p)
{
    // The braces make a vector of one element; parentheses would make one of that many zero bytes.
    std::vector<uint8_t> out{uint8_t(p.Type)};
    uint8_t size[4];
    // The length stands before the two texts but counts the image data alone.
    PutU32LE(size, uint32_t(p.Data.size()));
    out.insert(out.end(), size, size + 4);
    for (const auto& bytes : {asf::Utf16Bytes(Utf8ToWide(p.MimeType)), asf::Utf16Bytes(p.Description)})
        out.insert(out.end(), bytes.begin(), bytes.end());
    out.insert(out.end(), p.Data.begin(), p.Data.end());
    return out;
}

bool ParseWmPicture(std::span<const uint8_t> b, TPicture& p)
{
    p = TPicture();
    // 5 is the type byte and the 4-byte data length.
    if (b.size() < 5) return false;
    p.Type = b[0];
    const uint32_t dataSize = GetU32LE(b.data() + 1);
    size_t pos = 5;
    // Two UTF-16 texts, each ending with a zero unit at an even offset.
    auto text = [&](WideString& into) {
        // Steps by whole UTF-16 units from the start of the text. The bytes 61 00 00 01 are two
        // characters, and testing every offset would take the two zeros in the middle for the end.
        for (size_t i = pos; i + 1 < b.size(); i += 2) {
            if (b[i] == 0 && b[i + 1] == 0) {
                into = asf::Utf16Le(b.data() + pos, i - pos);
                // Moves past the zero unit, so the next call starts at the following text.
                pos = i + 2;
                return true;
            }
        }
        return false;
    };
    WideString mime;
    if (!text(mime) || !text(p.Description) || b.size() - pos < dataSize) return false;
    p.MimeType = WideToUtf8(mime);
    p.Data.assign(b.begin() + long(pos), b.begin() + long(pos + dataSize));
    return true;
}

bool ReadPictures(const WideString& fileName, std::vector<TPicture>& pictures, std::string* error)
{
    // Cleared first, so nothing of an earlier call remains. After an exception the list may hold
    // the pictures read up to then.
    pictures.clear();
    const std::string file = NativePath(fileName);
    std::string why;
    try {
        if (ReadFrom(TagKindOf(fileName, file), file, pictures, why)) return true;
    } catch (const std::exception& e) {
        why = file + ": " + e.what();
    }
    return Fail(error, why);
}

bool AddPicture(const WideString& fileName, const TPicture& picture, std::string* error)
{
    return Guarded(fileName, error, [&] { return ChangePicture(fileName, Change::Add, 0, &picture, error); });
}

bool ReplacePicture(const WideString& fileName, size_t index, const TPicture& picture, std::string* error)
{
    // The stored item is built anew from picture; no field of the old one is carried over.
    return Guarded(fileName, error,
                   [&] { return ChangePicture(fileName, Change::Replace, index, &picture, error); });
}

bool RemovePicture(const WideString& fileName, size_t index, std::string* error)
{
    // Later pictures move down by one. To remove 0 and 2, remove 2 first, or the second call hits
    // the wrong picture.
    return Guarded(fileName, error,
                   [&] { return ChangePicture(fileName, Change::Remove, index, nullptr, error); });
}

}  // namespace ruvo::tags
