/*
 * Holds INI text in memory as an ordered list of sections, each pointing to its own list of raw
 * lines. Reads and writes go through FindSection and FindKey, which use case-folded name indexes
 * instead of scanning the lines. An index is valid only while its recorded revision matches its
 * list; small edits carry the revision forward, and others leave it to be rebuilt at the next
 * lookup. Changes reach the disk through UpdateFile, called directly or by the destructor when
 * AutoSave is set.
 */
#include "ruvo/common/IniFile.h"

#include <algorithm>
#include <limits>

#include <sys/stat.h>

#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Unicode.h"

namespace ruvo {

namespace {

const WideString kDemoDefault = u"__DEMOSTR";

// The key of a line: the text before its first "="; a line without one (a
// comment) has no key and matches no key, the empty one included.
bool LineKey(const WideString& line, WideStringView& key)
{
    const size_t eq = line.find(u'=');
    if (eq == WideString::npos) return false;
    // The view points into the line, so it must not outlive a change to that line.
    key = WideStringView(line).substr(0, eq);
    return true;
}

// A value must stay on its line: line breaks inside it become spaces.
WideString OneLine(const WideString& text)
{
    // Each character is replaced on its own, so a CR LF pair becomes two spaces.
    WideString out = text;
    for (char16_t& c : out)
        if (c == u'\r' || c == u'\n' || c == u'\x2028') c = u' ';
    return out;
}

bool FileExists(const WideString& name)
{
    struct stat st;
    return !name.empty() && ::stat(NativePath(name).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

int HexDigit(char16_t c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

// Accepts leading blanks, a sign, and decimal or hexadecimal digits after "$" or "0x". Trailing
// blanks and an empty number fail, and value is left untouched on failure.
bool TryStrToInt(WideStringView text, int32_t& value)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    int base = 10;
    if (i < text.size() && text[i] == u'$') {
        base = 16, ++i;
    } else if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16, i += 2;
    }
    if (i >= text.size()) return false;
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        const int d = HexDigit(text[i]);
        if (d < 0 || d >= base) return false;
        v = v * base + d;
        // Checked after each digit, so the 64-bit total cannot overflow however long the text is.
        // 0x80000000 is let through in decimal because it is valid once negated; the range test
        // below rejects it when positive.
        if (v > (base == 16 ? int64_t{0xFFFFFFFF} : int64_t{0x80000000})) return false;
    }
    // Unsigned hexadecimal covers all 32 bits and wraps: "$FFFFFFFF" gives -1.
    if (base == 16 && !negative) {
        value = static_cast<int32_t>(static_cast<uint32_t>(v));
        return true;
    }
    if (negative) v = -v;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
    value = static_cast<int32_t>(v);
    return true;
}

TRuvoIniFileW::TRuvoIniFileW(const WideString& fileName, bool autoSave)
    : FileName(fileName), AutoSave(autoSave)
{
    if (FileExists(FileName)) LoadFromFile();
}

// Leaves loading to a derived class: a call made from the base constructor would run the base
// LoadFromStream, not the derived one.
TRuvoIniFileW::TRuvoIniFileW(const WideString& fileName, bool autoSave, DeferLoad)
    : FileName(fileName), AutoSave(autoSave)
{
}

TRuvoIniFileW::~TRuvoIniFileW()
{
    // The result is dropped here, so a caller that must know about a failed save calls UpdateFile
    // itself and clears AutoSave first, as FreeMainConfig does.
    if (!FileName.empty() && AutoSave) UpdateFile();
}

void TRuvoIniFileW::LoadFromFile()
{
    TRuvoFileStreamW file(FileName, TRuvoFileStreamW::fmShareDenyNone);
    if (!file.Valid()) {
        // A file that cannot be opened leaves an empty store, not the previous contents.
        Clear();
        return;
    }
    LoadFromStream(file);
}

void TRuvoIniFileW::LoadFromStream(TRuvoStream& stream)
{
    // All lines first, then into sections: faster than one by one, as the
    // lines' memory comes out of the allocator in one run.
    std::vector<WideString> lines;
    ReadTextLines(stream, lines);
    AddLines(std::move(lines));
}

void TRuvoIniFileW::AddLines(const std::vector<WideString>& lines)
{
    // The temporary copy selects the overload below, which moves the strings out of its argument.
    AddLines(std::vector<WideString>(lines));
}

void TRuvoIniFileW::AddLines(std::vector<WideString>&& lines)
{
    // Starts without a section, so lines before the first header are not kept.
    TRuvoStringListW* current = nullptr;
    for (WideString& line : lines) AddLine(std::move(line), current);
}

void TRuvoIniFileW::AddLine(WideString&& line, TRuvoStringListW*& current)
{
    if (!line.empty() && line[0] == u'[') {
        // The name is the line without its first and last characters,
        // whatever the last one is.
        current = AddSection(line.size() >= 2 ? line.substr(1, line.size() - 2) : WideString());
    } else if (current) {
        current->Add(std::move(line));
    }
}

TRuvoStringListW* TRuvoIniFileW::AddSection(const WideString& name)
{
    auto lines = std::make_unique<TRuvoStringListW>();
    TRuvoStringListW* raw = lines.get();
    // owned_ holds the lines' lifetime; Sections carries only the raw pointer.
    owned_[raw].lines = std::move(lines);
    // Asked before the list changes, since adding the name moves the list's revision past the
    // index's.
    const bool current = sections_.Current(Sections);
    Sections.AddObject(name, raw);
    if (current) NoteAppended(&sections_, Sections, WideFoldText(name), Sections.Count() - 1);
    return raw;
}

void TRuvoIniFileW::FreeSection(int index)
{
    auto* lines = static_cast<TRuvoStringListW*>(Sections.Objects(index));
    const bool current = sections_.Current(Sections);
    // Copied before the deletion, because NoteDeleted still needs the name to find its index
    // entry.
    const WideString name = Sections.Strings(index);
    Sections.Delete(index);
    NoteDeleted(&sections_, Sections, current, index, name);
    // Last, so that Sections never points to freed lines.
    owned_.erase(lines);
}

// Keeps a current index current after an append, saving a full rebuild. The caller must know the
// index matched the list before the append.
void TRuvoIniFileW::NoteAppended(NameIndex* index, const TRuvoStringListW& list, WideString folded, int line)
{
    if (!index) return;
    index->first.emplace(std::move(folded), line);  // an earlier equal name stays first
    index->revision = list.Revision();
}

void TRuvoIniFileW::NoteDeleted(NameIndex* index, const TRuvoStringListW& list, bool wasCurrent, int line,
                                WideStringView name)
{
    if (!index || !wasCurrent || line != list.Count()) return;  // rebuilt at the next lookup
    const auto it = index->first.find(WideFoldText(name));
    // With duplicate names the entry may belong to an earlier line, which must stay.
    if (it != index->first.end() && it->second == line) index->first.erase(it);
    index->revision = list.Revision();
}

int TRuvoIniFileW::FindSection(const WideString& section)
{
    // Sections may have been deleted since the last lookup, so an index past the end is dropped.
    if (LastSection < 0 || LastSection >= Sections.Count()) LastSection = -1;
    if (!sections_.Current(Sections)) {
        sections_.first.clear();
        // emplace keeps the existing entry, so the first of several equal names wins.
        for (int i = 0; i < Sections.Count(); ++i)
            sections_.first.emplace(WideFoldText(Sections.StringRef(i)), i);
        sections_.revision = Sections.Revision();
        sections_.built = true;
        Comparisons += static_cast<uint64_t>(Sections.Count());
    }
    ++Comparisons;
    const auto it = sections_.first.find(WideFoldText(section));
    if (it == sections_.first.end()) return -1;
    LastSection = it->second;
    return it->second;
}

TRuvoIniFileW::NameIndex* TRuvoIniFileW::KeyIndex(const TRuvoStringListW& lines)
{
    const auto it = owned_.find(&lines);
    // Null for a list that owned_ does not hold; callers then go without an index.
    return it == owned_.end() ? nullptr : &it->second.keys;
}

int TRuvoIniFileW::FindKey(TRuvoStringListW& lines, const WideString& key)
{
    NameIndex* index = KeyIndex(lines);
    if (!index) {
        // Lines the store does not own (set from outside): searched in turn.
        for (int i = 0; i < lines.Count(); ++i) {
            ++Comparisons;
            WideStringView name;
            if (LineKey(lines.StringRef(i), name) && WideSameText(name, key)) return i;
        }
        return -1;
    }
    // Also catches lines changed directly through the list, as long as its revision moved.
    if (!index->Current(lines)) {
        index->first.clear();
        for (int i = 0; i < lines.Count(); ++i) {
            WideStringView name;
            if (LineKey(lines.StringRef(i), name)) index->first.emplace(WideFoldText(name), i);
        }
        index->revision = lines.Revision();
        index->built = true;
        Comparisons += static_cast<uint64_t>(lines.Count());
    }
    ++Comparisons;
    const auto it = index->first.find(WideFoldText(key));
    return it == index->first.end() ? -1 : it->second;
}

TRuvoStringListW* TRuvoIniFileW::SectionLines(int index)
{
    return static_cast<TRuvoStringListW*>(Sections.Objects(index));
}

WideString TRuvoIniFileW::ReadString(const WideString& section, const WideString& key, const WideString& def,
                                     bool remove)
{
    const int s = FindSection(section);
    if (s < 0) return def;
    TRuvoStringListW* lines = SectionLines(s);
    const int k = FindKey(*lines, key);
    if (k < 0) return def;
    // The value follows the stored name and its "=" (the stored name can
    // differ in length from the key when case mapping changes the length).
    const WideString& stored = lines->StringRef(k);
    // The first "=" ends the name, so "a=b=c" has the value "b=c". The value is copied before the
    // line may be deleted.
    WideString value = stored.substr(stored.find(u'=') + 1);
    if (remove) {
        NameIndex* index = KeyIndex(*lines);
        // Must be read before the deletion, as must the name below: stored refers to the line
        // being removed.
        const bool current = index && index->Current(*lines);
        const WideString name = stored.substr(0, stored.find(u'='));
        lines->Delete(k);
        NoteDeleted(index, *lines, current, k, name);
    }
    return value;
}

void TRuvoIniFileW::WriteString(const WideString& section, const WideString& key, const WideString& value)
{
    // A section name or key with a line break would split its line at the
    // next load; they are stored with spaces, as values are.
    const WideString name = OneLine(section);
    const WideString oneKey = OneLine(key);
    // A key that could not be read back is not written: a line beginning
    // with "[" would load as a section header and carry the section's later
    // lines away; a key holding "=" would read as a shorter key.
    if ((!oneKey.empty() && oneKey[0] == u'[') || oneKey.find(u'=') != WideString::npos) return;
    const int s = FindSection(name);
    // A missing section is created at the end even when the value is empty.
    TRuvoStringListW* lines = s < 0 ? AddSection(name) : SectionLines(s);
    // For example, key "K" with the value "x", a line feed and "y" is stored as "K=x y".
    const WideString line = oneKey + u"=" + OneLine(value);
    const int k = FindKey(*lines, oneKey);
    NameIndex* index = KeyIndex(*lines);  // current after FindKey
    if (k >= 0) {
        lines->SetStrings(k, line);  // the same key: the index holds
        if (index) index->revision = lines->Revision();
    } else {
        lines->Add(line);
        // FindKey has just brought the index up to date, which NoteAppended relies on.
        NoteAppended(index, *lines, WideFoldText(oneKey), lines->Count() - 1);
    }
}

int32_t TRuvoIniFileW::ReadInteger(const WideString& section, const WideString& key, int32_t def, bool remove)
{
    // The default passes through the same parsing as a stored value. A key that exists with an
    // empty or non-numeric value throws instead of giving the default.
    const WideString text = ReadString(section, key, AsciiToWide(std::to_string(def)), remove);
    int32_t value;
    if (!TryStrToInt(text, value))
        throw EConvertError("'" + WideToUtf8(text) + "' is not a valid integer value");
    return value;
}

void TRuvoIniFileW::WriteInteger(const WideString& section, const WideString& key, int32_t value)
{
    WriteString(section, key, AsciiToWide(std::to_string(value)));
}

bool TRuvoIniFileW::ReadBool(const WideString& section, const WideString& key, bool def, bool remove)
{
    // Only the exact text "1" is true; "true" or an empty value reads as false even when def is
    // true.
    return ReadString(section, key, def ? u"1" : u"0", remove) == u"1";
}

void TRuvoIniFileW::WriteBool(const WideString& section, const WideString& key, bool value)
{
    WriteString(section, key, value ? u"1" : u"0");
}

// Decodes pairs of hexadecimal digits and appends the bytes to the stream. The result tells
// whether there was any text, not whether all of it decoded.
bool TRuvoIniFileW::ReadBinaryStream(const WideString& section, const WideString& key, TRuvoStream* stream)
{
    if (!stream) return false;
    const WideString text = ReadString(section, key, WideString());
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    // An odd last digit is ignored: "41420" gives the bytes 41 and 42.
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        // Bytes before the first bad pair are kept and the rest is dropped.
        if (hi < 0 || lo < 0) break;
        bytes.push_back(static_cast<uint8_t>(hi << 4 | lo));
    }
    if (!bytes.empty()) stream->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    return !text.empty();
}

void TRuvoIniFileW::WriteBinaryStream(const WideString& section, const WideString& key, TRuvoStream& stream)
{
    static const char16_t digits[] = u"0123456789ABCDEF";
    // Gathered whole, then written as two upper-case digits per byte, high half first: the byte 79
    // becomes "4F".
    const std::vector<uint8_t> bytes = stream.ReadAll();
    WideString text;
    text.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 15]);
    }
    WriteString(section, key, text);
}

