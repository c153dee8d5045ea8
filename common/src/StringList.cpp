#include "ruvo/common/StringList.h"

#include <atomic>
#include <bit>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "ruvo/common/Unicode.h"

namespace ruvo {

static_assert(std::endian::native == std::endian::little,
              "UTF-16 LE files are written from memory as they are");

namespace {

bool IsLineBreak(char16_t c)
{
    return c == u'\r' || c == u'\n' || c == u'\x2028';
}

// Index of the first line break at or after i, or n. Eight characters at a
// time: loading large lists is dominated by this scan.
size_t FindLineBreak(const char16_t* p, size_t i, size_t n)
{
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi16(0x0D);
    const __m128i lf = _mm_set1_epi16(0x0A);
    const __m128i ls = _mm_set1_epi16(0x2028);
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, cr), _mm_cmpeq_epi16(v, lf)),
                                         _mm_cmpeq_epi16(v, ls));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
        if (mask != 0) return i + (static_cast<size_t>(std::countr_zero(mask)) >> 1);
    }
#endif
    while (i < n && !IsLineBreak(p[i])) ++i;
    return i;
}

}  // namespace

namespace {

// Splits UTF-16 text that arrives in pieces: a line runs to the next CR, LF
// or U+2028; after it every NUL, CR, LF and U+2028 is skipped. Each line goes
// to emit as a WideString&&.
template <class Emit>
class LineSplitter {
public:
    explicit LineSplitter(Emit& emit) : emit_(emit) {}

    void Feed(const char16_t* p, size_t n)
    {
        size_t i = 0;
        while (i < n) {
            if (skipping_) {
                while (i < n && (p[i] == 0 || IsLineBreak(p[i]))) ++i;
                if (i == n) return;
                skipping_ = false;
            }
            const size_t start = i;
            i = FindLineBreak(p, i, n);
            if (i == n) {  // the line goes on in the next piece
                partial_.append(p + start, n - start);
                open_ = true;
                return;
            }
            if (open_) {
                partial_.append(p + start, i - start);
                emit_(std::move(partial_));
                partial_.clear();
                open_ = false;
            } else {
                emit_(WideString(p + start, i - start));
            }
            skipping_ = true;
        }
    }

    // The last line needs no terminator.
    void Finish()
    {
        if (open_) emit_(std::move(partial_));
        partial_.clear();
        open_ = false;
    }

private:
    Emit& emit_;
    WideString partial_;
    bool open_ = false;
    bool skipping_ = false;
};

template <class Emit>
void SplitText(WideStringView text, Emit&& emit)
{
    LineSplitter<Emit> split(emit);
    split.Feed(text.data(), text.size());
    split.Finish();
}

template <class Emit>
void ReadText(TRuvoStream& stream, Emit&& emit)
{
    uint8_t mark[2];
    int64_t got = 0;
    while (got < 2) {
        const int64_t n = stream.Read(mark + got, 2 - got);
        if (n <= 0) break;
        got += n;
    }
    if (got < 2) return;
    if (mark[0] == 0xFF && mark[1] == 0xFE) {
        // Read in pieces straight into UTF-16 storage: no decoding, no copy
        // of the whole file, and memory for the lines only.
        constexpr size_t kChunk = 32768;  // characters
        auto text = std::make_unique_for_overwrite<char16_t[]>(kChunk);
        auto* bytes = reinterpret_cast<uint8_t*>(text.get());
        LineSplitter<Emit> split(emit);
        size_t carried = 0;  // an odd byte waiting for its pair
        for (;;) {
            const int64_t n = stream.Read(bytes + carried, static_cast<int64_t>(kChunk * 2 - carried));
            if (n <= 0) break;
            const size_t have = carried + static_cast<size_t>(n);
            split.Feed(text.get(), have / 2);
            carried = have % 2;
            if (carried) bytes[0] = bytes[have - 1];
        }
        split.Finish();  // an odd last byte is ignored
        return;
    }
    // 8-bit text is decoded in pieces that end after a CR or LF byte (no
    // code page uses those inside a character), so memory holds the lines
    // and one piece, never the whole file twice over.
    const std::string codePage = SystemCodePage();
    constexpr size_t kPiece = 1 << 20;
    LineSplitter<Emit> split(emit);
    std::string pending(reinterpret_cast<const char*>(mark), 2);
    std::vector<char> block(kPiece);
    bool atStart = true;  // the mark is looked for once, over the first piece
    for (;;) {
        const int64_t n = stream.Read(block.data(), static_cast<int64_t>(block.size()));
        const bool end = n <= 0;
        // What is pending from before holds no line break.
        size_t searchFrom = pending.size();
        if (!end) pending.append(block.data(), static_cast<size_t>(n));
        if (atStart) {
            // An editor's UTF-8 byte-order mark is not part of the first line.
            if (IsUtf8CodePage(codePage) && pending.compare(0, 3, "\xEF\xBB\xBF") == 0) pending.erase(0, 3);
            atStart = false;
            searchFrom = 0;
        }
        size_t cut = pending.size();
        if (!end) {
            while (cut > searchFrom && pending[cut - 1] != '\n' && pending[cut - 1] != '\r') --cut;
            if (cut == searchFrom) cut = 0;
        }
        if (cut > 0) {
            const WideString text = CodePageToWide(std::string_view(pending).substr(0, cut), codePage);
            split.Feed(text.data(), text.size());
            pending.erase(0, cut);
        }
        if (end) break;
    }
    split.Finish();
}

}  // namespace

// Brackets a change with BeginUpdate/EndUpdate, also when it throws.
class TRuvoStringListW::UpdateScope {
public:
    explicit UpdateScope(TRuvoStringListW& list) : list_(list)
    {
        // Unique across lists, so a copied list never shows a revision an
        // index of the target has seen.
        static std::atomic<uint64_t> next{0};
        list_.revision_ = next.fetch_add(1, std::memory_order_relaxed) + 1;
        list_.BeginUpdate();
    }
    ~UpdateScope() { list_.EndUpdate(); }

private:
    TRuvoStringListW& list_;
};

void SplitLines(WideStringView text, std::vector<WideString>& lines)
{
    SplitText(text, [&](WideString&& line) { lines.push_back(std::move(line)); });
}

void ReadTextLines(TRuvoStream& stream, std::vector<WideString>& lines)
{
    ReadText(stream, [&](WideString&& line) { lines.push_back(std::move(line)); });
}

WideString DecodeTextFile(const uint8_t* bytes, size_t size)
{
    if (size < 2) return {};
    if (bytes[0] == 0xFF && bytes[1] == 0xFE) {
        WideString text((size - 2) / 2, u'\0');
        std::memcpy(text.data(), bytes + 2, text.size() * 2);
        return text;
    }
    std::string_view text(reinterpret_cast<const char*>(bytes), size);
    if (IsUtf8CodePage(SystemCodePage()) && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return AnsiToWide(text);
}

int TRuvoStringListW::AddObject(const WideString& text, void* object)
{
    UpdateScope scope(*this);
    items_.push_back({text, object});
    return Count() - 1;
}

int TRuvoStringListW::AddObject(WideString&& text, void* object)
{
    UpdateScope scope(*this);
    items_.push_back({std::move(text), object});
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
    items_.clear();
    ReadText(stream, [this](WideString&& line) { items_.push_back({std::move(line), nullptr}); });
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
    stream.WriteText(text, ansi);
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
