// The four playlist formats. Reading keeps what can be read: a field that is
// not a number reads as 0, a line that names no file is skipped.
#include <functional>
#include <limits>
#include <map>

#include "LineReader.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/IniFile.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playlist/Address.h"
#include "ruvo/playlist/Paths.h"
#include "ruvo/playlist/PlsManager.h"

namespace ruvo {

namespace {

// A decimal integer over the whole field (optional sign), else 0.
int64_t FieldNumber(WideStringView text)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    if (i == text.size() || text.size() - i > 18) return 0;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9') return 0;
        value = value * 10 + (text[i] - u'0');
    }
    return negative ? -value : value;
}

uint32_t ToU32(int64_t v)
{
    return v < 0 || v > std::numeric_limits<uint32_t>::max() ? 0 : static_cast<uint32_t>(v);
}

uint32_t SecondsToMs(int64_t seconds)
{
    return seconds <= 0 ? 0 : ToU32(seconds * 1000);
}

WideString Number(int64_t v)
{
    return AsciiToWide(std::to_string(v));
}

// Line breaks inside a field would split the record.
WideString OneLine(WideString text)
{
    for (char16_t& c : text)
        if (c == u'\r' || c == u'\n' || c == 0x2028) c = u' ';
    return text;
}

// A "|" would shift every later field: texts store it as "/", file names as
// "%7C". So that a name holding "%7C" itself comes back, a "%" of a name is
// stored as "%25" where "7C" or "25" follows it, and only there; every other
// name (addresses with "%20" among them) is stored as it is.
WideString PlcText(const WideString& text)
{
    WideString out = OneLine(text);
    for (char16_t& c : out)
        if (c == u'|') c = u'/';
    return out;
}

bool EscapeCodeAt(WideStringView name, size_t i)
{
    if (i + 1 >= name.size()) return false;
    return (name[i] == u'7' && (name[i + 1] == u'C' || name[i + 1] == u'c')) ||
           (name[i] == u'2' && name[i + 1] == u'5');
}

WideString PlcName(const WideString& name)
{
    const WideString line = OneLine(name);
    WideString out;
    out.reserve(line.size());
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == u'|')
            out += u"%7C";
        else if (line[i] == u'%' && EscapeCodeAt(line, i + 1))
            out += u"%25";
        else
            out.push_back(line[i]);
    }
    return out;
}

WideString UnescapeName(WideStringView name)
{
    WideString out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == u'%' && EscapeCodeAt(name, i + 1)) {
            const bool percent = name[i + 1] == u'2';
            if (!percent) {
                out.push_back(u'|');
                i += 2;
                continue;
            }
            if (EscapeCodeAt(name, i + 3)) {
                out.push_back(u'%');
                i += 2;
                continue;
            }
        }
        out.push_back(name[i]);
    }
    return out;
}

// Cuts the fields of a PLC line one at a time; a missing field is empty.
class FieldCutter {
public:
    explicit FieldCutter(WideStringView line) : line_(line) {}
    WideStringView Next()
    {
        if (pos_ >= line_.size()) return {};
        size_t bar = line_.find(u'|', pos_);
        if (bar == WideStringView::npos) bar = line_.size();
        WideStringView field = line_.substr(pos_, bar - pos_);
        pos_ = bar + 1;
        return field;
    }

private:
    WideStringView line_;
    size_t pos_ = 0;
};

// Entry texts end at a NUL; a line is cut there before it is trimmed, so
// what is read is what a rewrite gives back.
WideStringView UpToNul(WideStringView text)
{
    return text.substr(0, text.find(u'\0'));
}

}  // namespace

// ---- PLC ----

void TPLC_PlsManager::Keep(TRuvoPlaylistEntry&& entry)
{
    if (entry.TextEmpty(slFileName)) return;
    if (OnEntryRead) OnEntryRead(entry);
    parsed_.push_back(std::make_unique<TRuvoPlaylistEntry>(std::move(entry)));
}

WideString TPLC_PlsManager::StoredName(const TRuvoPlaylistEntry& entry) const
{
    return RelativePath(entry.GetText(slFileName), FileName, FullPath);
}

bool TPLC_PlsManager::TransferEntry(TRuvoPlaylistEntry& entry)
{
    if (Writing) return Append(entry);
    std::unique_ptr<TRuvoPlaylistEntry> next = TakeEntry();
    if (!next) return false;
    entry = std::move(*next);
    return true;
}

std::unique_ptr<TRuvoPlaylistEntry> TPLC_PlsManager::TakeEntry()
{
    if (Writing || next_ >= parsed_.size()) return nullptr;
    std::unique_ptr<TRuvoPlaylistEntry> entry = std::move(parsed_[next_++]);
    if (next_ == parsed_.size()) {
        parsed_.clear();
        parsed_.shrink_to_fit();
        next_ = 0;
    }
    return entry;
}

