/*
 * Turns the ID3v2 tag at the start of a stream into a list of frames and builds the bytes of a new
 * tag from such a list. Reading goes from ParseTag, which settles the header and whole-tag
 * unsynchronisation, to ParseFrames, which cuts the body into frames; a caller then takes a
 * frame's payload with FrameContent and decodes it by its encoding byte. Writing goes the other
 * way: the FrameBody functions choose an encoding and lay out a body, and RenderTag puts headers
 * and padding around it. No state is kept between calls, but FrameContent needs the version of the
 * tag the frame came from.
 */
#include "ID3v2Frames.h"

#include <algorithm>
#include <cstring>

#include "../ByteReader.h"
#include "../TagText.h"
#include "ruvo/common/Stream.h"
#include "ruvo/common/Unicode.h"

namespace ruvo::tags::id3v2 {

namespace {

// Length of the tag header and also of a 2.3 or 2.4 frame header, which is why FrameSize24 uses it
// too.
constexpr size_t kHeaderSize = 10;

// Drops the one zero that follows each 0xFF: FF 00 E0 becomes FF E0, and FF 00 00 becomes FF 00,
// because the skipped zero is not looked at again. An FF at the very end stays as it is.
std::vector<uint8_t> UndoUnsync(std::span<const uint8_t> in)
{
    std::vector<uint8_t> out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        out.push_back(in[i]);
        if (in[i] == 0xFF && i + 1 < in.size() && in[i + 1] == 0x00) ++i;
    }
    return out;
}

// Accepts capitals, and digits after the first character. Padding zeros fail on the first byte,
// which is how ParseFrames finds the end of the frames.
bool ValidId(const uint8_t* p, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        const bool ok = (p[i] >= 'A' && p[i] <= 'Z') || (i > 0 && p[i] >= '0' && p[i] <= '9');
        if (!ok) return false;
    }
    return true;
}

// 2.2 frame ids and the 2.3 ids that replace them; ids not listed are dropped
// when a 2.2 tag is converted.
struct IdPair {
    const char* v22;
    const char* v23;
};
// The right-hand ids must stay four characters long, since RenderTag copies four bytes of each id
// into the frame header.
constexpr IdPair kIds22[] = {
    {"BUF", "RBUF"}, {"CNT", "PCNT"}, {"COM", "COMM"}, {"CRA", "AENC"}, {"ETC", "ETCO"}, {"GEO", "GEOB"},
    {"IPL", "IPLS"}, {"LNK", "LINK"}, {"MCI", "MCDI"}, {"MLL", "MLLT"}, {"PIC", "APIC"}, {"POP", "POPM"},
    {"REV", "RVRB"}, {"RVA", "RVAD"}, {"SLT", "SYLT"}, {"STC", "SYTC"}, {"TAL", "TALB"}, {"TBP", "TBPM"},
    {"TCM", "TCOM"}, {"TCO", "TCON"}, {"TCR", "TCOP"}, {"TDA", "TDAT"}, {"TDY", "TDLY"}, {"TEN", "TENC"},
    {"TFT", "TFLT"}, {"TIM", "TIME"}, {"TKE", "TKEY"}, {"TLA", "TLAN"}, {"TLE", "TLEN"}, {"TMT", "TMED"},
    {"TOA", "TOPE"}, {"TOF", "TOFN"}, {"TOL", "TOLY"}, {"TOR", "TORY"}, {"TOT", "TOAL"}, {"TP1", "TPE1"},
    {"TP2", "TPE2"}, {"TP3", "TPE3"}, {"TP4", "TPE4"}, {"TPA", "TPOS"}, {"TPB", "TPUB"}, {"TRC", "TSRC"},
    {"TRD", "TRDA"}, {"TRK", "TRCK"}, {"TSI", "TSIZ"}, {"TSS", "TSSE"}, {"TT1", "TIT1"}, {"TT2", "TIT2"},
    {"TT3", "TIT3"}, {"TXT", "TEXT"}, {"TXX", "TXXX"}, {"TYE", "TYER"}, {"UFI", "UFID"}, {"ULT", "USLT"},
    {"WAF", "WOAF"}, {"WAR", "WOAR"}, {"WAS", "WOAS"}, {"WCM", "WCOM"}, {"WCP", "WCOP"}, {"WPB", "WPUB"},
    {"WXX", "WXXX"}, {"TCP", "TCMP"}, {"TST", "TSOT"}, {"TSP", "TSOP"}, {"TSA", "TSOA"}, {"TS2", "TSO2"},
    {"TSC", "TSOC"},
};

