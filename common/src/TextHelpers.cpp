// Small text helpers: extension masks, trimming, hex forms, splitting and
// the unanchored wildcard match.
#include <ctime>
#include <string>

#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Unicode.h"

namespace ruvo {

// Searches the upper-cased list for star, extension and semicolon: ".txt" becomes "*.TXT;" and is
// found in "*.bak;*.txt". The closing semicolon keeps ".c" from matching "*.cpp". An empty
// extension looks for "*;", which "*.*" satisfies.
bool ExtInMaskList(WideStringView ext, WideStringView masks)
{
    WideString list = WideUpperCase(masks);
    // A list written without its final ";" still matches its last mask.
    if (!list.empty() && list.back() != u';') list += u';';
    WideString needle = u"*";
    needle += WideUpperCase(ext);
    needle += u';';
    return list.find(needle) != WideString::npos;
}

bool FileInMaskList(WideStringView fileName, WideStringView masks)
{
    return ExtInMaskList(WideExtractFileExt(fileName), masks);
}

WideString WideTrim(WideStringView text)
{
    // Cuts every code unit up to and including the space, so tabs, line breaks and NULs go as
    // well, while a no-break space stays. Text made of such units only gives an empty string.
    size_t b = 0;
    size_t e = text.size();
    while (b < e && text[b] < 33) ++b;
    while (e > b && text[e - 1] < 33) --e;
    return WideString(text.substr(b, e - b));
}

WideString TimeOfDayText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    // Always 8 characters, such as 09-05-30, in local time.
    std::strftime(text, sizeof text, "%H-%M-%S", &local);
    return AsciiToWide(text);
}

WideString RemoveChars(WideStringView text, std::string_view chars)
{
    WideString out;
    out.reserve(text.size());
    for (char16_t c : text) {
        bool drop = false;
        // Each byte of chars stands for the code unit of the same value, so units from 256 up are
        // always kept. The unsigned cast lets bytes above 127 match.
        if (c < 256)
            for (char d : chars)
                if (static_cast<unsigned char>(d) == c) {
                    drop = true;
                    break;
                }
        if (!drop) out += c;
    }
    return out;
}

// Writes four digits per code unit, low byte first, as UTF-16 LE lies in memory: U+20AC becomes
// "AC20". HexToWide reads this form back.
std::string WideToHex(WideStringView text)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 4);
    for (char16_t c : text) {
        const unsigned lo = c & 0xFF;
        const unsigned hi = c >> 8;
        out += digits[lo >> 4];
        out += digits[lo & 15];
        out += digits[hi >> 4];
        out += digits[hi & 15];
    }
    return out;
}

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

WideString HexToWide(std::string_view hex)
{
    WideString out;
    out.reserve(hex.size() / 4);
    // Takes whole groups of four, so one to three digits left over are ignored. A character that
    // is no hex digit ends the work with the units decoded so far.
    for (size_t i = 0; i + 4 <= hex.size(); i += 4) {
        int d[4];
        for (int k = 0; k < 4; ++k) {
            d[k] = HexDigit(hex[i + static_cast<size_t>(k)]);
            if (d[k] < 0) return out;
        }
        // The first pair is the low byte: "AC20" gives 0xAC from the first two digits and 0x2000
        // from the last two, together U+20AC.
        out += static_cast<char16_t>((d[0] << 4) | d[1] | (d[2] << 12) | (d[3] << 8));
    }
    return out;
}

// Empty parts between separators are kept, but a final separator adds none: "a,,b," gives "a", ""
// and "b". Empty text gives an empty array.
TWideStrArr SplitString(WideStringView text, char16_t sep)
{
    TWideStrArr out;
    size_t start = 0;
    while (start < text.size()) {
        size_t p = text.find(sep, start);
        if (p == WideStringView::npos) p = text.size();
        out.emplace_back(text.substr(start, p - start));
        start = p + 1;
    }
    return out;
}

// The pieces between the stars must occur in the text in order and without overlap, ignoring case.
// Nothing ties them to the ends, so "a*b" matches "xaybz", and an empty pattern matches any text.
bool MatchWildcard(WideStringView pattern, WideStringView text)
{
    const WideString p = WideUpperCase(pattern);
    const WideString t = WideUpperCase(text);
    size_t at = 0;
    size_t start = 0;
    while (start <= p.size()) {
        size_t star = p.find(u'*', start);
        if (star == WideString::npos) star = p.size();
        const WideStringView piece = WideStringView(p).substr(start, star - start);
        if (!piece.empty()) {
            const size_t found = t.find(piece, at);
            if (found == WideString::npos) return false;
            // Taking the earliest hit leaves the most text for the later pieces, so no
            // backtracking is needed.
            at = found + piece.size();
        }
        start = star + 1;
    }
    return true;
}

std::string EscapeBackslashes(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Reverses EscapeBackslashes in a single pass, so a doubled backslash followed by n yields a
// backslash and an n, not a line feed. It also reads \s as a space, which EscapeBackslashes does
// not write.
std::string UnescapeBackslashes(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A lone backslash at the very end has nothing to escape and is kept.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        out += c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
    }
    return out;
}

}  // namespace ruvo
