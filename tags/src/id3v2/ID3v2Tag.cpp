#include <algorithm>

#include "../TagFileWriter.h"
#include "../TagText.h"
#include "../WriteGuard.h"
#include "ID3v2Edit.h"
#include "ID3v2Frames.h"
#include "ruvo/common/Stream.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/tags/Genres.h"
#include "ruvo/tags/ID3v2.h"

namespace ruvo::tags {

using namespace id3v2;

namespace {

constexpr size_t kNewTagSize = 4096;
constexpr size_t kGrowPadding = 1024;

// The frames of one tag and the version their bodies follow.
struct FrameList {
    uint8_t Version;
    const std::vector<TFrame>& Frames;
};

// A later text frame with the same id replaces an earlier one, as readers expect.
WideString TextOf(const FrameList& l, std::string_view id)
{
    WideString text;
    for (const TFrame& f : l.Frames) {
        std::vector<uint8_t> c;
        if (f.Id != id || !FrameContent(l.Version, f, c) || c.empty()) continue;
        text = TrimControl(DecodeText(c[0], std::span<const uint8_t>(c).subspan(1)));
    }
    return text;
}

constexpr size_t kNone = size_t(-1);

// The comment frame with an empty description; others (iTunNORM and the
// like) are data of other programs, not the comment.
size_t FindComment(const FrameList& l, WideString* text, std::string* language)
{
    for (size_t i = 0; i < l.Frames.size(); ++i) {
        std::vector<uint8_t> c;
        if (l.Frames[i].Id != "COMM" || !FrameContent(l.Version, l.Frames[i], c) || c.size() < 4) continue;
        WideString description;
        auto rest = SplitDescription(c[0], std::span<const uint8_t>(c).subspan(4), description);
        if (!description.empty()) continue;
        if (text) *text = TrimControl(DecodeText(c[0], rest));
        if (language) language->assign(c.begin() + 1, c.begin() + 4);
        return i;
    }
    return kNone;
}

// The link frame with an empty description, else the first one.
size_t FindLink(const FrameList& l, WideString* url)
{
    size_t found = kNone;
    for (size_t i = 0; i < l.Frames.size(); ++i) {
        std::vector<uint8_t> c;
        if (l.Frames[i].Id != "WXXX" || !FrameContent(l.Version, l.Frames[i], c) || c.empty()) continue;
        WideString description;
        auto rest = SplitDescription(c[0], std::span<const uint8_t>(c).subspan(1), description);
        if (found != kNone && !description.empty()) continue;
        found = i;
        if (url) *url = TrimControl(DecodeUrl(rest));  // URLs are ISO-8859-1 in every encoding
        if (description.empty()) break;
    }
    return found;
}

bool AllDigits(WideStringView s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// "(17)", "17" and "(17)Rock" all name a genre; a refinement after the
// references wins, a bare number maps to its name.
WideString GenreOf(WideString value)
{
    WideString mapped;
    while (value.size() > 1 && value[0] == u'(' && value[1] != u'(') {
        const size_t close = value.find(u')');
        if (close == WideString::npos) break;
        const WideString ref = value.substr(1, close - 1);
        if (AllDigits(ref) && ref.size() <= 3)
            mapped = GenreName(std::stoi(std::string(ref.begin(), ref.end())));
        else if (ref == u"RX")
            mapped = u"Remix";
        else if (ref == u"CR")
            mapped = u"Cover";
        value = value.substr(close + 1);
    }
    if (!value.empty() && value[0] == u'(' && value.size() > 1 && value[1] == u'(') value = value.substr(1);
    if (AllDigits(value) && value.size() <= 3)
        return GenreName(std::stoi(std::string(value.begin(), value.end())));
    return value.empty() ? mapped : value;
}

WideString GenreText(const FrameList& l)
{
    for (auto it = l.Frames.rbegin(); it != l.Frames.rend(); ++it) {
        std::vector<uint8_t> c;
        if (it->Id != "TCON" || !FrameContent(l.Version, *it, c) || c.empty()) continue;
        WideString joined;
        for (const WideString& v : DecodeStrings(c[0], std::span<const uint8_t>(c).subspan(1))) {
            const WideString g = TrimControl(GenreOf(TrimControl(v)));
            if (!g.empty()) joined += (joined.empty() ? u"" : u"/") + g;
        }
        return joined;
    }
    return {};
}

// Every value is trimmed as a write trims it, so an unchanged field compares
// equal and its frame keeps its bytes.
void FillFields(const FrameList& tag, TID3v2& t)
{
    auto withFallback = [&](const char* id, const char* fallback) {
        WideString v = TextOf(tag, id);
        return v.empty() ? TextOf(tag, fallback) : v;
    };
    t.Title = withFallback("TIT2", "TIT1");
    t.Artist = withFallback("TPE1", "TOPE");
    t.Album = withFallback("TALB", "TOAL");
    t.TrackText = TextOf(tag, "TRCK");
    const long track = LeadingNumber(t.TrackText);
    t.Track = track > 0 && track <= 0xFFFF ? uint16_t(track) : 0;
    t.Year = TextOf(tag, "TYER");
    if (t.Year.empty()) t.Year = TrimControl(withFallback("TDRC", "TORY").substr(0, 4));
    t.Genre = GenreText(tag);
    FindComment(tag, &t.Comment, nullptr);
    t.Composer = TextOf(tag, "TCOM");
    t.Encoder = TextOf(tag, "TENC");
    t.Copyright = TextOf(tag, "TCOP");
    t.Language = TextOf(tag, "TLAN");
    FindLink(tag, &t.Link);
}

// Gives the frame at index a new body, or drops it when there is none; kNone
// appends a new frame.
void ReplaceAt(std::vector<TFrame>& frames, size_t index, const std::string& id, std::vector<uint8_t> body)
{
    if (index == kNone) {
        if (!body.empty()) frames.push_back({id, id, 0, std::move(body)});
    } else if (body.empty()) {
        frames.erase(frames.begin() + index);
    } else {
        frames[index].Flags = 0;
        frames[index].Data = std::move(body);
    }
}

// A text frame: the first frame of the id gets the body, the others go.
void ReplaceText(std::vector<TFrame>& frames, const std::string& id, std::vector<uint8_t> body)
{
    size_t first = kNone;
    for (size_t i = 0; i < frames.size();) {
        if (frames[i].Id != id) {
            ++i;
        } else if (first == kNone) {
            first = i++;
        } else {
            frames.erase(frames.begin() + i);
        }
    }
    ReplaceAt(frames, first, id, std::move(body));
}

bool CheckRewritable(const TTag& tag, const std::string& fileName, std::string& error)
{
    if (tag.Exists && tag.Truncated) {
        error = fileName + ": the ID3v2 tag is larger than the file; not written";
        return false;
    }
    if (tag.Exists && (tag.Version < 2 || tag.Version > 4 || (tag.Version == 2 && (tag.Flags & 0x40)))) {
        error = fileName + ": an ID3v2 tag of a kind we cannot rewrite (version 2." +
                std::to_string(tag.Version) + "); not written";
        return false;
    }
    return true;
}

void RenderUpdate(const TTag& tag, uint8_t version, const std::vector<TFrame>& frames, TID3v2Update& update)
{
    const size_t needed = RenderedSize(frames);
    update.OldSize = tag.Exists ? tag.Size : 0;
    // Fits the old tag's room: the audio stays where it is.
    update.InPlace = tag.Exists && int64_t(needed) <= update.OldSize;
    const size_t padding = update.InPlace         ? size_t(update.OldSize) - needed
                           : needed < kNewTagSize ? kNewTagSize - needed
                                                  : kGrowPadding;
    update.Bytes = RenderTag(version, frames, padding);
}

bool WriteUpdate(TTagFileWriter& file, const TID3v2Update& update)
{
    return update.InPlace ? file.WriteInPlace(0, update.Bytes)
                          : file.Rebuild(update.Bytes, update.OldSize, -1, {});
}

}  // namespace

bool id3v2::EditFrames(const std::string& fileName,
                       const std::function<bool(uint8_t, std::vector<TFrame>&)>& edit, std::string* error)
{
    std::string why;
    TTagFileWriter file(fileName);
    bool ok = file.Open();
    if (!ok) why = file.Error();
    const TTag tag = ok ? ParseTag(file.Stream()) : TTag();
    ok = ok && CheckRewritable(tag, fileName, why);
    if (ok) {
        const uint8_t version = tag.Exists && tag.Version == 4 ? 4 : 3;
        std::vector<TFrame> frames = tag.Exists ? tag.Frames : std::vector<TFrame>();
        if (!edit(tag.Exists ? tag.Version : version, frames)) return true;
        TID3v2Update update;
        RenderUpdate(tag, version, frames, update);
        ok = WriteUpdate(file, update);
        if (!ok) why = file.Error();
    }
    if (!ok && error) *error = why;
    return ok;
}

void TID3v2::Clear()
{
    *this = TID3v2();
}

bool TID3v2::ReadTag(TRuvoStream& stream)
{
    Clear();
    const TTag tag = ParseTag(stream);
    Exists = tag.Exists;
    Version = tag.Version;
    Size = tag.Truncated || tag.Size > INT32_MAX ? 0 : int32_t(tag.Size);
    FillFields({tag.Version, tag.Frames}, *this);
    haveRead_ = true;
    read_ = *this;
    return stream.Size() >= 10;
}

bool TID3v2::ReadTag(const std::string& fileName)
{
    TRuvoFileStreamW stream(fileName, TRuvoFileStreamW::fmOpenRead | TRuvoFileStreamW::fmShareDenyNone);
    HoldSharedLock(stream);
    if (!stream.Valid()) {
        Clear();
        return false;
    }
    return ReadTag(stream);
}

bool TID3v2::PrepareWrite(TRuvoStream& stream, const std::string& fileName, TID3v2Update& update)
{
    error_.clear();
    const TTag tag = ParseTag(stream);
    if (!CheckRewritable(tag, fileName, error_)) return false;
    const uint8_t version = tag.Exists && tag.Version == 4 ? 4 : 3;
    std::vector<TFrame> frames = tag.Exists ? tag.Frames : std::vector<TFrame>();
    // Bodies of kept frames still follow the old layout (2.2 ones are the
    // same in 2.3 once converted); only their headers change.
    const FrameList list{tag.Version, frames};
    TID3v2 old;
    FillFields(list, old);
    // A field is written when the caller changed it from what it read; the
    // file's own value (perhaps another writer's) stays otherwise.
    const TID3v2Fields& base = haveRead_ ? read_ : old;
    auto changed = [](const WideString& v, const WideString& was, const WideString& onFile) {
        return v != was && v != onFile;
    };

    // Comment and link first: they are found by position in the list.
    const WideString comment = TrimControl(Comment);
    if (changed(comment, base.Comment, old.Comment)) {
        std::string language;
        const size_t at = FindComment(list, nullptr, &language);
        ReplaceAt(frames, at, "COMM",
                  comment.empty() ? std::vector<uint8_t>() : CommentFrameBody(language, comment));
    }
    const WideString link = TrimControl(Link);
    if (changed(link, base.Link, old.Link)) {
        const size_t at = FindLink(list, nullptr);
        ReplaceAt(frames, at, "WXXX", link.empty() ? std::vector<uint8_t>() : LinkFrameBody(link));
    }
    auto putText = [&](const char* id, const WideString& v) {
        ReplaceText(frames, id, v.empty() ? std::vector<uint8_t>() : TextFrameBody(v));
    };
    auto setText = [&](const char* id, const WideString& now, const WideString& was,
                       const WideString& onFile) {
        const WideString v = TrimControl(now);
        if (changed(v, was, onFile)) putText(id, v);
    };
    setText("TIT2", Title, base.Title, old.Title);
    setText("TPE1", Artist, base.Artist, old.Artist);
    setText("TALB", Album, base.Album, old.Album);
    if (changed(TrimControl(Year), base.Year, old.Year)) {
        // 2.4 keeps its dates in TDRC, 2.3 in TYER; a stray frame of the other
        // version would make readers disagree about the new year.
        ReplaceText(frames, version == 4 ? "TYER" : "TDRC", {});
        putText(version == 4 ? "TDRC" : "TYER", TrimControl(Year));
    }
    setText("TCON", Genre, base.Genre, old.Genre);
    setText("TCOM", Composer, base.Composer, old.Composer);
    setText("TENC", Encoder, base.Encoder, old.Encoder);
    setText("TCOP", Copyright, base.Copyright, old.Copyright);
    setText("TLAN", Language, base.Language, old.Language);
    // A track the caller did not change keeps its text ("3/12" stays).
    const WideString trackText = TrimControl(TrackText);
    if (trackText != base.TrackText && LeadingNumber(trackText) == Track)
        setText("TRCK", trackText, base.TrackText, old.TrackText);
    else if (Track != base.Track && Track != old.Track)
        putText("TRCK", Track ? AsciiToWide(std::to_string(Track)) : WideString());

    RenderUpdate(tag, version, frames, update);
    return true;
}

void TID3v2::Written()
{
    haveRead_ = true;
    read_ = *this;
}

bool TID3v2::WriteTag(const std::string& fileName)
{
    error_.clear();
    TTagFileWriter file(fileName);
    if (!file.Open()) {
        error_ = file.Error();
        return false;
    }
    TID3v2Update update;
    if (!PrepareWrite(file.Stream(), fileName, update)) return false;
    if (!WriteUpdate(file, update)) {
        error_ = file.Error();
        return false;
    }
    Written();
    return true;
}

bool TID3v2::RemoveTag(const std::string& fileName)
{
    error_.clear();
    TTagFileWriter file(fileName);
    if (!file.Open()) {
        error_ = file.Error();
        return false;
    }
    const TTag tag = ParseTag(file.Stream());
    if (!tag.Exists) return true;
    if (tag.Truncated) {
        error_ = fileName + ": the ID3v2 tag is larger than the file; not changed";
        return false;
    }
    if (!file.Rebuild({}, tag.Size, -1, {})) {
        error_ = file.Error();
        return false;
    }
    return true;
}

bool ReadID3v2Info(const std::string& fileName, TID3v2Info& info)
{
    TID3v2 t;
    if (!t.ReadTag(fileName)) return false;
    info.Track = uint8_t(t.Track & 0xFF);
    info.TrackText = t.TrackText;
    info.Title = t.Title;
    info.Artist = t.Artist;
    info.Album = t.Album;
    info.Comment = t.Comment;
    info.GenreName = t.Genre;
    info.Year = t.Year.substr(0, 4);
    info.Size = t.Size;
    info.Composer = t.Composer;
    info.Encoder = t.Encoder;
    info.Copyright = t.Copyright;
    info.Language = t.Language;
    info.Link = t.Link;
    return t.Exists;
}

bool WriteID3v2Info(const std::string& fileName, const TID3v2Info& info, std::string* error)
{
    TID3v2 t;
    if (!t.ReadTag(fileName)) {
        if (error) *error = fileName + ": cannot open the file";
        return false;
    }
    // The record holds a year of four characters and a track of one byte;
    // where those are the file's own values cut to fit, the file keeps them.
    if (info.Year != t.Year.substr(0, 4)) t.Year = info.Year;
    if (info.Track != (t.Track & 0xFF)) t.Track = info.Track, t.TrackText.clear();
    if (!info.TrackText.empty() && info.TrackText != t.TrackText &&
        LeadingNumber(info.TrackText) == info.Track)
        t.TrackText = info.TrackText, t.Track = info.Track;
    t.Title = info.Title;
    t.Artist = info.Artist;
    t.Album = info.Album;
    t.Comment = info.Comment;
    t.Composer = info.Composer;
    t.Encoder = info.Encoder;
    t.Link = info.Link;
    t.Genre = info.GenreName;
    const bool ok = t.WriteTag(fileName);
    if (!ok && error) *error = t.LastError();
    return ok;
}

}  // namespace ruvo::tags