// A 2.2 picture names its image format in three letters; 2.3 wants a MIME type.
std::vector<uint8_t> ConvertPicture(std::span<const uint8_t> body)
{
    // Too short to hold the encoding byte and the three format letters; the frame stays in the
    // list with an empty body.
    if (body.size() < 4) return {};
    std::string format(body.begin() + 1, body.begin() + 4);
    std::string lower;
    for (char c : format) lower += (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
    // "JPG" needs its own case because the MIME name is image/jpeg; "PNG" simply becomes
    // image/png.
    const std::string mime = lower == "jpg" ? "image/jpeg" : "image/" + lower;
    std::vector<uint8_t> out{body[0]};
    out.insert(out.end(), mime.begin(), mime.end());
    out.push_back(0);
    // Picture type, description and data are laid out alike in both versions, so they follow
    // unchanged, and the encoding byte kept in front still describes the description.
    out.insert(out.end(), body.begin() + 4, body.end());
    return out;
}

// 2.4 frame sizes are syncsafe, but some writers stored plain numbers: a
// size with a high bit set, or one whose syncsafe reading lands on garbage
// while the plain one lands on a frame or the padding, is taken as plain.
uint32_t FrameSize24(const uint8_t* p, size_t pos, std::span<const uint8_t> body)
{
    // The bytes 00 00 01 00 are 256 as a plain number and 128 as a syncsafe one, which has seven
    // bits to a byte. Below 128 both readings agree, so the question only arises for larger
    // frames.
    const uint32_t plain = GetU32BE(p);
    if ((p[0] | p[1] | p[2] | p[3]) & 0x80) return plain;
    const uint32_t safe = GetSyncsafe32(p);
    if (safe == plain) return safe;
    // A believable end is the exact end of the body, a zero that starts the padding, or four
    // characters that could be a frame id.
    auto looksRight = [&](uint64_t next) {
        if (next == body.size()) return true;
        if (next + 4 > body.size()) return false;
        return body[next] == 0 || ValidId(&body[next], 4);
    };
    const size_t dataStart = pos + kHeaderSize;
    // Plain wins only when the syncsafe reading fails and the plain one succeeds; if both or
    // neither look right, the size the standard prescribes is used.
    if (!looksRight(dataStart + uint64_t(safe)) && looksRight(dataStart + uint64_t(plain))) return plain;
    return safe;
}

void ParseFrames(TTag& tag, std::span<const uint8_t> body)
{
    const bool v22 = tag.Version == 2;
    const size_t headerSize = v22 ? 6 : 10;
    size_t pos = 0;
    // This condition also keeps dataStart within the body, so the subtraction that limits the size
    // below cannot wrap around.
    while (pos + headerSize <= body.size()) {
        const uint8_t* h = &body[pos];
        if (!ValidId(h, v22 ? 3 : 4)) break;
        uint32_t size;
        uint16_t flags = 0;
        if (v22) {
            size = GetU24BE(h + 3);
        } else {
            size = tag.Version == 4 ? FrameSize24(h + 4, pos, body) : GetU32BE(h + 4);
            flags = GetU16BE(h + 8);
        }
        const size_t dataStart = pos + headerSize;
        // A frame said to run past the tag holds what is there, as other
        // readers take it; a write gives it its true size.
        size = uint32_t(std::min<size_t>(size, body.size() - dataStart));
        TFrame f;
        f.OriginalId.assign(reinterpret_cast<const char*>(h), v22 ? 3 : 4);
        f.Id = f.OriginalId;
        f.Flags = flags;
        f.Data.assign(body.begin() + dataStart, body.begin() + dataStart + size);
        // A 2.4 tag flagged as unsynchronised as a whole: say so on each frame,
        // so the frame keeps its meaning when the tag flag is not written back.
        if (tag.Version == 4 && (tag.Flags & 0x80)) f.Flags |= kFlagUnsync24;
        // Moves on before the 2.2 lookup, whose continue would otherwise read the same frame
        // forever. As pos grows by at least a header each time, a frame of size zero cannot stall
        // the loop either.
        pos = dataStart + size;
        if (v22) {
            const auto it = std::find_if(std::begin(kIds22), std::end(kIds22),
                                         [&](const IdPair& p) { return f.OriginalId == p.v22; });
            if (it == std::end(kIds22)) continue;
            f.Id = it->v23;
            if (f.Id == "APIC") f.Data = ConvertPicture(f.Data);
        }
        tag.Frames.push_back(std::move(f));
    }
}

// Writes UTF-16 units as they come, low byte first, so surrogate pairs pass through: "A" gives 41
// 00, after FF FE when the mark is asked for.
void AppendUtf16LE(std::vector<uint8_t>& out, WideStringView text, bool bom)
{
    if (bom) out.insert(out.end(), {0xFF, 0xFE});
    for (char16_t c : text) out.insert(out.end(), {uint8_t(c & 0xFF), uint8_t(c >> 8)});
}

// Encoding 0 is ISO-8859-1 to other readers and the tag code page to us:
// use it only where both read the same text.
bool FitsLatin1(WideStringView text)
{
    const std::string bytes = WideToTagText(text);
    if (bytes.size() != text.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (char16_t(static_cast<uint8_t>(bytes[i])) != text[i]) return false;
    }
    return CodePageToWide(bytes, TagCodePage()) == text;
}

// Encoding byte and encoded text, with the terminator when asked.
void AppendText(std::vector<uint8_t>& out, uint8_t encoding, WideStringView text, bool terminate)
{
    if (encoding == 0) {
        const std::string bytes = WideToTagText(text);
        out.insert(out.end(), bytes.begin(), bytes.end());
        if (terminate) out.push_back(0);
    } else {
        // Each string gets its own byte-order mark, even an empty one, so an empty terminated
        // description is FF FE 00 00.
        AppendUtf16LE(out, text, true);
        if (terminate) out.insert(out.end(), {0, 0});
    }
}

// Returns the terminator's index, or b.size() when there is none. Width is set in both cases, so
// index plus width can lie past the end and callers must check it.
size_t TerminatorAt(uint8_t encoding, std::span<const uint8_t> b, size_t from, size_t& width)
{
    if (encoding == 1 || encoding == 2) {
        width = 2;
        // Steps by whole units, so the zeros in 41 00 00 01 (the units 0041 and 0100) are not
        // mistaken for a terminator.
        for (size_t i = from; i + 1 < b.size(); i += 2) {
            if (b[i] == 0 && b[i + 1] == 0) return i;
        }
        return b.size();
    }
    width = 1;
    for (size_t i = from; i < b.size(); ++i) {
        if (b[i] == 0) return i;
    }
    return b.size();
}

WideString DecodeOne(uint8_t encoding, std::span<const uint8_t> b)
{
    switch (encoding) {
        case 0:
            return TagTextToWide(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
        case 3:
            return Utf8ToWide(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
        default:
            break;
    }
    // Encoding 2 is big-endian and the other is taken as little-endian until a byte-order mark
    // says otherwise. The mark is skipped, so a string made of the mark alone decodes as empty; an
    // odd last byte is ignored.
    bool bigEndian = encoding == 2;
    size_t i = 0;
    if (b.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE)
        bigEndian = false, i = 2;
    else if (b.size() >= 2 && b[0] == 0xFE && b[1] == 0xFF)
        bigEndian = true, i = 2;
    WideString out;
    for (; i + 1 < b.size(); i += 2)
        out += char16_t(bigEndian ? (b[i] << 8) | b[i + 1] : b[i] | (b[i + 1] << 8));
    return out;
}

}  // namespace

// Exists stays false when the ten header bytes cannot be read or do not start with "ID3".
TTag ParseTag(TRuvoStream& stream)
{
    TTag tag;
    uint8_t h[kHeaderSize];
    if (stream.Seek(0, SeekOrigin::Begin) != 0 || stream.Read(h, kHeaderSize) != int64_t(kHeaderSize))
        return tag;
    if (std::memcmp(h, "ID3", 3) != 0) return tag;
    tag.Exists = true;
    tag.Version = h[3];
    tag.Revision = h[4];
    tag.Flags = h[5];
    // The stored size leaves out the header and the 2.4 footer: 1000 gives 1010, or 1020 with a
    // footer. Size and Truncated are set before the version check, so callers can still refuse or
    // remove a tag whose frames are not parsed.
    tag.Size = int64_t(GetSyncsafe32(h + 6)) + ((tag.Version == 4 && (tag.Flags & 0x10)) ? 20 : 10);
    const int64_t fileSize = stream.Size();
    tag.Truncated = tag.Size > fileSize;
    if (tag.Version < 2 || tag.Version > 4) return tag;
    // The body is sized by what the file holds, never by the declared count alone.
    const int64_t bodySize = std::min<int64_t>(GetSyncsafe32(h + 6), fileSize - int64_t(kHeaderSize));
    std::vector<uint8_t> body(static_cast<size_t>(std::max<int64_t>(bodySize, 0)));
    // A short read shrinks the body to the bytes received, and a failed one leaves it empty.
    if (!body.empty())
        body.resize(static_cast<size_t>(std::max<int64_t>(stream.Read(body.data(), bodySize), 0)));
    if (tag.Version == 2 && (tag.Flags & 0x40)) return tag;  // compressed 2.2 tags have no defined scheme
    // In 2.2 and 2.3 the frame sizes are applied to the restored bytes, so this must come before
    // parsing. In 2.4 they count the stored bytes, so there FrameContent undoes it frame by frame.
    if (tag.Version < 4 && (tag.Flags & 0x80)) body = UndoUnsync(body);
    std::span<const uint8_t> frames(body);
    // A stored size of 6 skips ten bytes in 2.3 and six in 2.4. The sum is made in 64 bits so that
    // adding four cannot wrap, and a size beyond the body leaves no frames.
    if (tag.Version >= 3 && (tag.Flags & 0x40) && frames.size() >= 4) {
        // The 2.3 extended header size leaves out its own four bytes; the 2.4 one counts them.
        const uint64_t ext =
            tag.Version == 3 ? uint64_t(GetU32BE(frames.data())) + 4 : GetSyncsafe32(frames.data());
        frames = frames.subspan(std::min<uint64_t>(ext, frames.size()));
    }
    ParseFrames(tag, frames);
    return tag;
}

// The same bit differs by version: 0x0040 means encryption in 2.3 but a group byte in 2.4. On
// false, content is left untouched.
bool FrameContent(uint8_t version, const TFrame& frame, std::vector<uint8_t>& content)
{
    std::span<const uint8_t> data(frame.Data);
    if (version == 3) {
        if (frame.Flags & 0x00C0) return false;  // compressed or encrypted
        if (frame.Flags & 0x0020) data = data.subspan(std::min<size_t>(1, data.size()));
        content.assign(data.begin(), data.end());
        return true;
    }
    if (version == 4) {
        if (frame.Flags & 0x000C) return false;
        // The group byte comes first and the four length bytes after it, so they are dropped in
        // that order, and only the remaining payload has its unsynchronisation undone.
        if (frame.Flags & 0x0040) data = data.subspan(std::min<size_t>(1, data.size()));
        if (frame.Flags & kFlagDataLength24) data = data.subspan(std::min<size_t>(4, data.size()));
        if (frame.Flags & kFlagUnsync24) {
            content = UndoUnsync(data);
            return true;
        }
    }
    content.assign(data.begin(), data.end());
    return true;
}

// Empty strings between others are kept: in encoding 0, "A", two zeros and "B" give three strings,
// the middle one empty.
std::vector<WideString> DecodeStrings(uint8_t encoding, std::span<const uint8_t> bytes)
{
    std::vector<WideString> out;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t width;
        const size_t end = TerminatorAt(encoding, bytes, pos, width);
        out.push_back(DecodeOne(encoding, bytes.subspan(pos, end - pos)));
        pos = end + width;
    }
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

WideString DecodeText(uint8_t encoding, std::span<const uint8_t> bytes)
{
    WideString joined;
    // The separator depends on what is already joined, so leading empty strings add no slash,
    // while an empty one in the middle leaves two.
    for (const WideString& s : DecodeStrings(encoding, bytes)) joined += (joined.empty() ? u"" : u"/") + s;
    return joined;
}

WideString DecodeUrl(std::span<const uint8_t> bytes)
{
    WideString url;
    for (uint8_t b : bytes) {
        if (b == 0) break;
        // Each byte is its own code point, which is what ISO-8859-1 means; the tag code page plays
        // no part here.
        url += char16_t(b);
    }
    return url;
}

// The result points into the caller's bytes and must not outlive them. Without a terminator
// everything becomes the description and the result is empty.
std::span<const uint8_t> SplitDescription(uint8_t encoding, std::span<const uint8_t> bytes,
                                          WideString& description)
{
    size_t width;
    const size_t end = TerminatorAt(encoding, bytes, 0, width);
    description = DecodeOne(encoding, bytes.subspan(0, end));
    return bytes.subspan(std::min(end + width, bytes.size()));
}

// Even an empty text gives a body of one encoding byte, so a caller that wants the frame gone
// passes an empty vector instead of calling this.
std::vector<uint8_t> TextFrameBody(WideStringView text)
{
    const uint8_t encoding = FitsLatin1(text) ? 0 : 1;
    std::vector<uint8_t> out{encoding};
    AppendText(out, encoding, text, false);
    return out;
}

std::vector<uint8_t> CommentFrameBody(const std::string& language, WideStringView text)
{
    const uint8_t encoding = FitsLatin1(text) ? 0 : 1;
    std::vector<uint8_t> out{encoding};
    // A longer language code is cut to three characters, and a shorter one, such as the empty
    // string for a new comment, becomes "eng", because the field has a fixed width.
    std::string lang = (language + "eng").substr(0, 3);
    if (language.size() < 3) lang = "eng";
    out.insert(out.end(), lang.begin(), lang.end());
    // The empty description needs its terminator, or readers would take the comment for the
    // description; FindComment also recognises the comment by it.
    AppendText(out, encoding, u"", true);
    AppendText(out, encoding, text, false);
    return out;
}

std::vector<uint8_t> LinkFrameBody(WideStringView url)
{
    // The URL is always ISO-8859-1, whatever the description's encoding.
    std::vector<uint8_t> out{0, 0};
    for (char16_t c : url) out.push_back(c <= 0xFF ? uint8_t(c) : uint8_t('?'));
    return out;
}

std::vector<uint8_t> PictureFrameBody(std::string_view mimeType, uint8_t type, WideStringView description,
                                      std::span<const uint8_t> data)
{
    // The encoding covers the description alone; the MIME type before it is always single-byte
    // text ended by one zero.
    const uint8_t encoding = FitsLatin1(description) ? 0 : 1;
    std::vector<uint8_t> out{encoding};
    out.insert(out.end(), mimeType.begin(), mimeType.end());
    out.push_back(0);
    out.push_back(type);
    AppendText(out, encoding, description, true);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::vector<uint8_t> UserTextFrameBody(WideStringView description, WideStringView value)
{
    // One encoding byte serves both strings, so a single character that does not fit in either
    // sends both to UTF-16.
    const uint8_t encoding = FitsLatin1(description) && FitsLatin1(value) ? 0 : 1;
    std::vector<uint8_t> out{encoding};
    AppendText(out, encoding, description, true);
    AppendText(out, encoding, value, false);
    return out;
}

// Must count exactly what RenderTag writes, as the caller works out from it whether the tag fits
// the old room and how much padding fills it.
size_t RenderedSize(const std::vector<TFrame>& frames)
{
    size_t n = kHeaderSize;
    for (const TFrame& f : frames) n += 10 + f.Data.size();
    return n;
}

std::vector<uint8_t> RenderTag(uint8_t version, const std::vector<TFrame>& frames, size_t padding)
{
    const size_t total = RenderedSize(frames) + padding;
    // Revision and flags stay zero. Whole-tag unsynchronisation is not written back, since
    // ParseTag has undone it or noted it on each frame.
    std::vector<uint8_t> out(kHeaderSize, 0);
    std::memcpy(out.data(), "ID3", 3);
    out[3] = version;
    PutSyncsafe32(&out[6], static_cast<uint32_t>(total - kHeaderSize));
    out.reserve(total);
    for (const TFrame& f : frames) {
        uint8_t h[10];
        std::memcpy(h, f.Id.data(), 4);
        // Only 2.4 stores syncsafe frame sizes: a body of 200 bytes is 00 00 01 48 there and 00 00
        // 00 C8 in 2.3.
        if (version == 4)
            PutSyncsafe32(h + 4, static_cast<uint32_t>(f.Data.size()));
        else
            PutU32BE(h + 4, static_cast<uint32_t>(f.Data.size()));
        h[8] = uint8_t(f.Flags >> 8), h[9] = uint8_t(f.Flags);
        out.insert(out.end(), h, h + 10);
        out.insert(out.end(), f.Data.begin(), f.Data.end());
    }
    // The zeros added here are the padding, at which ParseFrames stops when the tag is read again.
    out.resize(total, 0);
    return out;
}

}  // namespace ruvo::tags::id3v2
