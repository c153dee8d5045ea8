/*
 * Converts text between UTF-16 and UTF-8, file-name bytes and iconv code pages, and changes case,
 * compares and collates UTF-16 text. One decoder and one encoder serve both plain UTF-8 and file
 * names, told apart by a flag. Case work goes through sorted tables, and comparison without case
 * folds code points rather than UTF-16 units. The collation locale and the two code page names are
 * shared between threads and guarded by mutexes, while iconv descriptors and scratch buffers
 * belong to one thread.
 */
#include "ruvo/common/Unicode.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cwchar>
#include <map>
#include <memory>
#include <mutex>
#include <type_traits>

#include <iconv.h>
#include <locale.h>

namespace ruvo {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
// File-name bytes that are not UTF-8 map to U+EF80..U+EFFF (byte + 0xEF00).
constexpr char32_t kPathByteBase = 0xEF00;
// The block starts at 0x80 because a byte below that is valid UTF-8 by itself and needs no escape.
// Byte 0xE9, for example, becomes U+EFE9, which is still a single UTF-16 unit.
constexpr char32_t kPathByteFirst = 0xEF80;
constexpr char32_t kPathByteLast = 0xEFFF;

// Expects cp to be at most 0x10FFFF. U+1F600 less 0x10000 is 0xF600; its top bits 0x3D give 0xD83D
// and its low ten bits 0x200 give 0xDE00.
void AppendCodePoint(WideString& out, char32_t cp)
{
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

// Reads one code point at i (advancing it); a lone surrogate half reads as itself.
char32_t NextCodePoint(WideStringView text, size_t& i)
{
    // The caller must make sure that i is inside the text, since the first read is unchecked; only
    // the second half is tested against the end.
    char16_t c = text[i++];
    if (c >= 0xD800 && c <= 0xDBFF && i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF) {
        char32_t cp = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i] - 0xDC00);
        ++i;
        return cp;
    }
    return c;
}

struct CaseMapping {
    char32_t from;
    char32_t to;
};
#include "CaseMap.inc"

// The table must be sorted by "from", because the lookup is a binary search. A code point without
// an entry maps to itself, and one code point maps to exactly one, so no mapping can lengthen a
// text in code points.
template <size_t N>
char32_t MapCase(const CaseMapping (&table)[N], char32_t cp)
{
    auto it = std::lower_bound(std::begin(table), std::end(table), cp,
                               [](const CaseMapping& m, char32_t v) { return m.from < v; });
    return (it != std::end(table) && it->from == cp) ? it->to : cp;
}

char32_t FoldCase(char32_t cp)
{
    if (cp < 0x80) return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
    // Through upper case first, so final sigma and its kind fold together.
    return MapCase(kToLower, MapCase(kToUpper, cp));
}

template <size_t N>
WideString MapText(const CaseMapping (&table)[N], WideStringView text)
{
    WideString out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) AppendCodePoint(out, MapCase(table, NextCodePoint(text, i)));
    return out;
}

