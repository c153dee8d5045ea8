/*
 * Fetches one address into a string with libcurl, handing each received block to Collect, which
 * refuses data beyond the byte limit.
 */
#include "ruvo/cddb/HttpGet.h"

#include <curl/curl.h>

#include <mutex>

namespace ruvo {

namespace {

struct Sink {
    std::string* Answer;
    size_t Max;
};

size_t Collect(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    // The block is refused whole: with Max 10 and 8 bytes held, 3 more make 11 and stop the
    // transfer, while 2 fit exactly.
    if (sink->Answer->size() + n > sink->Max) return 0;  // ends the transfer as an error
    sink->Answer->append(data, n);
    return n;
}

}  // namespace

bool HttpGet(const std::string& url, const THttpGetLimits& limits, std::string& answer)
{
    static std::once_flag once;
    // libcurl's global set-up must run once before its other calls, even when threads arrive
    // together.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    answer.clear();
    CURL* curl = curl_easy_init();
    if (!curl) return false;
    Sink sink{&answer, limits.MaxBytes};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.ConnectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limits.TotalTimeoutMs);
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, limits.UserAgent);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    const CURLcode result = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    // Blocks received before a failure are dropped.
    if (result != CURLE_OK) answer.clear();
    return result == CURLE_OK;
}

}  // namespace ruvo
