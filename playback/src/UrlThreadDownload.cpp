// The playlist download of TURLThread through libcurl.
#include <curl/curl.h>
#include <unistd.h>

#include <mutex>

#include "UrlThread.h"
#include "ruvo/common/Unicode.h"

namespace ruvo::playback {

namespace {

// Lives on the stack of DownloadToFile and is shared with both callbacks, which run only inside
// curl_easy_perform.
struct Transfer {
    int fd = -1;
    size_t written = 0, maxBytes = 0;
    const TAbortFlag* abort = nullptr;
};

// Returning anything but n makes libcurl end the transfer with an error, which is how the size
// limit and failed writes stop it.
size_t OnData(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // Checked before writing, so the file never exceeds maxBytes: with a limit of 1000 and 900
    // written, a block of 200 is refused whole.
    if (t->written + n > t->maxBytes) return 0;  // a playlist is small: stop
    size_t done = 0;
    while (done < n) {
        // write may take only part of the block, so the loop continues from where it stopped.
        const ssize_t w = ::write(t->fd, data + done, n - done);
        if (w <= 0) return 0;
        done += static_cast<size_t>(w);
    }
    t->written += n;
    return n;
}

// A nonzero result makes libcurl abort. It is also called while no data arrives, so a stalled
// download can be given up.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return *static_cast<Transfer*>(user)->abort ? 1 : 0;
}

}  // namespace

bool DownloadToFile(const std::string& url, int fd, const TRuvoStreamingSettings& settings,
                    const TAbortFlag& abort, size_t maxBytes)
{
    static std::once_flag once;
    // The global set-up must run once, though several connection threads may arrive here together.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* curl = curl_easy_init();
    if (!curl) return false;
    Transfer t{fd, 0, maxBytes, &abort};
    const std::string proxy = WideToUtf8(settings.Proxy);
    const long timeoutMs = settings.TimeOut > 0 ? settings.TimeOut : 5000;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Only the network protocols of radio addresses, also after redirects.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https,ftp");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // Makes a reply of 400 or above a failure, so an error page is not taken for a playlist.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    // A playlist that trickles slower than this is no playlist.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Whole seconds, at least 1, because 0 would turn the check off: 5000 ms gives 5, 500 ms gives
    // 1.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, std::max(1L, timeoutMs / 1000));
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Ruvo Classic");
    curl_easy_setopt(curl, CURLOPT_PROXY, proxy.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    // Without this libcurl never calls OnProgress.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    // An abort raised after the last progress call still counts as failure.
    return rc == CURLE_OK && !abort;
}

}  // namespace ruvo::playback