// One UTF-8 decoder for texts and for file names. For texts a malformed
// sequence becomes one U+FFFD; for names (escapeBytes) each byte that is not
// part of a valid sequence becomes one code point of the reserved block, and
// so does each byte of a valid sequence for a code point inside the block,
// which keeps the mapping one-to-one.
WideString DecodeUtf8(std::string_view text, bool escapeBytes)
{
    WideString out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        int extra = 0;
        char32_t cp = 0;
        char32_t min = 0;
        // Other lead bytes leave extra at 0 and so count as malformed: stray continuation bytes,
        // 0xC0 and 0xC1, which could start only overlong forms, and 0xF5 upwards, which lie beyond
        // U+10FFFF.
        if (b >= 0xC2 && b <= 0xDF) {
            extra = 1, cp = b & 0x1F, min = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2, cp = b & 0x0F, min = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3, cp = b & 0x07, min = 0x10000;
        }
        size_t j = i + 1;
        int got = 0;
        // Stops at the first byte that is not a continuation, so that byte is decoded afresh. For
        // a text, E2 82 41 gives one U+FFFD for the first two bytes and then "A".
        while (extra > 0 && got < extra && j < n && (s[j] & 0xC0) == 0x80) {
            cp = (cp << 6) | (s[j] & 0x3F);
            ++j, ++got;
        }
        // The length alone is not enough: E0 80 80 has three bytes but decodes to 0, below min,
        // and ED A0 80 decodes to the surrogate 0xD800. Both are refused.
        const bool valid =
            extra > 0 && got == extra && cp >= min && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
        // Consumes one byte even if more were examined; the rest are looked at again and escaped
        // in turn. The valid sequence EE BE 80 is U+EF80, inside the block, so it becomes U+EFEE,
        // U+EFBE, U+EF80 and encodes back to the same three bytes.
        if (escapeBytes && (!valid || (cp >= kPathByteFirst && cp <= kPathByteLast))) {
            out.push_back(static_cast<char16_t>(kPathByteBase + b));
            ++i;
            continue;
        }
        if (!valid) {
            // A malformed sequence: one replacement for the bytes examined.
            out.push_back(static_cast<char16_t>(kReplacement));
            i = extra > 0 ? j : i + 1;
            continue;
        }
        AppendCodePoint(out, cp);
        i = j;
    }
    return out;
}

