/*
 * Builds file names from a pattern and tag values, and keeps the list of patterns to choose from.
 * BuildName goes over the pattern once, passing each tag text through Strip and ApplyCaseMode
 * before adding it. It then checks the result folder level by level and adds the present
 * extension; a result that fails a check is dropped for the present name. TRenamePresets starts
 * with the defaults and returns to them when Delete or FromText leaves it empty.
 */
#include "ruvo/tageditor/RenamePattern.h"

#include <algorithm>

#include "ruvo/common/Unicode.h"

namespace ruvo {

namespace {

// Dropped from the pattern's own text. The slashes are absent because BuildName turns them into
// folder levels first; values are stripped of a longer set that includes them.
constexpr WideStringView kNameUnsafe = u"<>*:?|";

bool HasCase(char16_t c)
{
    // Digits, punctuation and letters of scripts without case do not change either way, so they
    // count as no letter.
    return WideCharUpper(c) != c || WideCharLower(c) != c;
}

WideString Strip(WideStringView text, WideStringView unwanted)
{
    WideString out;
    for (char16_t c : text)
        if (unwanted.find(c) == WideStringView::npos) out += c;
    return out;
}

WideString TwoDigits(int n)
{
    // 7 gives "07", 12 stays "12" and 123 stays "123".
    WideString s = AsciiToWide(std::to_string(n));
    return n >= 0 && n < 10 ? u"0" + s : s;
}

WideString BaseName(const WideString& fileName)
{
    const size_t slash = fileName.find_last_of(u'/');
    return slash == WideString::npos ? fileName : fileName.substr(slash + 1);
}

WideString Extension(const WideString& name)
{
    // "a.tar.gz" gives ".gz", while ".hidden" has no extension because its only dot comes first.
    const size_t dot = name.find_last_of(u'.');
    return dot == WideString::npos || dot == 0 ? WideString() : name.substr(dot);
}

}  // namespace

WideString ApplyCaseMode(const WideString& text, int mode)
{
    switch (mode) {
        case cmUpper:
            return WideUpperCase(text);
        case cmLower:
            return WideLowerCase(text);
        case cmFirst: {
            // Characters without an upper case form are passed over, so "01 SONG" becomes "01
            // Song".
            WideString s = WideLowerCase(text);
            for (char16_t& c : s) {
                if (WideCharUpper(c) != c) {
                    c = WideCharUpper(c);
                    break;
                }
            }
            return s;
        }
        case cmWords: {
            // Words are runs of letters: a letter after anything else starts one.
            WideString s = WideLowerCase(text);
            // Any character without case ends a word, digits included: "mp3player" becomes
            // "Mp3Player".
            bool inWord = false;
            for (char16_t& c : s) {
                const bool letter = HasCase(c);
                if (letter && !inWord) c = WideCharUpper(c);
                inWord = letter;
            }
            return s;
        }
        default:
            return text;
    }
}

WideString BuildName(const WideString& pattern, const WideString& fileName, const TFullInfo& info,
                     int caseMode, int number)
{
    const WideString present = BaseName(fileName);
    const int track = info.Numbers.Track > 0 ? info.Numbers.Track : number;
    // Stripping comes before the case change, so a removed slash does not split a word: in word
    // mode "AC/DC" gives "Acdc", not "AcDc".
    auto value = [&](const WideString& v) { return ApplyCaseMode(Strip(v, u"\\/<>*:?|"), caseMode); };
    // One pass over the pattern: a value is never scanned for codes itself.
    WideString name;
    bool anyText = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char16_t c = pattern[i];
        if (c == u'\\' || c == u'/') {
            name += u'/';
            continue;
        }
        // A "%" at the very end has no code after it and is kept as text.
        if (c != u'%' || i + 1 == pattern.size()) {
            if (kNameUnsafe.find(c) == WideStringView::npos) name += c;
            continue;
        }
        const WideString* text = nullptr;
        switch (WideCharUpper(pattern[i + 1])) {
            case u'1':
                text = &info.Artist;
                break;
            case u'T':
                text = &info.Title;
                break;
            case u'A':
                text = &info.Album;
                break;
            case u'Y':
                text = &info.Year;
                break;
            case u'G':
                text = &info.Genre;
                break;
            case u'C':
                text = &info.Comment;
                break;
            case u'F':
                text = &present;
                break;
            case u'2':
                // Numbers skip the anyText mark below, so a pattern of numbers alone, such as
                // "%2", leaves the present name.
                name += TwoDigits(number), ++i;
                continue;
            case u'3':
                name += TwoDigits(track), ++i;
                continue;
            default:
                // Only the "%" is written and the next character is read afresh, so "%X" stays
                // "%X" and "%%T" gives "%" and the title.
                name += c;
                continue;
        }
        const WideString v = value(*text);
        // One value that is not empty after stripping is enough.
        anyText = anyText || !v.empty();
        name += v;
        ++i;
    }
    if (!anyText) return present;
    // A leading separator means the target folder itself; no level may be
    // empty, "." or "..", so the name stays inside the target folder.
    size_t start = name.find_first_not_of(u'/');
    if (start == WideString::npos) return present;
    name.erase(0, start);
    // The "<=" lets the loop see an empty last level: for "A/" from becomes 2, the size of the
    // name, the part is empty and the present name is returned.
    for (size_t from = 0; from <= name.size();) {
        size_t end = name.find(u'/', from);
        if (end == WideString::npos) end = name.size();
        const WideStringView part = WideStringView(name).substr(from, end - from);
        if (part.empty() || part.find_first_not_of(u'.') == WideStringView::npos) return present;
        from = end + 1;
    }
    // Added after the case change, so the extension keeps its spelling: "%3. %T" with track 7 and
    // title "Blue" turns "x.MP3" into "07. Blue.MP3".
    return name + Extension(present);
}

const std::vector<WideString>& DefaultRenamePresets()
{
    static const std::vector<WideString> presets = {u"%1 - %T", u"%3. %T", u"%3. %1 - %T", u"%A. %1 - %T",
                                                    u"%A-%Y. %3 - %T"};
    return presets;
}

bool TRenamePresets::Contains(const WideString& pattern) const
{
    // The comparison is exact, so "%t" and "%T" are two presets although BuildName treats them
    // alike.
    return std::find(Items.begin(), Items.end(), pattern) != Items.end();
}

void TRenamePresets::Add(const WideString& pattern)
{
    if (CanAdd(pattern)) Items.push_back(pattern);
}

void TRenamePresets::Delete(const WideString& pattern)
{
    std::erase(Items, pattern);
    if (Items.empty()) Items = DefaultRenamePresets();
}

std::string TRenamePresets::ToText() const
{
    std::string text;
    // The separator goes only between entries, so the text has no line end after the last one.
    for (const WideString& p : Items) text += (text.empty() ? "" : "\r\n") + WideToUtf8(p);
    return text;
}

void TRenamePresets::FromText(std::string_view text)
{
    Items.clear();
    // Lines may end in LF or CR LF. Empty lines and repeats are dropped, so "%T", an empty line
    // and "%T" again give one preset.
    for (size_t from = 0; from <= text.size();) {
        size_t end = text.find('\n', from);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(from, end - from);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty() && !Contains(Utf8ToWide(line))) Items.push_back(Utf8ToWide(line));
        from = end + 1;
    }
    if (Items.empty()) Items = DefaultRenamePresets();
}

}  // namespace ruvo
