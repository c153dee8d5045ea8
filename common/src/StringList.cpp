#include "ruvo/common/StringList.h"

#include <bit>
#include <cstring>

#include "ruvo/common/Unicode.h"

namespace ruvo {

static_assert(std::endian::native == std::endian::little,
              "UTF-16 LE files are written from memory as they are");

namespace {

bool IsLineBreak(char16_t c)
{
    return c == u'\r' || c == u'\n' || c == u'\x2028';
}

// Brackets a change with BeginUpdate/EndUpdate, also when it throws.
class UpdateScope {
public:
    explicit UpdateScope(TRuvoStringListW& list) : list_(list) { list_.BeginUpdate(); }
    ~UpdateScope() { list_.EndUpdate(); }

private:
    TRuvoStringListW& list_;
};

}  // namespace

void SplitLines(WideStringView text, std::vector<WideString>& lines)
{
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const size_t start = i;
        while (i < n && !IsLineBreak(text[i])) ++i;
        lines.emplace_back(text.substr(start, i - start));
        while (i < n && (text[i] == 0 || IsLineBreak(text[i]))) ++i;
    }
}

WideString DecodeTextFile(const uint8_t* bytes, size_t size)
{
    if (size < 2) return {};
    if (bytes[0] == 0xFF && bytes[1] == 0xFE) {
        WideString text((size - 2) / 2, u'\0');
        std::memcpy(text.data(), bytes + 2, text.size() * 2);
        return text;
    }
    return AnsiToWide(std::string_view(reinterpret_cast<const char*>(bytes), size));
}

int TRuvoStringListW::AddObject(const WideString& text, void* object)
{
    UpdateScope scope(*this);
    items_.push_back({text, object});
    return Count() - 1;
}

void TRuvoStringListW::Insert(int index, const WideString& text, void* object)
{
    UpdateScope scope(*this);
    if (index < 0 || index > Count()) return;
    items_.insert(items_.begin() + index, Item{text, object});
}

bool TRuvoStringListW::Delete(int index)
{
    UpdateScope scope(*this);
    if (!InRange(index)) return false;
    items_.erase(items_.begin() + index);
    return true;
}

void TRuvoStringListW::Clear()
{
    UpdateScope scope(*this);
    items_.clear();
}

void TRuvoStringListW::Exchange(int a, int b)
{
    UpdateScope scope(*this);
    if (!InRange(a) || !InRange(b)) return;
    std::swap(items_[static_cast<size_t>(a)], items_[static_cast<size_t>(b)]);
}

int TRuvoStringListW::IndexOf(WideStringView text) const
{
    for (int i = 0; i < Count(); ++i)
        if (WideSameText(items_[static_cast<size_t>(i)].text, text)) return i;
    return -1;
}

int TRuvoStringListW::IndexOfName(WideStringView name) const
{
    for (int i = 0; i < Count(); ++i) {
        const WideString& t = items_[static_cast<size_t>(i)].text;
        const size_t eq = t.find(u'=');
        if (eq != WideString::npos && WideSameText(WideStringView(t).substr(0, eq), name)) return i;
    }
    return -1;
}

int TRuvoStringListW::IndexOfObject(const void* object) const
{
    for (int i = 0; i < Count(); ++i)
        if (items_[static_cast<size_t>(i)].object == object) return i;
    return -1;
}

void TRuvoStringListW::SetCapacity(int capacity)
{
    if (capacity > 0) items_.reserve(static_cast<size_t>(capacity));
}

WideString TRuvoStringListW::Strings(int index) const
{
    return InRange(index) ? items_[static_cast<size_t>(index)].text : WideString();
}

const WideString& TRuvoStringListW::StringRef(int index) const
{
    static const WideString empty;
    return InRange(index) ? items_[static_cast<size_t>(index)].text : empty;
}

void TRuvoStringListW::SetStrings(int index, const WideString& text)
{
    UpdateScope scope(*this);
    if (InRange(index)) items_[static_cast<size_t>(index)].text = text;
}

WideString TRuvoStringListW::Names(int index) const
{
    const WideString& t = StringRef(index);
    const size_t eq = t.find(u'=');
    return eq == WideString::npos ? WideString() : t.substr(0, eq);
}

void* TRuvoStringListW::Objects(int index) const
{
    return InRange(index) ? items_[static_cast<size_t>(index)].object : nullptr;
}

void TRuvoStringListW::SetObjects(int index, void* object)
{
    UpdateScope scope(*this);
    if (InRange(index)) items_[static_cast<size_t>(index)].object = object;
}

void TRuvoStringListW::Sort()
{
    if (UpdateCount > 0 || Count() < 2) return;
    UpdateScope scope(*this);
    QuickSort(0, Count() - 1);
}

void TRuvoStringListW::QuickSort(int lo, int hi)
{
    // The middle element is the pivot; the left part recurses, the right part loops.
    int i;
    do {
        i = lo;
        int j = hi;
        int p = (lo + hi) >> 1;
        do {
            while (WideCompareStr(items_[static_cast<size_t>(i)].text, items_[static_cast<size_t>(p)].text) <
                   0)
                ++i;
            while (WideCompareStr(items_[static_cast<size_t>(j)].text, items_[static_cast<size_t>(p)].text) >
                   0)
                --j;
            if (i <= j) {
                if (i != j) Exchange(i, j);
                if (p == i)
                    p = j;
                else if (p == j)
                    p = i;
                ++i;
                --j;
            }
        } while (i <= j);
        if (lo < j) QuickSort(lo, j);
        lo = i;
    } while (i < hi);
}

WideString TRuvoStringListW::Text() const
{
    size_t total = 0;
    for (const Item& it : items_) total += it.text.size() + 2;
    WideString out;
    out.reserve(total);
    for (const Item& it : items_) {
        out += it.text;
        out += u"\r\n";
    }
    return out;
}

void TRuvoStringListW::SetText(WideStringView text)
{
    UpdateScope scope(*this);
    std::vector<WideString> lines;
    SplitLines(text, lines);
    items_.clear();
    items_.reserve(lines.size());
    for (WideString& l : lines) items_.push_back({std::move(l), nullptr});
}

bool TRuvoStringListW::LoadFromStream(TRuvoStream& stream)
{
    UpdateScope scope(*this);
    const std::vector<uint8_t> bytes = stream.ReadAll();
    SetText(DecodeTextFile(bytes.data(), bytes.size()));
    return true;
}

bool TRuvoStringListW::LoadFromFile(const WideString& fileName)
{
    TRuvoFileStreamW file(fileName, TRuvoFileStreamW::fmOpenRead);
    if (!file.Valid()) return false;
    return LoadFromStream(file);
}

bool TRuvoStringListW::SaveToStream(TRuvoStream& stream, bool ansi) const
{
    const WideString text = Text();
    if (ansi) {
        stream.WriteAnsi(WideToAnsi(text));
    } else {
        static const uint8_t mark[2] = {0xFF, 0xFE};
        stream.WriteBuffer(mark, 2);
        stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size() * 2));
    }
    return true;
}

void TRuvoStringListW::SaveToFile(const WideString& fileName, bool ansi)
{
    TRuvoAtomicFileW file(fileName);
    if (!file.Valid()) throw EStreamError("cannot create " + WideToUtf8(fileName) + ": " + file.Error());
    SaveToStream(file, ansi);
    if (!file.Commit()) throw EStreamError("cannot write " + WideToUtf8(fileName) + ": " + file.Error());
}

}  // namespace ruvo