bool TPLC_PlsManager::Append(const TRuvoPlaylistEntry& entry)
{
    if (!Writing) return false;
    WriteEntry(entry);
    ++written_;
    return true;
}

void TPLC_PlsManager::ReadFrom(TRuvoStream& stream)
{
    ForEachTextLine(stream, [this](WideString& line) { ReadLine(line); });
}

void TPLC_PlsManager::WriteTo(TRuvoStream& stream)
{
    const WideString header = Header();
    if (AnsiFile()) {
        stream.WriteAnsi(EncodeText(header));
        stream.WriteAnsi(bytes_);
        return;
    }
    static const uint8_t mark[2] = {0xFF, 0xFE};
    stream.WriteBuffer(mark, 2);
    stream.WriteBuffer(header.data(), static_cast<int64_t>(header.size() * 2));
    stream.WriteBuffer(out_.data(), static_cast<int64_t>(out_.size() * 2));
}

std::string TPLC_PlsManager::EncodeText(const WideString& text) const
{
    return Utf8File() ? WideToUtf8(text) : WideToAnsi(text);
}

void TPLC_PlsManager::Put(const WideString& text)
{
    if (AnsiFile())
        bytes_ += EncodeText(text);
    else
        out_ += text;
}

void TPLC_PlsManager::PutName(const WideString& name)
{
    if (!AnsiFile()) {
        out_ += name;
        return;
    }
    // An 8-bit file in UTF-8 holds a name as its bytes on the disk, so a
    // name that is not UTF-8 is found again by this and other players.
    bytes_ += Utf8File() || IsUtf8CodePage(SystemCodePage()) ? NativePath(name) : WideToAnsi(name);
}

void TPLC_PlsManager::ReadLine(WideString& raw)
{
    const WideString line = WideTrim(raw);
    if (line.empty()) return;
    FieldCutter f(line);
    TRuvoPlaylistEntry e;
    e.Available = f.Next() != u"0";
    const WideString name = ResolvePath(UnescapeName(f.Next()), FileName);
    const WideStringView artist = f.Next(), album = f.Next(), genre = f.Next(), title = f.Next();
    TFullInfoNumbers& n = e.Numbers;
    n.Duration = ToU32(FieldNumber(f.Next()));
    n.FileSize = std::max<int64_t>(FieldNumber(f.Next()), 0);
    const int64_t rating = FieldNumber(f.Next());
    n.Rating = rating >= 0 && rating <= 255 ? static_cast<uint8_t>(rating) : 0;
    const WideStringView year = f.Next();
    e.SetTexts({{slFileName, name},
                {slArtist, artist},
                {slAlbum, album},
                {slGenre, genre},
                {slTitle, title},
                {slYear, year}});
    n.SampleRate = ToU32(FieldNumber(f.Next()));
    n.Bitrate = ToU32(FieldNumber(f.Next()));
    const int64_t channels = FieldNumber(f.Next());
    n.Channels = channels >= 0 && channels <= 255 ? static_cast<uint8_t>(channels) : 0;
    Keep(std::move(e));
}

void TPLC_PlsManager::WriteEntry(const TRuvoPlaylistEntry& e)
{
    const TFullInfoNumbers& n = e.Numbers;
    out_ += e.Available ? u"1|" : u"0|";
    PutName(PlcName(StoredName(e)));
    for (int slot : {slArtist, slAlbum, slGenre, slTitle}) {
        out_ += u'|';
        out_ += PlcText(e.GetText(slot));
    }
    out_ += u'|' + Number(n.Duration) + u'|' + Number(n.FileSize) + u'|' + Number(n.Rating) + u'|' +
            PlcText(e.GetText(slYear)) + u'|' + Number(n.SampleRate) + u'|' + Number(n.Bitrate) + u'|' +
            Number(n.Channels) + u"|\r\n";
}

// ---- PLA ----

void TPLA_PlsManager::ReadLine(WideString& raw)
{
    // The name runs to the end of the line, blanks included.
    const WideStringView line = UpToNul(raw);
    if (line.empty()) return;
    TRuvoPlaylistEntry e;
    e.Available = line[0] == u'1';
    e.SetText(slFileName, ResolvePath(WideString(line.substr(1)), FileName));
    Keep(std::move(e));
}

void TPLA_PlsManager::WriteEntry(const TRuvoPlaylistEntry& e)
{
    Put(e.Available ? u"1" : u"0");
    PutName(OneLine(StoredName(e)));
    Put(u"\r\n");
}

