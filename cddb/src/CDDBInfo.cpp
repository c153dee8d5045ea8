#include <curl/curl.h>

#include <algorithm>
#include <mutex>

#include "ruvo/cddb/CDDBAnswer.h"
#include "ruvo/common/Unicode.h"

namespace ruvo {

namespace {

// A look-up can hold up the player, so neither step may take long.
constexpr long kConnectTimeoutMs = 5000;

size_t Collect(char* data, size_t size, size_t count, void* user)
{
    auto* answer = static_cast<std::string*>(user);
    const size_t n = size * count;
    if (answer->size() + n > kCDDBMaxAnswer) return 0;  // ends the transfer as an error
    answer->append(data, n);
    return n;
}

// The whole answer in memory; false for any failure, an HTTP error status included.
bool Download(const std::string& url, long timeoutMs, std::string& answer)
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* curl = curl_easy_init();
    if (!curl) return false;
    answer.clear();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::min(kConnectTimeoutMs, timeoutMs));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "RuvoClassic/1778");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    const CURLcode result = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (result != CURLE_OK) answer.clear();
    return result == CURLE_OK;
}

std::vector<WideString> Words(std::string_view text)
{
    std::vector<WideString> words;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find(' ', at), text.size());
        if (end > at) words.push_back(AsciiToWide(text.substr(at, end - at)));
        at = end + 1;
    }
    return words;
}

}  // namespace

bool TCDDBInfo::Request(const std::vector<WideString>& words)
{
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
