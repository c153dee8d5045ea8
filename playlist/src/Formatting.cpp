/*
 * Turns an entry's fields into display text through a pattern of percent codes. FormatEntry walks
 * the code table, asks CodeValue for a value only when the pattern contains that code, and puts it
 * in at each place found. It also changes the entry it is given, storing a title made from the
 * file name when there is none. The duration and size formatters supply some of the values and can
 * be called on their own.
 */
#include "ruvo/playlist/Formatting.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>

#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Unicode.h"

namespace ruvo {

// Codes are case-sensitive, as "A" and "a" show, and are replaced in this order. No one-letter
// code is the start of a two-letter one, so a short code cannot eat part of a longer one. A new
// code needs a branch in CodeValue too, or it is replaced by nothing.
const TTemplateCode kTemplateCodes[15] = {
    {u"T", u"<Duration>"},
    {u"A", u"<Album>"},
    {u"a", u"<Artist>"},
    {u"E", u"<File Ext>"},
    {u"G", u"<Genre>"},
    {u"H", u"<Sample Rate>"},
    {u"B", u"<BitRate>"},
    {u"C", u"<Chans>"},
    {u"S", u"<File Size>"},
    {u"Y", u"<Year>"},
    {u"Dc", u"<Date of creation>"},
    {u"tc", u"<Time of creation>"},
    {u"tn", u"<Track #>"},
    {u"f", u"<FileName>"},
    {u"N", u"<Title>"},
};

namespace {

WideString Printf(const char* format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return AsciiToWide(buffer);
}

// Last-write time of a local file, or false when there is no such file.
bool FileTime(const WideString& name, std::tm& out)
{
    struct stat st {};
    if (name.empty() || ::stat(NativePath(name).c_str(), &st) != 0) return false;
    const time_t t = st.st_mtime;
    return localtime_r(&t, &out) != nullptr;
}

WideString CodeValue(const WideString& code, TRuvoPlaylistEntry& e)
{
    const TFullInfoNumbers& n = e.Numbers;
    char buffer[64];
    if (code == u"T") return FormatDuration(n.Duration);
    if (code == u"A") return e.GetText(slAlbum);
    if (code == u"a") return e.GetText(slArtist);
    if (code == u"E") {
        const WideString ext = WideExtractFileExt(e.GetText(slFileName));
        // Drops the dot, so ".mp3" gives "MP3"; the empty case is kept apart because substr(1)
        // throws on an empty string.
        return WideUpperCase(ext.empty() ? ext : ext.substr(1));
    }
    if (code == u"G") return e.GetText(slGenre);
    // The width of 4 counts the point and pads with zeros: 44100 gives "44.1 kHz" and 8000 gives
    // "08.0 kHz".
    if (code == u"H") return Printf("%04.1f", n.SampleRate / 1000.0) + u" kHz";
    if (code == u"B") return AsciiToWide(std::to_string(n.Bitrate)) + u" kbps";
    if (code == u"C") return u"Chans: " + AsciiToWide(std::to_string(n.Channels));
    if (code == u"S") return FormatSize(n.FileSize, true);
    if (code == u"Y") return e.GetText(slYear);
    if (code == u"Dc" || code == u"tc") {
        std::tm tm{};
        // With no file to ask, such as for a stream address, a fixed placeholder stands in for the
        // date or time.
        if (!FileTime(e.GetText(slFileName), tm)) return code == u"Dc" ? u"Year.Month.Day" : u"hh:mm:ss";
        if (code == u"Dc")
            std::snprintf(buffer, sizeof buffer, "%04d.%02d.%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                          tm.tm_mday);
        else
            std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
        return AsciiToWide(buffer);
    }
    if (code == u"tn") {
        std::snprintf(buffer, sizeof buffer, "%03d", n.Track);
        return AsciiToWide(buffer);
    }
    if (code == u"f") return FileNameWithoutExt(e.GetText(slFileName));
    if (code == u"N") return e.GetText(slTitle);
    return {};
}

}  // namespace

WideString FileNameWithoutExt(WideStringView name)
{
    WideString file = WideExtractFileName(name);
    // Only the last extension goes: "a.b.mp3" becomes "a.b". The folder is removed first, so a dot
    // in a folder name does not count.
    const size_t dot = file.rfind(u'.');
    if (dot != WideString::npos) file.resize(dot);
    return file;
}

WideString FormatEntry(WideStringView pattern, TRuvoPlaylistEntry& entry)
{
    WideString result(pattern);
    // This must come before the codes are replaced, so the title code finds the new text; the
    // title stays in the entry afterwards.
    if (entry.TextEmpty(slTitle)) entry.SetText(slTitle, FileNameWithoutExt(entry.GetText(slFileName)));
    for (const TTemplateCode& c : kTemplateCodes) {
        if (result.find(u'%') == WideString::npos) break;
        const char16_t code[4] = {u'%', c.Code[0], c.Code[1], 0};
        // A one-letter code has a NUL as its second unit, so the view is two units long with the
        // percent sign, otherwise three.
        const WideStringView codeView(code, c.Code[1] ? 3 : 2);
        size_t pos = result.find(codeView);
        if (pos == WideString::npos) continue;
        // Worked out once per code and only after a match, so the file is not queried for patterns
        // without a date or time.
        const WideString value = CodeValue(c.Code, entry);
        // Replaced text is not searched again for the same code.
        while (pos != WideString::npos) {
            result.replace(pos, codeView.size(), value);
            pos = result.find(codeView, pos + value.size());
        }
    }
    // An empty field at the front leaves its separator behind: "%a - %N" without an artist gives "
    // - Song", trimmed here to "Song".
    size_t lead = 0;
    while (lead < result.size() && (result[lead] == u' ' || result[lead] == u'-')) ++lead;
    return result.substr(lead);
}

// Minutes are not split into hours: 3725000 ms gives "62:05". A length from 1 to 999 ms shows as
// one second, so it does not look empty.
WideString FormatDuration(int64_t ms)
{
    if (ms <= 0) return u"00:00";
    int64_t seconds = ms / 1000;
    if (seconds < 1) seconds = 1;
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
    return AsciiToWide(buffer);
}

// Gives days, hours, minutes and seconds: 90061000 ms is one day and 3661 seconds, so
// "01:01:01:01".
WideString FormatLongDuration(int64_t ms)
{
    if (ms >= 1 && ms <= 999) ms = 1000;
    if (ms < 0) ms = 0;
    const int64_t days = ms / 86400000;
    const int64_t secs = (ms / 1000) % 86400;
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, ":%02d:%02d:%02d", static_cast<int>(secs / 3600),
                  static_cast<int>(secs / 60 % 60), static_cast<int>(secs % 60));
    return ZeroPad2(days) + AsciiToWide(buffer);
}

// Each unit starts at its exact power of 1024: 1023 is "1023 b" and 1536 is "1.50 Kb". Without
// gigabytes, 2147483648 stays "2048.00 Mb".
WideString FormatSize(int64_t bytes, bool allowGigabytes)
{
    if (bytes < 1024) return AsciiToWide(std::to_string(bytes)) + u" b";
    if (bytes < 1048576) return Printf("%.2f", bytes / 1024.0) + u" Kb";
    if (bytes < 1073741824 || !allowGigabytes) return Printf("%.2f", bytes / 1048576.0) + u" Mb";
    return Printf("%.2f", bytes / 1073741824.0) + u" Gb";
}

WideString ZeroPad2(int64_t number)
{
    const WideString digits = AsciiToWide(std::to_string(number));
    return number >= 0 && number < 10 ? u"0" + digits : digits;
}

}  // namespace ruvo