void TRuvoIniFileW::ReadSection(const WideString& section, TRuvoStringListW& list)
{
    // Cleared before the lookup, so an unknown section gives an empty list.
    list.Clear();
    const int s = FindSection(section);
    if (s < 0) return;
    TRuvoStringListW* lines = SectionLines(s);
    for (int i = 0; i < lines->Count(); ++i) {
        WideString name = lines->Names(i);
        // Lines without a name, such as comments, are skipped; a repeated key is listed once per
        // line.
        if (!name.empty()) list.Add(name);
    }
}

bool TRuvoIniFileW::SectionExists(const WideString& section)
{
    return FindSection(section) >= 0;
}

bool TRuvoIniFileW::ValueExists(const WideString& section, const WideString& key)
{
    // A marker default tells a missing key from one with an empty value, which counts as existing.
    return ReadString(section, key, kDemoDefault) != kDemoDefault;
}

void TRuvoIniFileW::EraseSection(const WideString& section)
{
    const int s = FindSection(section);
    // Removes the first section of that name only.
    if (s >= 0) FreeSection(s);
}

void TRuvoIniFileW::DeleteKey(const WideString& section, const WideString& key)
{
    const int s = FindSection(section);
    if (s < 0) return;
    TRuvoStringListW* lines = SectionLines(s);
    const int k = FindKey(*lines, key);
    if (k < 0) return;
    NameIndex* index = KeyIndex(*lines);
    const WideString stored = lines->Strings(k);
    lines->Delete(k);
    // FindKey left the index current, so having one is enough to pass as current.
    NoteDeleted(index, *lines, index != nullptr, k, WideStringView(stored).substr(0, stored.find(u'=')));
}