// ---- M3U ----

namespace {

// "#EXTINF" seconds: a whole number or one with a fraction ("12.5"), as other
// players write them; anything else (or a negative value) is 0.
uint32_t ExtinfMs(WideStringView text)
{
    int32_t whole = 0;
    if (TryStrToInt(text, whole)) return SecondsToMs(whole);
    const size_t dot = text.find(u'.');
    if (dot == WideStringView::npos || dot == 0 || dot + 1 >= text.size()) return 0;
    const int64_t seconds = FieldNumber(text.substr(0, dot));
    if (seconds < 0 || text[0] == u'-') return 0;
    int64_t ms = 0, scale = 100;
    for (size_t i = dot + 1; i < text.size(); ++i, scale /= 10) {
        if (text[i] < u'0' || text[i] > u'9') return 0;
        ms += (text[i] - u'0') * scale;
    }
    return ToU32(seconds * 1000 + ms);
}

bool IsLineBreakByte(char c)
{
    return c == '\r' || c == '\n';
}

}  // namespace

namespace {

// The lines of an 8-bit or UTF-16 playlist, each handed to onLine as text.
// In UTF-8 (utf8File, or the system code page) a line that is not valid
// UTF-8 holds a name whose bytes are on the disk, which is kept as it is, or
// else text in the tag code page (Windows-1252 unless set), as Windows
// players write it; one line at a time, so such a line leaves the others
// alone. nameAt gives where a line's file name would start (npos: none).
// Another system code page reads every line in it, as before.
void ReadPlaylistLines(TRuvoStream& stream, const WideString& playlistFile, bool utf8File,
                       const std::function<size_t(std::string_view raw)>& nameAt,
                       const std::function<void(WideString& line)>& onLine)
{
    std::vector<uint8_t> bytes = stream.ReadAll();
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        TRuvoMemoryStream wide(std::move(bytes));
        ForEachTextLine(wide, onLine);
        return;
    }
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    const std::string system = SystemCodePage();
    const bool utf8 = utf8File || IsUtf8CodePage(system);
    std::vector<WideString> pieces;
    size_t i = 0;
    while (i < text.size()) {
        size_t end = i;
        while (end < text.size() && !IsLineBreakByte(text[end])) ++end;
        const std::string_view raw = text.substr(i, end - i);
        WideString line;
        if (!utf8) {
            line = CodePageToWide(raw, system);
        } else if (IsValidUtf8(raw)) {
            line = Utf8ToWide(raw);
        } else {
            const size_t at = nameAt(raw);
            if (at <= raw.size() && IsValidUtf8(raw.substr(0, at))) {
                WideString name = PathFromNative(raw.substr(at));
                if (WideFileExists(ResolvePath(name, playlistFile)))
                    line = Utf8ToWide(raw.substr(0, at)) + name;
            }
            if (line.empty()) line = CodePageToWide(raw, TagCodePage());
        }
        if (line.find(u'\x2028') == WideString::npos) {
            onLine(line);
        } else {
            pieces.clear();
            SplitLines(line, pieces);
            for (WideString& piece : pieces) onLine(piece);
        }
        // Breaks, and NULs after a break, end the line.
        i = end;
        while (i < text.size() && (IsLineBreakByte(text[i]) || text[i] == '\0')) ++i;
    }
}

}  // namespace

void TM3U_PlsManager::ReadFrom(TRuvoStream& stream)
{
    ReadPlaylistLines(
        stream, FileName, utf8_,
        [](std::string_view raw) {
            return raw.empty() || raw[0] == '#' ? std::string_view::npos : size_t{0};
        },
        [this](WideString& line) { ReadLine(line); });
}

void TM3U_PlsManager::ReadLine(WideString& raw)
{
    const WideStringView name = UpToNul(raw);
    const WideString line = WideTrim(name);
    if (WideSameText(line, u"#EXTM3U")) return;
    if (line.rfind(u"#EXTINF", 0) == 0) {
        const size_t colon = line.find(u':');
        pending_ = colon == WideString::npos ? WideString() : line.substr(colon + 1);
        return;
    }
    if (line.empty() || line[0] == u'#') return;
    TRuvoPlaylistEntry e;
    e.Available = true;
    // The name as it stands: blanks at its ends belong to it.
    e.SetText(slFileName, ResolvePath(FileUriToPath(name), FileName));
    const size_t comma = pending_.find(u',');
    // Attributes some players put after the seconds ("-1 tvg-id=...") end at a blank.
    WideString seconds = WideTrim(WideStringView(pending_).substr(0, comma));
    seconds = seconds.substr(0, seconds.find(u' '));
    if (!seconds.empty()) e.Numbers.Duration = ExtinfMs(seconds);
    e.SetText(slTitle, comma == WideString::npos ? WideString() : pending_.substr(comma + 1));
    Keep(std::move(e));
}

