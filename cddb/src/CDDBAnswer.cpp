/*
 * Turns the raw bytes of a server answer into lines, and those lines into either a list of matches
 * or a filled album; in the other direction it builds the address of a request. Bytes are widened
 * once, in the splitter, and the two parsers then work on the lines it returns. The entry parser
 * first collects the raw text of each key, because a value may be spread over several lines, and
 * only afterwards splits, trims and cuts it. No state is kept between calls.
 */
#include "ruvo/cddb/CDDBAnswer.h"

#include <algorithm>
#include <map>

#include "ruvo/common/Unicode.h"

namespace ruvo {

namespace {

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

// Text made of blanks alone ends with a equal to b and gives an empty string.
WideString Trim(WideStringView text)
{
    size_t a = 0, b = text.size();
    while (a < b && IsBlank(text[a])) ++a;
    while (b > a && IsBlank(text[b - 1])) --b;
    return WideString(text.substr(a, b - a));
}

// substr stops at the end of the text, so a text shorter than the prefix compares unequal instead
// of throwing.
bool StartsWith(WideStringView text, WideStringView prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

WideString Cut(WideString text, size_t max)
{
    if (text.size() > max) text.resize(max);
    return text;
}

// Control characters (a lone CR above all) become blanks: the cache keeps a
// text on one line, and an entry filled online reads as its cached copy will.
WideString Clean(WideStringView value)
{
    WideString text(value);
    for (char16_t& c : text)
        if (c < 0x20) c = u' ';
    return text;
}

// "TTITLE12" gives 12; -1 for another key or a number of 100 and above.
int TrackNumber(WideStringView key)
{
    // At most two digits may follow the prefix, which bounds the result at 99 and rules out
    // overflow. "TTITLE" alone and "TTITLE100" are both turned down here by their length.
    constexpr WideStringView prefix = u"TTITLE";
    if (!StartsWith(key, prefix) || key.size() == prefix.size() || key.size() > prefix.size() + 2) return -1;
    int n = 0;
    for (char16_t c : key.substr(prefix.size())) {
        if (c < u'0' || c > u'9') return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}

}  // namespace

std::vector<WideString> SplitCDDBAnswer(std::string_view bytes)
{
    std::vector<WideString> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        // Without a further LF, end becomes the size and start moves past it, which ends the loop.
        // "a\r\nb" gives "a" and "b", and a final LF adds no empty line.
        size_t end = bytes.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last) end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        if (!last && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        WideString wide(line.size(), u'\0');
        // The cast matters where char is signed: byte 0xE9 must become U+00E9, while sign
        // extension would make it U+FFE9.
        for (size_t i = 0; i < line.size(); ++i) wide[i] = static_cast<unsigned char>(line[i]);  // Latin-1
        lines.push_back(std::move(wide));
        start = end + 1;
    }
    return lines;
}

std::vector<WideString> ParseCDDBMatches(const std::vector<WideString>& lines)
{
    std::vector<WideString> matches;
    for (size_t i = 0; i < lines.size(); ++i) {
        const WideStringView code = WideStringView(lines[i]).substr(0, 3);
        if (code == u"200") {
            // Skips the code and the blank after it. The length test also keeps substr(4) from
            // throwing on a bare "200".
            if (lines[i].size() > 4) matches.push_back(Trim(WideStringView(lines[i]).substr(4)));
        } else if (code == u"210" || code == u"211") {
            // Shares i with the outer loop, so listed lines are consumed here and never tested as
            // status codes, even if one begins with "200".
            for (++i; i < lines.size() && !StartsWith(lines[i], u"."); ++i)
                if (!Trim(lines[i]).empty()) matches.push_back(Trim(lines[i]));
        }
    }
    return matches;
}

bool SplitCDDBTitle(WideStringView text, WideString& artist, WideString& title)
{
    // The spaced slash is tried first so that "AC/DC / Live" splits into "AC/DC" and "Live" rather
    // than at the slash inside the name.
    size_t at = text.find(u" / ");
    size_t width = 3;
    if (at == WideStringView::npos) {
        at = text.find(u'/');
        width = 1;
    }
    if (at == WideStringView::npos) return false;
    artist = Trim(text.substr(0, at));
    title = Trim(text.substr(at + width));
    return true;
}

bool ParseCDDBEntry(const std::vector<WideString>& lines, TCDDBAlbum& album)
{
    album.Clear();
    if (lines.empty() || WideStringView(lines[0]).substr(0, 3) != u"210") return false;
    WideString discTitle, year, genre, generated, discLength;
    std::map<int, WideString> tracks;
    for (size_t i = 1; i < lines.size(); ++i) {
        const WideStringView line = lines[i];
        if (StartsWith(line, u".")) break;  // the end of the entry
        if (StartsWith(line, u"# Generated:")) {
            // 12 is the length of the prefix. Cleaning comes before trimming so that control
            // characters at the ends, turned into blanks, are removed too.
            generated = Trim(Clean(line.substr(12)));
            continue;
        }
        if (StartsWith(line, u"# Disc length:")) {
            // "# Disc length: 2914 seconds" is stored as "2914"; text without the unit is kept as
            // it stands.
            WideString text = Trim(Clean(line.substr(14)));
            if (text.size() >= 7 && WideStringView(text).substr(text.size() - 7) == u"seconds")
                text = Trim(WideStringView(text).substr(0, text.size() - 7));
            discLength = text;
            continue;
        }
        // Must follow the two tests above, whose lines also begin with "#".
        if (StartsWith(line, u"#")) continue;
        // Splits at the first "=", so a title may itself contain one.
        const size_t eq = line.find(u'=');
        if (eq == WideStringView::npos) continue;
        const WideStringView key = line.substr(0, eq);
        // Not trimmed yet: a blank where a long value was broken belongs to the text, and "Long "
        // joined with "Name" must keep it.
        const WideString value = Clean(line.substr(eq + 1));
        // A value too long for one line goes on in more lines with the same key.
        if (key == u"DTITLE")
            discTitle += value;
        else if (key == u"DYEAR")
            year += value;
        else if (key == u"DGENRE")
            genre += value;
        else if (const int n = TrackNumber(key); n >= 0)
            tracks[n] += value;
    }
    if (tracks.empty()) return false;

    WideString discArtist, albumTitle;
    // Without a slash the whole text is the album name and the disc artist stays empty.
    if (!SplitCDDBTitle(discTitle, discArtist, albumTitle)) albumTitle = Trim(discTitle);
    const size_t count = tracks.size();
    for (size_t n = 0; n < count; ++n) {
        const auto found = tracks.find(static_cast<int>(n));
        const WideString value = found == tracks.end() ? WideString() : found->second;
        WideString artist, title;
        // A track without a slash takes the disc artist, while "Artist / Title" on a track, as on
        // compilations, overrides it for that track.
        if (!SplitCDDBTitle(value, artist, title)) {
            artist = discArtist;
            title = Trim(value);
        }
        album.Artists.push_back(Cut(artist, TCDDBAlbum::kMaxText));
        album.Titles.push_back(Cut(title, TCDDBAlbum::kMaxText));
    }
    album.Album = Cut(albumTitle, TCDDBAlbum::kMaxText);
    album.Year = Cut(Trim(year), TCDDBAlbum::kMaxYear);
    album.Genre = Cut(Trim(genre), TCDDBAlbum::kMaxGenre);
    album.Generated = Cut(generated, TCDDBAlbum::kMaxGenerated);
    album.DiscLength = Cut(discLength, TCDDBAlbum::kMaxDiscLength);
    // An entry whose titles are all empty names nothing; kept in the cache it
    // would hide the disc for good. Like every other refusal it leaves the
    // album empty.
    if (std::none_of(album.Titles.begin(), album.Titles.end(),
                     [](const WideString& t) { return !t.empty(); })) {
        album.Clear();
        return false;
    }
    return true;
}

std::string EscapeCDDBField(WideStringView field)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // Works on UTF-8 bytes, so "é" becomes "%C3%A9". The unsigned type keeps c >> 4 within 0 to 15
    // as an index into hex.
    for (unsigned char c : WideToUtf8(field)) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string CDDBRequestUrl(const TCDDBInfo& info, const std::vector<WideString>& words)
{
    std::string url = WideToUtf8(info.Server);
    while (!url.empty() && url.back() == '/') url.pop_back();
    url += "/~cddb/cddb.cgi?cmd=";
    // The words "cddb", "read", "rock" give "cddb+read+rock"; the plus signs are added outside the
    // escaping, which would turn them into "%2B".
    for (size_t i = 0; i < words.size(); ++i) url += (i ? "+" : "") + EscapeCDDBField(words[i]);
    // The greeting: user, host, client name in double quotes, version.
    const size_t at = info.EMail.find(u'@');
    const WideStringView mail = info.EMail;
    // With no "@", at is npos and substr returns the whole address as the user, with "localhost"
    // standing in as host.
    const WideStringView user = mail.substr(0, at);
    const WideStringView host = at == WideString::npos ? WideStringView(u"localhost") : mail.substr(at + 1);
    url += "&hello=" + EscapeCDDBField(user) + "+" + EscapeCDDBField(host) + "+%22" +
           EscapeCDDBField(info.ClientName) + "%22+" + EscapeCDDBField(info.ClientVersion) + "&proto=5";
    return url;
}

}  // namespace ruvo