void TRuvoIniFileW::Clear()
{
    // The names and raw pointers go before the lines they point to.
    Sections.Clear();
    owned_.clear();
    sections_ = NameIndex();
}

bool TRuvoIniFileW::SaveToStream(TRuvoStream& stream, bool ansi) const
{
    // The whole text is built first and written in one call; a blank line follows every section.
    WideString text;
    for (int s = 0; s < Sections.Count(); ++s) {
        text += u"[";
        text += Sections.StringRef(s);
        text += u"]\r\n";
        const auto* lines = static_cast<const TRuvoStringListW*>(Sections.Objects(s));
        for (int i = 0; i < lines->Count(); ++i) {
            text += lines->StringRef(i);
            text += u"\r\n";
        }
        text += u"\r\n";
    }
    stream.WriteText(text, ansi);
    return true;
}

bool TRuvoIniFileW::UpdateFile()
{
    // Commit is reached only after the whole text was written; a failed open or a stream error
    // returns false before it.
    TRuvoAtomicFileW file(FileName);
    if (!file.Valid()) return false;
    try {
        SaveToStream(file, AnsiOutput);
    } catch (const EStreamError&) {
        return false;
    }
    return file.Commit();
}

bool TRuvoIniFileW::UpdateFileGuarded()
{
    // Fails early for a store without a file, such as one filled from a stream.
    if (FileName.empty()) return false;
    return UpdateFile();
}

}  // namespace ruvo
