// The numbered track list, as plain text or an HTML table.
#include <cctype>

#include "Markup.h"
#include "Progress.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Stream.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playlist/Formatting.h"
#include "ruvo/playlist/PlsManager.h"

namespace ruvo {

namespace {

// The charset name of the code page the file is written in.
WideString HtmlCharset()
{
    // Lower case comes first because the tests below are case-sensitive. "UTF8" becomes "utf-8"
    // and "CP1251" becomes "windows-1251"; a name without a digit after "cp" passes through.
    std::string cp = SystemCodePage();
    for (char& c : cp) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (cp == "utf8") cp = "utf-8";
    if (cp.rfind("cp", 0) == 0 && cp.size() > 2 && std::isdigit(static_cast<unsigned char>(cp[2])))
        cp = "windows-" + cp.substr(2);
    return AsciiToWide(cp);
}

}  // namespace

// Builds the whole document as wide text. The HTML header names the charset of the system code
// page, so the bytes must be written in that same encoding for the page to read correctly.
WideString TrackListText(const std::vector<const TRuvoPlaylistEntry*>& entries, bool html)
{
    WideString text;
    if (html) {
        text =
            u"<html><head><title>Ruvo Classic Track List</title></head><meta http-equiv=\"Content-Type\" "
            u"content=\"text/html; charset=" +
            HtmlCharset() +
            u"\"><body><center><font size=5><b>Ruvo Classic Track List</b></font></center><br><br><table "
            u"width=700 align=\"center\" style=\"border-left:1px solid #000000; border-right:1px solid "
            u"#000000; border-top:1px solid #000000; border-bottom:1px solid #000000;\">";
    } else {
        text = u"Ruvo Classic Track List\r\n\r\n";
    }
    // The numbers are padded to the digits of the largest one: with 120 entries the width is 3, so
    // entry 7 is printed with two spaces before it.
    const int width = static_cast<int>(std::to_string(entries.size()).size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const TRuvoPlaylistEntry& e = *entries[i];
        char number[32];
        std::snprintf(number, sizeof number, "%*zu", width, i + 1);
        const WideString artist = e.GetText(slArtist);
        WideString title = e.GetText(slTitle);
        // An entry without a title is listed by its file name, folders removed; the artist still
        // goes in front when there is one.
        if (title.empty()) title = WideExtractFileName(e.GetText(slFileName));
        const WideString name = (artist.empty() ? WideString() : artist + u" - ") + title;
        // Zero stands for an unknown length and is shown as question marks, since FormatDuration
        // would print it as a real 00:00.
        const WideString time = e.Numbers.Duration == 0 ? WideString(u" [??:??] ")
                                                        : u" [" + FormatDuration(e.Numbers.Duration) + u"] ";
        if (html) {
            // Artist, title and file name can hold markup characters, so they are escaped; the
            // number is only digits and spaces.
            text += u"<tr><td valign=center>" + AsciiToWide(number) + u". </td><td valign=center>" +
                    MarkupEscape(time) + u"</td><td valign=center>" + MarkupEscape(name) + u"</td></tr>\r\n";
        } else {
            text += AsciiToWide(number) + u"." + time + name + u"\r\n";
        }
    }
    if (html) text += u"</table></body></html>";
    return text;
}

// Returns whether the write succeeded. The extension follows the chosen kind, not the name given:
// "list.m3u" as text becomes "list.txt", and so does "list.htm".
bool ExportTrackList(const WideString& fileName, const std::vector<const TRuvoPlaylistEntry*>& entries,
                     bool html)
{
    // A name that already has the kind's extension (".htm" too) is kept.
    const WideString ext = WideLowerCase(WideExtractFileExt(fileName));
    const bool kept = html ? ext == u".html" || ext == u".htm" : ext == u".txt";
    const WideString target = kept ? fileName : WideChangeFileExt(fileName, html ? u".html" : u".txt");
    ReportPlaylistProgress(u"Generating...", 0);
    // The text is complete and converted before the target is touched, so the write gets all its
    // bytes at once.
    const std::string bytes = WideToAnsi(TrackListText(entries, html));
    ReportPlaylistProgress(u"Generating...", -1);
    return WriteFileAtomically(NativePath(target), bytes.data(), bytes.size());
}

}  // namespace ruvo
