// An ordered list of UTF-16 strings, each with an untyped object pointer the
// list does not own; loads and saves UTF-16 LE (with mark) or 8-bit text.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "ruvo/common/Stream.h"
#include "ruvo/common/WideString.h"

namespace ruvo {

class TRuvoStringListW {
public:
    TRuvoStringListW() = default;
    virtual ~TRuvoStringListW() = default;
    TRuvoStringListW(const TRuvoStringListW&) = default;
    TRuvoStringListW& operator=(const TRuvoStringListW&) = default;

    // Every operation that changes the list brackets itself with these, so a
    // subclass may hook them.
    virtual void BeginUpdate() { ++UpdateCount; }
    virtual void EndUpdate() { --UpdateCount; }

    int Add(const WideString& text) { return AddObject(text, nullptr); }
    int Add(WideString&& text) { return AddObject(std::move(text), nullptr); }
    int AddObject(const WideString& text, void* object);
    int AddObject(WideString&& text, void* object);
    void Insert(int index, const WideString& text, void* object = nullptr);
    bool Delete(int index);
    void Clear();
    void Exchange(int a, int b);

    int IndexOf(WideStringView text) const;
    int IndexOfName(WideStringView name) const;
    int IndexOfObject(const void* object) const;

    int Count() const { return static_cast<int>(items_.size()); }
    void SetCapacity(int capacity);

    WideString Strings(int index) const;
    const WideString& StringRef(int index) const;
    void SetStrings(int index, const WideString& text);
    WideString Names(int index) const;
    void* Objects(int index) const;
    void SetObjects(int index, void* object);

    void Sort();

    WideString Text() const;
    void SetText(WideStringView text);

    bool LoadFromStream(TRuvoStream& stream);
    bool LoadFromFile(const WideString& fileName);
    bool SaveToStream(TRuvoStream& stream, bool ansi) const;
    // Atomic: the old file stays whole until the new one is complete.
    // Raises EStreamError when the file cannot be written.
    void SaveToFile(const WideString& fileName, bool ansi);

    int32_t UpdateCount = 0;
    // Grows with every change, so an index kept beside the list (the INI
    // store's) can tell whether it is still current.
    uint64_t Revision() const { return revision_; }

private:
    class UpdateScope;
    uint64_t revision_ = 0;
    struct Item {
        WideString text;
        void* object = nullptr;
    };
    bool InRange(int index) const { return index >= 0 && index < Count(); }
    void QuickSort(int lo, int hi);
    std::vector<Item> items_;
};

// Splits text into lines at CR, LF and U+2028; runs of NUL, CR, LF and
// U+2028 after a line end are skipped.
void SplitLines(WideStringView text, std::vector<WideString>& lines);

// Reads the rest of a stream as a text file (UTF-16 LE after FF FE, else
// 8-bit text in the system code page) and appends its lines; fewer than two
// bytes give no lines.
void ReadTextLines(TRuvoStream& stream, std::vector<WideString>& lines);

// Decodes the bytes of a text file: UTF-16 LE after FF FE, else 8-bit text in
// the system code page.
WideString DecodeTextFile(const uint8_t* bytes, size_t size);

}  // namespace ruvo
