// One HTTP or HTTPS download into memory through libcurl, as the CD database
// client and the update check use it: only http and https (redirects too),
// bounded in size and time.
#pragma once

#include <cstddef>
#include <string>

namespace ruvo {

struct THttpGetLimits {
    size_t MaxBytes = 1 << 20;
    long ConnectTimeoutMs = 5000;
    long TotalTimeoutMs = 15000;
    const char* UserAgent = "RuvoClassic/1778";
};

// The whole answer; false (answer empty) for any failure, an HTTP error
// status, an answer larger than MaxBytes and a time-out included.
bool HttpGet(const std::string& url, const THttpGetLimits& limits, std::string& answer);

}  // namespace ruvo
