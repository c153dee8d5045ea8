/*
 * Carries out a CDDB look-up over HTTP in steps that share the object's state. Query stores the
 * connection fields and collects the matches, ReadMatch fetches the entry of one match, and
 * GetAlbum parses that entry. They have to run in that order, because each Request replaces Lines
 * and the next step reads them.
 */
#include <algorithm>

#include "ruvo/cddb/CDDBAnswer.h"
#include "ruvo/cddb/HttpGet.h"
#include "ruvo/common/Unicode.h"

namespace ruvo {

namespace {

// A look-up can hold up the player, so neither step may take long.
constexpr long kConnectTimeoutMs = 5000;

// The whole answer in memory; false for any failure, an HTTP error status included.
bool Download(const std::string& url, long timeoutMs, std::string& answer)
{
    return HttpGet(url, {kCDDBMaxAnswer, std::min(kConnectTimeoutMs, timeoutMs), timeoutMs}, answer);
}

std::vector<WideString> Words(std::string_view text)
{
    std::vector<WideString> words;
    size_t at = 0;
    while (at < text.size()) {
        // Clamping to the size lets the last word end with the text, and runs of blanks give no
        // empty words.
        const size_t end = std::min(text.find(' ', at), text.size());
        if (end > at) words.push_back(AsciiToWide(text.substr(at, end - at)));
        at = end + 1;
    }
    return words;
}

}  // namespace

bool TCDDBInfo::Request(const std::vector<WideString>& words)
{
    // Cleared before the download, so a failed one leaves no lines and MatchCount gives -1, not 0.
    Lines.clear();
    std::string answer;
    if (!Download(CDDBRequestUrl(*this, words), TimeoutMs > 0 ? TimeoutMs : 15000, answer)) return false;
    Lines = SplitCDDBAnswer(answer);
    return true;
}

bool TCDDBInfo::Query(const WideString& server, const std::string& queryText, const WideString& clientVersion,
                      const WideString& clientName, const WideString& eMail)
{
    Server = server;
    QueryText = queryText;
    ClientVersion = clientVersion;
    ClientName = clientName;
    EMail = eMail;
    Matches.clear();
    const bool ok = Request(Words("cddb query " + queryText));
    Matches = ParseCDDBMatches(Lines);
    return ok;
}

int TCDDBInfo::MatchCount() const
{
    return Lines.empty() ? -1 : static_cast<int>(Matches.size());
}

bool TCDDBInfo::ReadMatch(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= Matches.size()) return false;
    const WideStringView match = Matches[static_cast<size_t>(index)];
    const size_t blank = match.find(u' ');
    if (blank == WideStringView::npos) return false;
    // From "rock 0a0b0c02 Band / Disc" this takes rock and 0a0b0c02; without a second blank the id
    // runs to the end.
    Category = WideString(match.substr(0, blank));
    const WideStringView rest = match.substr(blank + 1);
    DiscId = WideString(rest.substr(0, rest.find(u' ')));
    if (Category.empty() || DiscId.empty()) return false;
    return Request({u"cddb", u"read", Category, DiscId});
}

bool TCDDBInfo::GetAlbum(TCDDBAlbum& album)
{
    const bool ok = ParseCDDBEntry(Lines, Album);
    album = Album;
    return ok;
}

}  // namespace ruvo
