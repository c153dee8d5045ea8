/*
 * Tells network addresses from local paths and converts between paths and URIs. UriToPath and
 * PathToUri are the two directions: escapes stand for the bytes of the native file name, not for
 * UTF-16 units, so decoding gathers bytes first and encoding walks them one at a time. Text
 * holding another scheme, or a file URI that names a remote host, comes back unchanged, so callers
 * may pass addresses and paths alike.
 */
#include "ruvo/playlist/Address.h"

#include <string>

#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Unicode.h"

namespace ruvo {

namespace {

char16_t AsciiUpper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
}

// The letters before position end, ignoring case.
bool EndsWithWord(WideStringView text, size_t end, WideStringView upperWord)
{
    // Needs end to be at most text.size() and upperWord to be in capitals, as only the text is
    // folded.
    if (end < upperWord.size()) return false;
    for (size_t i = 0; i < upperWord.size(); ++i)
        if (AsciiUpper(text[end - upperWord.size() + i]) != upperWord[i]) return false;
    return true;
}

int HexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

}  // namespace

bool IsNetworkAddress(WideStringView text)
{
    // Looks only around each ":" (ASCII, no copy): this runs for every line
    // added.
    for (size_t colon = text.find(u':'); colon != WideStringView::npos; colon = text.find(u':', colon + 1)) {
        const bool slash = colon + 1 < text.size() && text[colon + 1] == u'/';
        const bool twoSlashes = slash && colon + 2 < text.size() && text[colon + 2] == u'/';
        // One slash is enough after HTTP or HTTPS, while FTP needs two.
        if (slash && (EndsWithWord(text, colon, u"HTTP") || EndsWithWord(text, colon, u"HTTPS"))) return true;
        if (twoSlashes && EndsWithWord(text, colon, u"FTP")) return true;
    }
    return false;
}

WideString SourceExtension(WideStringView name)
{
    if (IsNetworkAddress(name)) {
        // Cut only for addresses, where a query or fragment may follow the name; in a local file
        // name both characters are ordinary.
        const size_t end = name.find_first_of(u"?#");
        if (end != WideStringView::npos) name = name.substr(0, end);
    }
    return WideExtractFileExt(name);
}

namespace {

// %-escapes as the bytes of a file name.
WideString PercentDecodedPath(WideStringView rest)
{
    // Bytes are collected for the whole text before conversion, because one character may span
    // several escapes: "%C3%A9" gives 195 and 169, which only together form a UTF-8 letter.
    std::string bytes;
    bytes.reserve(rest.size());
    size_t i = 0;
    while (i < rest.size()) {
        const size_t percent = rest.find(u'%', i);
        // Without a further "%", percent is npos and substr stops at the end of the text, so the
        // tail is copied before the loop ends.
        bytes += NativePath(rest.substr(i, percent - i));
        if (percent == WideStringView::npos) break;
        const int high = percent + 2 < rest.size() ? HexValue(rest[percent + 1]) : -1;
        const int low = high >= 0 ? HexValue(rest[percent + 2]) : -1;
        if (low >= 0) {
            bytes.push_back(static_cast<char>(high * 16 + low));
            i = percent + 3;
        } else {
            bytes.push_back('%');  // not an escape: kept as it is
            i = percent + 1;
        }
    }
    return PathFromNative(bytes);
}

bool IsFileUri(WideStringView text)
{
    return text.size() >= 7 && EndsWithWord(text, 4, u"FILE") && text.substr(4, 3) == u"://";
}

}  // namespace

WideString FileUriToPath(WideStringView text)
{
    if (!IsFileUri(text)) return WideString(text);
    WideStringView rest = text.substr(7);
    // Only local files: an empty host or "localhost".
    if (rest.size() >= 9 && EndsWithWord(rest, 9, u"LOCALHOST")) rest = rest.substr(9);
    if (rest.empty() || rest[0] != u'/') return WideString(text);
    return PercentDecodedPath(rest);
}

WideString UriToPath(WideStringView uri)
{
    // Must come before the "://" test, which a file URI would also match and so stay undecoded.
    if (IsFileUri(uri)) return FileUriToPath(uri);
    if (uri.find(u"://") != WideStringView::npos) return WideString(uri);
    return PercentDecodedPath(uri);
}

WideString PathToUri(WideStringView path)
{
    if (path.find(u"://") != WideStringView::npos) return WideString(path);
    static const char digits[] = "0123456789ABCDEF";
    std::string out = path.empty() || path[0] != u'/' ? "" : "file://";
    // Unsigned, so that bytes above 127 shift to a digit index from 0 to 15; a space (32) becomes
    // "%20".
    for (unsigned char c : NativePath(path)) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 15]);
        }
    }
    return AsciiToWide(out);
}

}  // namespace ruvo
