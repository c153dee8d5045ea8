// XSPF, the XML playlist most Linux players export: read with expat, written
// with each location as a URI.
#include <expat.h>

#include <memory>
#include <string>

#include "Markup.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/IniFile.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playlist/Address.h"
#include "ruvo/playlist/Paths.h"
#include "ruvo/playlist/PlsManager.h"

namespace ruvo {

namespace {

constexpr char kNamespace[] = "http://xspf.org/ns/0/";
constexpr char kSeparator = '\x01';

struct ParserFree {
    void operator()(XML_Parser p) const { XML_ParserFree(p); }
};

// What the parse has reached: the path playlist > trackList > track > field.
struct XspfReader {
    TXSPF_PlsManager* owner = nullptr;
    int depth = 0;
    // Depths of the elements on the path; other elements (extensions, a
    // playlist's own title) are skipped with what they hold.
    int trackListDepth = -1, trackDepth = -1, fieldDepth = -1;
    std::string field;  // "location", "title", "creator", "album", "duration"
    std::string text;
    bool haveLocation = false;
    TRuvoPlaylistEntry entry;
};

// The local name of an element in the XSPF namespace (or in none, as some
// writers leave it out); empty for other namespaces.
std::string LocalName(const XML_Char* name)
{
    const std::string full = name;
    const size_t sep = full.find(kSeparator);
    if (sep == std::string::npos) return full;
    return full.compare(0, sep, kNamespace) == 0 ? full.substr(sep + 1) : std::string();
}

void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char**)
{
    auto& r = *static_cast<XspfReader*>(data);
    ++r.depth;
    const std::string local = LocalName(name);
    if (r.trackListDepth < 0) {
        if (r.depth == 2 && local == "trackList") r.trackListDepth = r.depth;
    } else if (r.trackDepth < 0) {
        if (r.depth == r.trackListDepth + 1 && local == "track") {
            r.trackDepth = r.depth;
            r.entry = TRuvoPlaylistEntry();
            r.haveLocation = false;
        }
    } else if (r.fieldDepth < 0 && r.depth == r.trackDepth + 1) {
        r.fieldDepth = r.depth;
        r.field = local;
        r.text.clear();
    }
}

void XMLCALL OnText(void* data, const XML_Char* text, int length)
{
    auto& r = *static_cast<XspfReader*>(data);
    if (r.fieldDepth == r.depth) r.text.append(text, static_cast<size_t>(length));
}

WideString Trimmed(const std::string& utf8)
{
    return WideTrim(Utf8ToWide(utf8));
}

void XMLCALL OnEnd(void* data, const XML_Char*)
{
    auto& r = *static_cast<XspfReader*>(data);
    if (r.depth == r.fieldDepth) {
        r.fieldDepth = -1;
        if (r.field == "location" && !r.haveLocation) {
            // The first location is the one played; others are alternatives.
            r.haveLocation = true;
            r.entry.SetText(slFileName, ResolvePath(UriToPath(Trimmed(r.text)), r.owner->FileName));
        } else if (r.field == "title") {
            r.entry.SetText(slTitle, Trimmed(r.text));
        } else if (r.field == "creator") {
            r.entry.SetText(slArtist, Trimmed(r.text));
        } else if (r.field == "album") {
            r.entry.SetText(slAlbum, Trimmed(r.text));
        } else if (r.field == "duration") {
            int32_t ms = 0;
            if (TryStrToInt(Trimmed(r.text), ms) && ms > 0)
                r.entry.Numbers.Duration = static_cast<uint32_t>(ms);
        }
    } else if (r.depth == r.trackDepth) {
        r.trackDepth = -1;
        r.entry.Available = true;
        if (r.haveLocation) r.owner->KeepParsed(std::move(r.entry));
    } else if (r.depth == r.trackListDepth) {
        r.trackListDepth = -1;
    }
    --r.depth;
}

// XML 1.0 cannot hold most control characters, not even as references.
WideString XmlText(WideStringView text)
{
    WideString kept;
    kept.reserve(text.size());
    for (char16_t c : text)
        if (c >= 0x20 || c == u'\t') kept.push_back(c == 0xFFFE || c == 0xFFFF ? u'\xFFFD' : c);
    return MarkupEscape(kept);
}

}  // namespace

void TXSPF_PlsManager::ReadFrom(TRuvoStream& stream)
{
    std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreateNS(nullptr, kSeparator));
    if (!parser) throw EStreamError("out of memory");
    XspfReader reader;
    reader.owner = this;
    XML_SetUserData(parser.get(), &reader);
    XML_SetElementHandler(parser.get(), OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser.get(), OnText);
    char block[65536];
    for (;;) {
        const int64_t n = stream.Read(block, sizeof block);
        const bool last = n <= 0;
        if (XML_Parse(parser.get(), block, last ? 0 : static_cast<int>(n), last) == XML_STATUS_ERROR) {
            // The tracks before the damage are kept; the file counts as unread.
            ReadFailed = true;
            return;
        }
        if (last) return;
    }
}

void TXSPF_PlsManager::KeepParsed(TRuvoPlaylistEntry&& entry)
{
    Keep(std::move(entry));
}

void TXSPF_PlsManager::WriteEntry(const TRuvoPlaylistEntry& e)
{
    WideString track =
        u"    <track>\n      <location>" + XmlText(PathToUri(StoredName(e))) + u"</location>\n";
    auto field = [&](const char16_t* name, const WideString& value) {
        if (!value.empty())
            track += u"      <" + WideString(name) + u">" + XmlText(value) + u"</" + name + u">\n";
    };
    field(u"title", e.GetText(slTitle));
    field(u"creator", e.GetText(slArtist));
    field(u"album", e.GetText(slAlbum));
    if (e.Numbers.Duration > 0) field(u"duration", AsciiToWide(std::to_string(e.Numbers.Duration)));
    track += u"    </track>\n";
    out_ += track;
}

void TXSPF_PlsManager::WriteTo(TRuvoStream& stream)
{
    stream.WriteAnsi(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\">\n  <trackList>\n");
    stream.WriteAnsi(WideToUtf8(out_));
    stream.WriteAnsi("  </trackList>\n</playlist>\n");
}

}  // namespace ruvo
