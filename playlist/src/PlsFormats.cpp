// The four playlist formats. Reading keeps what can be read: a field that is
// not a number reads as 0, a line that names no file is skipped.
#include <limits>

#include "LineReader.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/IniFile.h"
#include "ruvo/common/Unicode.h"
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
        stream.WriteAnsi(WideToAnsi(header));
        stream.WriteAnsi(WideToAnsi(out_));
        return;
    }
    static const uint8_t mark[2] = {0xFF, 0xFE};
    stream.WriteBuffer(mark, 2);
    stream.WriteBuffer(header.data(), static_cast<int64_t>(header.size() * 2));
    stream.WriteBuffer(out_.data(), static_cast<int64_t>(out_.size() * 2));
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
    out_ += PlcName(StoredName(e));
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
    out_ += e.Available ? u"1" : u"0";
    out_ += OneLine(StoredName(e)) + u"\r\n";
}

// ---- M3U ----

void TM3U_PlsManager::ReadLine(WideString& raw)
{
    const WideString line = WideTrim(UpToNul(raw));
    if (WideSameText(line, u"#EXTM3U")) return;
    if (line.rfind(u"#EXTINF", 0) == 0) {
        const size_t colon = line.find(u':');
        pending_ = colon == WideString::npos ? WideString() : line.substr(colon + 1);
        return;
    }
    if (line.empty() || line[0] == u'#') return;
    TRuvoPlaylistEntry e;
    e.Available = true;
    e.SetText(slFileName, ResolvePath(line, FileName));
    const size_t comma = pending_.find(u',');
    const WideString seconds = WideTrim(WideStringView(pending_).substr(0, comma));
    int32_t value = 0;
    if (!seconds.empty() && TryStrToInt(seconds, value)) e.Numbers.Duration = SecondsToMs(value);
    e.SetText(slTitle, comma == WideString::npos ? WideString() : pending_.substr(comma + 1));
    Keep(std::move(e));
}

void TM3U_PlsManager::WriteEntry(const TRuvoPlaylistEntry& e)
{
    const WideString artist = e.GetText(slArtist);
    out_ += u"#EXTINF:" + Number(e.Numbers.Duration / 1000) + u',' +
            OneLine((artist.empty() ? WideString() : artist + u" - ") + e.GetText(slTitle)) + u"\r\n";
    WideString name = OneLine(StoredName(e));
    // A relative name starting with "#" would read back as a comment.
    if (!name.empty() && name[0] == u'#') name = OneLine(e.GetText(slFileName));
    out_ += name + u"\r\n";
}

// ---- PLS ----

void TPLS_PlsManager::ReadFrom(TRuvoStream& stream)
{
    TRuvoIniFileW ini;
    ini.LoadFromStream(stream);
    const WideString section = u"playlist";
    int32_t count = 0;
    if (!TryStrToInt(WideTrim(ini.ReadString(section, u"NumberOfEntries", u"0")), count)) count = 0;
    // Every entry needs at least its own line.
    const int sectionIndex = ini.FindSection(section);
    const TRuvoStringListW* lines = sectionIndex >= 0 ? ini.SectionLines(sectionIndex) : nullptr;
    const int32_t most = lines ? lines->Count() : 0;
    if (count > most) count = most;
    for (int32_t n = 1; n <= count; ++n) {
        const WideString num = Number(n);
        TRuvoPlaylistEntry e;
        e.SetText(slTitle, ini.ReadString(section, u"Title" + num, u"", true));
        int32_t length = 0;
        if (!TryStrToInt(WideTrim(ini.ReadString(section, u"LENGTH" + num, u"0", true)), length)) length = 0;
        e.Numbers.Duration = SecondsToMs(length);
        const WideString name = ResolvePath(ini.ReadString(section, u"File" + num, u"", true), FileName);
        e.SetText(slFileName, name);
        const WideString active = ini.ReadString(section, u"ACTIVE" + num, u"1", true);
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
    out_ += u"File" + n + u'=' + OneLine(StoredName(e)) + u"\r\n";
    out_ += u"title" + n + u'=' + OneLine(e.GetText(slTitle)) + u"\r\n";
    out_ += u"length" + n + u'=' + Number(e.Numbers.Duration / 1000) + u"\r\n";
    out_ += u"Active" + n + u'=' + (e.Available ? u"1" : u"0") + u"\r\n";
}

}  // namespace ruvo