void TM3U_PlsManager::WriteEntry(const TRuvoPlaylistEntry& e)
{
    const WideString artist = e.GetText(slArtist);
    Put(u"#EXTINF:" + Number(e.Numbers.Duration / 1000) + u',' +
        OneLine((artist.empty() ? WideString() : artist + u" - ") + e.GetText(slTitle)) + u"\r\n");
    WideString name = OneLine(StoredName(e));
    // A relative name starting with "#" would read back as a comment.
    if (!name.empty() && name[0] == u'#') name = OneLine(e.GetText(slFileName));
    PutName(name);
    Put(u"\r\n");
}

// ---- PLS ----

namespace {

// "File12" and the like: the field (0 file, 1 title, 2 length, 3 active) and
// its number, ignoring case; false for other keys.
bool PlsKey(WideStringView key, int& field, int64_t& number)
{
    static const WideStringView names[] = {u"file", u"title", u"length", u"active"};
    for (int f = 0; f < 4; ++f) {
        const WideStringView name = names[f];
        if (key.size() <= name.size() || !WideSameText(key.substr(0, name.size()), name)) continue;
        const WideStringView digits = key.substr(name.size());
        for (char16_t c : digits)
            if (c < u'0' || c > u'9') return false;
        number = FieldNumber(digits);
        field = f;
        return number > 0;
    }
    return false;
}

}  // namespace

void TPLS_PlsManager::ReadFrom(TRuvoStream& stream)
{
    // Every "FileN" of the first [playlist] section, in the order of N:
    // other players write no NumberOfEntries or a wrong one, keys in any
    // case and blanks around "=". The first of equal keys wins, as in the
    // INI store.
    struct Fields {
        WideString texts[4];
        bool present[4] = {};
    };
    std::map<int64_t, Fields> entries;
    enum { Before, Inside, After } where = Before;
    auto onLine = [&](WideString& line) {
        if (!line.empty() && line[0] == u'[') {
            const bool playlist = line.size() >= 2 &&
                                  WideSameText(WideStringView(line).substr(1, line.size() - 2), u"playlist");
            if (where == Inside) where = After;
            if (where == Before && playlist) where = Inside;
            return;
        }
        const size_t eq = line.find(u'=');
        if (where != Inside || eq == WideString::npos) return;
        int field = 0;
        int64_t number = 0;
        if (!PlsKey(WideTrim(WideStringView(line).substr(0, eq)), field, number)) return;
        Fields& f = entries[number];
        if (f.present[field]) return;
        f.present[field] = true;
        WideStringView value = WideStringView(line).substr(eq + 1);
        while (!value.empty() && (value[0] == u' ' || value[0] == u'\t')) value.remove_prefix(1);
        f.texts[field] = WideString(value);
    };
    auto nameAt = [](std::string_view raw) {
        size_t at = raw.find('=');
        if (at == std::string_view::npos) return at;
        ++at;
        while (at < raw.size() && (raw[at] == ' ' || raw[at] == '\t')) ++at;
        return at;
    };
    ReadPlaylistLines(stream, FileName, false, nameAt, onLine);
    for (auto& [number, f] : entries) {
        if (!f.present[0]) continue;
        TRuvoPlaylistEntry e;
        e.SetText(slTitle, f.texts[1]);
        e.Numbers.Duration = f.present[2] ? ExtinfMs(WideTrim(f.texts[2])) : 0;
        const WideString name = ResolvePath(FileUriToPath(f.texts[0]), FileName);
        e.SetText(slFileName, name);
        const WideString& active = f.texts[3];
        e.Available = active.empty() || active[0] == u'1';
        e.Numbers.FileSize = name.empty() ? 0 : WideFileSize(name);
        Keep(std::move(e));
    }
}

WideString TPLS_PlsManager::Header() const
{
    return u"[playlist]\r\nNumberOfEntries=" + Number(written_) + u"\r\n";
}

void TPLS_PlsManager::WriteEntry(const TRuvoPlaylistEntry& e)
{
    const WideString n = Number(written_ + 1);
    Put(u"File" + n + u'=');
    PutName(OneLine(StoredName(e)));
    Put(u"\r\ntitle" + n + u'=' + OneLine(e.GetText(slTitle)) + u"\r\n");
    Put(u"length" + n + u'=' + Number(e.Numbers.Duration / 1000) + u"\r\n");
    Put(u"Active" + n + u'=' + (e.Available ? u"1" : u"0") + u"\r\n");
}

}  // namespace ruvo