// Reverses DecodeUtf8 when given the same flag, with one loss: a lone surrogate half has no UTF-8
// form and is written as U+FFFD.
std::string EncodeUtf8(WideStringView text, bool escapeBytes)
{
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (size_t i = 0; i < text.size();) {
        char32_t cp = NextCodePoint(text, i);
        // Must come before the general encoding, which would turn U+EFE9 into three bytes instead
        // of the single byte 0xE9 of the real file name.
        if (escapeBytes && cp >= kPathByteFirst && cp <= kPathByteLast) {
            out.push_back(static_cast<char>(cp - kPathByteBase));
            continue;
        }
        if (cp >= 0xD800 && cp <= 0xDFFF) cp = kReplacement;
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

}  // namespace

WideString Utf8ToWide(std::string_view text)
{
    return DecodeUtf8(text, false);
}

std::string WideToUtf8(WideStringView text)
{
    return EncodeUtf8(text, false);
}

// The result has to go back through NativePath to reach the same file; WideToUtf8 would write
// escaped bytes as ordinary characters.
WideString PathFromNative(std::string_view native)
{
    return DecodeUtf8(native, true);
}

std::string NativePath(WideStringView name)
{
    return EncodeUtf8(name, true);
}

// Relies on the decoder changing malformed input: a bad byte comes back as EF BF BD, so the round
// trip differs. A genuine U+FFFD in the text survives and counts as valid. Pure ASCII, the empty
// text included, returns without any conversion.
bool IsValidUtf8(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return EncodeUtf8(DecodeUtf8(text, false), false) == text;
    return true;
}

// Surrogate halves are returned unchanged, as one half does not identify a character. Text that
// may hold pairs needs WideUpperCase.
char16_t WideCharUpper(char16_t c)
{
    if (c >= 0xD800 && c <= 0xDFFF) return c;
    return static_cast<char16_t>(MapCase(kToUpper, c));
}

char16_t WideCharLower(char16_t c)
{
    if (c >= 0xD800 && c <= 0xDFFF) return c;
    return static_cast<char16_t>(MapCase(kToLower, c));
}

WideString WideUpperCase(WideStringView text)
{
    return MapText(kToUpper, text);
}
WideString WideLowerCase(WideStringView text)
{
    return MapText(kToLower, text);
}

// Returns -1, 0 or 1 by folded code point, without any locale. When one text is a prefix of the
// other, the shorter sorts first: "Ab" comes before "abc".
int WideCompareText(WideStringView a, WideStringView b)
{
    size_t i = 0, j = 0;
    // The two indexes move separately because characters that fold alike may take one unit in one
    // text and two in the other.
    while (i < a.size() && j < b.size()) {
        const char32_t x = FoldCase(NextCodePoint(a, i));
        const char32_t y = FoldCase(NextCodePoint(b, j));
        if (x != y) return x < y ? -1 : 1;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

// Applies the same folding as WideCompareText, so texts equal there give identical results here.
// ASCII units skip the tables.
WideString WideFoldText(WideStringView text)
{
    WideString out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const char16_t c = text[i];
        if (c < 0x80) {
            out.push_back(c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c);
            ++i;
            continue;
        }
        AppendCodePoint(out, FoldCase(NextCodePoint(text, i)));
    }
    return out;
}

bool WideSameText(WideStringView a, WideStringView b)
{
    if (a.size() != b.size()) {
        // Case pairs keep their UTF-16 length in the simple mappings, except
        // for a handful of characters; only those need the slow path.
        return WideCompareText(a, b) == 0;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        const char16_t x = a[i], y = b[i];
        if (x == y) continue;
        if (x < 0x80 && y < 0x80) {
            // Setting bit 0x20 makes "A" and "a" both 0x61. The range test is needed because "@"
            // and "`" also meet, at 0x60, without being a case pair.
            if ((x | 0x20) != (y | 0x20) || (x | 0x20) < 'a' || (x | 0x20) > 'z') return false;
            continue;
        }
        // Compare whole code points: start at the high half of a pair whose
        // low halves differ.
        if (i > 0 && a[i - 1] >= 0xD800 && a[i - 1] <= 0xDBFF) --i;
        // Everything before i has already matched, so the tails decide. After a step back, both
        // texts start at the same high half, since a differing one would have ended the loop
        // earlier.
        return WideCompareText(a.substr(i), b.substr(i)) == 0;
    }
    return true;
}

namespace {

// Shared so a comparison running on another thread keeps the locale it
// started with while SetCollationLocale replaces it.
using CollationHandle = std::shared_ptr<std::remove_pointer_t<locale_t>>;

std::mutex g_collateMutex;
CollationHandle g_collate;
bool g_collateTried = false;

// An empty name selects the locale from the environment. Failure gives an empty handle, which
// callers take as "no collation"; otherwise freelocale runs when the last holder lets go.
CollationHandle MakeCollation(const char* name)
{
    locale_t loc = newlocale(LC_COLLATE_MASK, name, nullptr);
    if (!loc) return {};
    return CollationHandle(loc, [](locale_t l) { freelocale(l); });
}

// Tries the environment's locale once, on first use. The flag is set before the attempt, so a
// failure is remembered and not repeated at each comparison. The caller receives its own reference
// and can work on after the lock is released.
CollationHandle CollationLocale()
{
    std::lock_guard lock(g_collateMutex);
    if (!g_collateTried) {
        g_collateTried = true;
        g_collate = MakeCollation("");
    }
    return g_collate;
}

// Into a reused per-thread buffer: sorting compares many times.
const wchar_t* ToWchar(WideStringView text, std::wstring& out)
{
    out.clear();
    // Stores one wchar_t per code point, which relies on the 32-bit wchar_t of Linux. The result
    // is read as a C string, so collation stops at an embedded NUL.
    for (size_t i = 0; i < text.size();) out.push_back(static_cast<wchar_t>(NextCodePoint(text, i)));
    return out.c_str();
}

}  // namespace

// The locale is built before the lock is taken, and a failure leaves the current one in place.
// Keys made by WideCollationKey under the old locale do not compare meaningfully with new ones.
bool SetCollationLocale(const char* name)
{
    CollationHandle loc = MakeCollation(name);
    if (!loc) return false;
    std::lock_guard lock(g_collateMutex);
    g_collate = std::move(loc);
    // Keeps CollationLocale from replacing this choice with the environment's locale later.
    g_collateTried = true;
    return true;
}

// Gives a key that ignores case; comparing two keys with plain "<" orders them as the locale would
// order the folded texts. Without a locale the folded text itself is the key.
std::wstring WideCollationKey(WideStringView text)
{
    std::wstring wide;
    ToWchar(WideFoldText(text), wide);
    const CollationHandle loc = CollationLocale();
    if (!loc) return wide;
    // The first call only measures. Its result excludes the terminator, hence n + 1 for the buffer
    // and the resize back to n afterwards.
    const size_t n = wcsxfrm_l(nullptr, wide.c_str(), 0, loc.get());
    std::wstring key(n + 1, L'\0');
    wcsxfrm_l(key.data(), wide.c_str(), n + 1, loc.get());
    key.resize(n);
    return key;
}

// Returns 0 for identical texts alone. Texts the locale ranks equal are ordered by their UTF-16
// units, so sorting stays repeatable.
int WideCompareStr(WideStringView a, WideStringView b)
{
    if (a == b) return 0;
    if (const CollationHandle loc = CollationLocale()) {
        // Two buffers are needed, as both pointers must stay valid during the one wcscoll_l call.
        thread_local std::wstring wa, wb;
        const int r = wcscoll_l(ToWchar(a, wa), ToWchar(b, wb), loc.get());
        if (r != 0) return r < 0 ? -1 : 1;
    }
    return a < b ? -1 : 1;
}

namespace {

// iconv descriptors keep conversion state, so every thread has its own.
class IconvCache {
public:
    ~IconvCache()
    {
        for (auto& [key, cd] : map_)
            if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    }
    iconv_t Get(const std::string& from, const std::string& to)
    {
        // The separator keeps different pairs apart: "a" with "bc" and "ab" with "c" would
        // otherwise share a key. Failed opens are cached too, which is why the destructor tests
        // for -1.
        auto key = from + '\n' + to;
        auto it = map_.find(key);
        if (it == map_.end()) it = map_.emplace(key, iconv_open(to.c_str(), from.c_str())).first;
        iconv(it->second, nullptr, nullptr, nullptr, nullptr);  // reset shift state
        return it->second;
    }

private:
    std::map<std::string, iconv_t> map_;
};

IconvCache& ThreadIconv()
{
    thread_local IconvCache cache;
    return cache;
}

// Ignores case, hyphens and underscores, so "utf-8", "UTF_8" and "Utf8" all match.
bool IsUtf8Name(const std::string& cp)
{
    std::string n;
    for (char c : cp)
        if (c != '-' && c != '_') n.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return n == "UTF8" || n == "CP65001";
}

bool IsLatin1Name(const std::string& cp)
{
    std::string n;
    for (char c : cp)
        if (c != '-' && c != '_') n.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return n == "ISO88591" || n == "LATIN1";
}

// Guards both names below; the getters return copies, so no reference outlives the lock.
std::mutex g_cpMutex;
std::string g_systemCodePage = "UTF-8";
std::string g_tagCodePage = "WINDOWS-1252";

}  // namespace

bool IsUtf8CodePage(const std::string& codePage)
{
    return IsUtf8Name(codePage);
}

bool KnownCodePage(const std::string& name)
{
    if (name.empty()) return false;
    iconv_t cd = ::iconv_open("UTF-16LE", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    ::iconv_close(cd);
    return true;
}

WideString CodePageToWide(std::string_view text, const std::string& codePage)
{
    if (IsUtf8Name(codePage)) return Utf8ToWide(text);
    WideString out;
    // Each byte is its own code point here. This branch also ends the recursion of the fallback
    // below, as it returns before iconv is asked.
    if (IsLatin1Name(codePage)) {
        out.reserve(text.size());
        for (unsigned char c : text) out.push_back(c);
        return out;
    }
    iconv_t cd = ThreadIconv().Get(codePage, "UTF-16LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        // An unknown code page: read the bytes as Latin-1 rather than lose them.
        return CodePageToWide(text, "ISO-8859-1");
    }
    out.reserve(text.size());
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char buf[4096];
    while (inLeft > 0) {
        char* o = buf;
        size_t oLeft = sizeof buf;
        size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        // Takes over the output before looking at the error, so characters converted ahead of a
        // bad byte keep their place. E2BIG merely means that buf was full, and the loop goes on
        // with the remaining input.
        for (char* p = buf; p + 1 < o; p += 2)
            out.push_back(static_cast<char16_t>(static_cast<unsigned char>(p[0]) |
                                                (static_cast<unsigned char>(p[1]) << 8)));
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG) continue;
            // A byte the code page does not define (or a cut sequence).
            out.push_back(static_cast<char16_t>(kReplacement));
            // Skipping one byte guarantees progress, and the reset clears any shift state left by
            // the broken sequence.
            ++in, --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return out;
}

// Characters the target lacks become "?". UTF-8 and Latin-1 are handled without iconv, and an
// unknown code page falls back to Latin-1.
std::string WideToCodePage(WideStringView text, const std::string& codePage)
{
    if (IsUtf8Name(codePage)) return WideToUtf8(text);
    std::string out;
    out.reserve(text.size());
    if (IsLatin1Name(codePage)) {
        for (size_t i = 0; i < text.size();) {
            char32_t cp = NextCodePoint(text, i);
            out.push_back(cp < 0x100 ? static_cast<char>(cp) : '?');
        }
        return out;
    }
    iconv_t cd = ThreadIconv().Get("UTF-16LE", codePage);
    if (cd == reinterpret_cast<iconv_t>(-1)) return WideToCodePage(text, "ISO-8859-1");
    std::string in;
    in.reserve(text.size() * 2);
    // Writes the low byte first, to match the "UTF-16LE" given to iconv whatever the byte order of
    // the machine.
    for (char16_t c : text) {
        in.push_back(static_cast<char>(c & 0xFF));
        in.push_back(static_cast<char>(c >> 8));
    }
    char* ip = in.data();
    size_t inLeft = in.size();
    char buf[4096];
    while (inLeft > 0) {
        char* o = buf;
        size_t oLeft = sizeof buf;
        size_t r = iconv(cd, &ip, &inLeft, &o, &oLeft);
        out.append(buf, static_cast<size_t>(o - buf));
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG) continue;
            // A character the code page cannot hold: "?" for the whole code point.
            out.push_back('?');
            const char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(ip[0]) |
                                                        (static_cast<unsigned char>(ip[1]) << 8));
            size_t skip = 2;
            // A surrogate pair fills four bytes, and skipping both halves gives one "?" for the
            // character instead of two.
            if (unit >= 0xD800 && unit <= 0xDBFF && inLeft >= 4) skip = 4;
            if (inLeft < 2) skip = inLeft;
            ip += skip, inLeft -= skip;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return out;
}

std::string SystemCodePage()
{
    std::lock_guard lock(g_cpMutex);
    return g_systemCodePage;
}

// An empty name restores the default. The name is not checked here; KnownCodePage does that, and
// the conversions treat an unknown one as Latin-1.
void SetSystemCodePage(const std::string& codePage)
{
    std::lock_guard lock(g_cpMutex);
    g_systemCodePage = codePage.empty() ? "UTF-8" : codePage;
}

std::string TagCodePage()
{
    std::lock_guard lock(g_cpMutex);
    return g_tagCodePage;
}

void SetTagCodePage(const std::string& codePage)
{
    std::lock_guard lock(g_cpMutex);
    g_tagCodePage = codePage.empty() ? "WINDOWS-1252" : codePage;
}

WideString AnsiToWide(std::string_view text)
{
    return CodePageToWide(text, SystemCodePage());
}
std::string WideToAnsi(WideStringView text)
{
    return WideToCodePage(text, SystemCodePage());
}

// Bytes from 0x80 up are not refused but become U+0080 to U+00FF. The unsigned loop variable
// prevents sign extension.
WideString AsciiToWide(std::string_view text)
{
    WideString out;
    out.reserve(text.size());
    for (unsigned char c : text) out.push_back(c);
    return out;
}

std::string WideToAscii(WideStringView text)
{
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

}  // namespace ruvo
