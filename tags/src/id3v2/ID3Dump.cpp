// The raw view of the ID3 family of blocks for `ruvo tags`, and the common
// field setter for files that carry them.
#include <cstdio>

#include "../DumpText.h"
#include "../TagText.h"
#include "ID3v2Frames.h"
#include "ruvo/common/Stream.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/tags/APETag.h"
#include "ruvo/tags/Genres.h"
#include "ruvo/tags/ID3v2.h"
#include "ruvo/tags/TagError.h"

namespace ruvo::tags {

using namespace id3v2;

namespace {

std::string Utf8(WideStringView s)
{
    return WideToUtf8(s);
}

std::string BytesNote(size_t n)
{
    return "<" + std::to_string(n) + " bytes>";
}

// A frame as text: the decoded strings of text, comment and link frames, the
// size of anything else.
std::string FrameValue(uint8_t version, const TFrame& f)
{
    std::vector<uint8_t> c;
    // Content that cannot be unpacked is reported with its stored size, not its unpacked one.
    if (!FrameContent(version, f, c)) return "<compressed or encrypted, " + BytesNote(f.Data.size()) + ">";
    std::span<const uint8_t> b(c);
    // TXXX has a description before its value, so it must be handled before the general test for
    // 'T'. In these text frames the first byte gives the encoding.
    if (f.Id == "TXXX" && !b.empty()) {
        WideString description;
        auto rest = SplitDescription(b[0], b.subspan(1), description);
        return Utf8(description) + "=" + Utf8(DecodeText(b[0], rest));
    }
    if (f.Id[0] == 'T' && !b.empty()) return Utf8(DecodeText(b[0], b.subspan(1)));
    // The encoding byte is followed by a three-letter language code, hence the minimum of 4 bytes.
    // The result reads like "[eng][description] text".
    if ((f.Id == "COMM" || f.Id == "USLT") && b.size() >= 4) {
        WideString description;
        auto rest = SplitDescription(b[0], b.subspan(4), description);
        return "[" + std::string(b.begin() + 1, b.begin() + 4) + "][" + Utf8(description) + "] " +
               Utf8(DecodeText(b[0], rest));
    }
    // WXXX starts with an encoding byte and a description, so it has to come before the other 'W'
    // frames, whose whole content is the address.
    if (f.Id == "WXXX" && !b.empty()) {
        WideString description;
        auto rest = SplitDescription(b[0], b.subspan(1), description);
        return "[" + Utf8(description) + "] " + Utf8(DecodeUrl(rest));
    }
    if (f.Id[0] == 'W') return Utf8(DecodeUrl(b));
    return BytesNote(c.size());
}

// Plain lines name their block, as one file can carry several of them.
std::string Line(bool json, std::string_view format, std::string_view kind, std::string_view name,
                 std::string_view value)
{
    const std::string line = DumpLine(json, format, kind, name, value);
    // JSON lines are passed on unchanged, as a prefix would break their syntax.
    return json ? line : std::string(format) + " " + line;
}

std::string Latin(std::string_view bytes)
{
    return WideToUtf8(TagTextToWide(bytes));
}

}  // namespace

// Goes through ID3v2, APEv2, Lyrics3 and ID3v1 in that order, and each block found adds its own
// lines. A file that cannot be opened, or has none of them, gives an empty list.
std::vector<std::string> DumpID3Tags(const std::string& fileName, bool json)
{
    std::vector<std::string> lines;
    TRuvoFileStreamW stream(fileName, TRuvoFileStreamW::fmOpenRead | TRuvoFileStreamW::fmShareDenyNone);
    if (!stream.Valid()) return lines;
    const TTag tag = ParseTag(stream);
    if (tag.Exists) {
        const std::string format = "ID3v2." + std::to_string(tag.Version);
        lines.push_back(Line(json, format, "header", "size", std::to_string(tag.Size)));
        // The line shows the identifier in OriginalId, while FrameValue picks the decoding by Id.
        for (const TFrame& f : tag.Frames)
            lines.push_back(Line(json, format, "frame", f.OriginalId, FrameValue(tag.Version, f)));
    }
    TAPETag ape;
    if (ReadAPETag(stream, ape)) {
        for (const TAPEField& f : ape.Fields) {
            // Bits 1 and 2 of the flags give the kind of content, and 1 means binary. Flags of 2
            // give (2 >> 1) & 3 = 1, so only the size is shown; flags of 0 or 4 show the value.
            const bool text = ((f.Flags >> 1) & 3) != 1;
            lines.push_back(Line(json, "APEv2", "item", f.Name, text ? f.Value : BytesNote(f.Value.size())));
        }
    }
    const TTrailerLayout layout = LocateTrailer(stream);
    for (const TLyrics3Field& f : ReadLyrics3Fields(stream, layout))
        lines.push_back(Line(json, "Lyrics3", "field", f.Id, Latin(f.Data)));
    if (layout.HasID3v1) {
        TID3v1Info v1;
        v1.Lyrics.clear();
        std::vector<uint8_t> raw(128);
        // The ID3v1 tag is the last 128 bytes of the file. They are copied into a stream of their
        // own, so ReadID3v1 sees this block and none of the others.
        stream.Seek(layout.FileSize - 128, SeekOrigin::Begin);
        stream.Read(raw.data(), 128);
        TRuvoMemoryStream only(raw);
        ReadID3v1(only, v1);
        // Track and genre are shown as the numbers held in v1, without looking up a genre name.
        // Empty fields get a line too.
        const std::pair<const char*, WideString> fields[] = {
            {"title", v1.Title},
            {"artist", v1.Artist},
            {"album", v1.Album},
            {"year", v1.Year},
            {"comment", v1.Comment},
            {"track", AsciiToWide(std::to_string(v1.Track))},
            {"genre", AsciiToWide(std::to_string(v1.Genre))}};
        for (const auto& [name, value] : fields)
            lines.push_back(Line(json, "ID3v1", "field", name, Utf8(value)));
    }
    return lines;
}

}  // namespace ruvo::tags
