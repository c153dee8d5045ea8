// The INI store: the whole file in memory as sections of raw lines, written
// back whole. Section names and keys have a hash index beside the ordered
// lines (rebuilt when the lines change behind the store's back), so a lookup
// costs the same in a file of ten keys or of a million; the first of equal
// names wins, as it always did. Loading, saving and the value operations are virtual: the
// language file reader and the skin description reader derive from it.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "ruvo/common/Stream.h"
#include "ruvo/common/StringList.h"
#include "ruvo/common/WideString.h"

namespace ruvo {

// Raised by ReadInteger when the stored text is not an integer.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TRuvoIniFileW {
public:
    explicit TRuvoIniFileW(const WideString& fileName = {}, bool autoSave = false);
    virtual ~TRuvoIniFileW();
    TRuvoIniFileW(const TRuvoIniFileW&) = delete;
    TRuvoIniFileW& operator=(const TRuvoIniFileW&) = delete;

    virtual void LoadFromFile();
    // Writes FileName atomically; false (store and disk unchanged) when it
    // cannot be written.
    virtual bool UpdateFile();
    // Appends the sections of the text to what the store holds.
    virtual void LoadFromStream(TRuvoStream& stream);
    virtual int32_t ReadInteger(const WideString& section, const WideString& key, int32_t def,
                                bool remove = false);
    virtual WideString ReadString(const WideString& section, const WideString& key, const WideString& def,
                                  bool remove = false);
    virtual void WriteString(const WideString& section, const WideString& key, const WideString& value);

    // The guarded save of the configuration: false without touching the disk
    // when FileName is empty.
    bool UpdateFileGuarded();

    void WriteInteger(const WideString& section, const WideString& key, int32_t value);
    bool ReadBool(const WideString& section, const WideString& key, bool def, bool remove = false);
    void WriteBool(const WideString& section, const WideString& key, bool value);
    bool ReadBinaryStream(const WideString& section, const WideString& key, TRuvoStream* stream);
    void WriteBinaryStream(const WideString& section, const WideString& key, TRuvoStream& stream);
    void ReadSection(const WideString& section, TRuvoStringListW& list);
    bool SectionExists(const WideString& section);
    bool ValueExists(const WideString& section, const WideString& key);
    void EraseSection(const WideString& section);
    void DeleteKey(const WideString& section, const WideString& key);
    void Clear();
    bool SaveToStream(TRuvoStream& stream, bool ansi) const;

    // Index of the section, or -1; the first of equal names wins.
    int FindSection(const WideString& section);
    // The lines of a section by index (0..SectionCount()-1), or null.
    TRuvoStringListW* SectionLines(int index);
    int SectionCount() const { return Sections.Count(); }
    WideString SectionName(int index) const { return Sections.Strings(index); }

    TRuvoStringListW Sections;  // objects are owned TRuvoStringListW of lines
    WideString FileName;
    bool AutoSave = false;
    int32_t LastSection = 0;
    bool AnsiOutput = false;
    // Lines compared while finding sections and keys (building an index
    // counts each line once): for tests and benchmarks of the index.
    uint64_t Comparisons = 0;

protected:
    // For derived readers: set up without loading, so their own LoadFromStream
    // runs when they call LoadFromFile() from their constructor.
    struct DeferLoad {};
    TRuvoIniFileW(const WideString& fileName, bool autoSave, DeferLoad);

    // Parses text lines into sections (the common part of LoadFromStream).
    void AddLines(const std::vector<WideString>& lines);
    void AddLines(std::vector<WideString>&& lines);
    TRuvoStringListW* AddSection(const WideString& name);

private:
    // First line of each folded name, valid while the list's revision is
    // the one it was built at.
    struct NameIndex {
        std::unordered_map<WideString, int> first;
        uint64_t revision = 0;
        bool built = false;
        bool Current(const TRuvoStringListW& list) const { return built && revision == list.Revision(); }
    };
    struct OwnedSection {
        std::unique_ptr<TRuvoStringListW> lines;
        NameIndex keys;
    };

    // One parsed line: a header starts a section, other lines join the current one.
    void AddLine(WideString&& line, TRuvoStringListW*& current);
    void FreeSection(int index);
    int FindKey(TRuvoStringListW& lines, const WideString& key);
    NameIndex* KeyIndex(const TRuvoStringListW& lines);
    // After the store appended line `index` to a list whose index was
    // current before: the index stays current.
    static void NoteAppended(NameIndex* index, const TRuvoStringListW& list, WideString folded, int line);
    // After the store deleted line `line`: only a last line keeps the index current.
    static void NoteDeleted(NameIndex* index, const TRuvoStringListW& list, bool wasCurrent, int line,
                            WideStringView name);

    std::unordered_map<const TRuvoStringListW*, OwnedSection> owned_;
    NameIndex sections_;
};

// Parses a decimal integer as the INI store does: optional sign, digits, an
// optional "$" or "0x" hexadecimal form; false when the text is not one.
bool TryStrToInt(WideStringView text, int32_t& value);

}  // namespace ruvo
