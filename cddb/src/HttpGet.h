// One HTTP(S) GET into memory for the CD database and MusicBrainz clients.
#pragma once

#include <string>

namespace ruvo {

// The whole answer (at most kCDDBMaxAnswer bytes) within timeoutMs; false
// for any failure, an HTTP error status included. A look-up can hold up the
// player, so connecting takes at most 5 s.
bool HttpGet(const std::string& url, std::string& answer, long timeoutMs = 15000,
             const char* userAgent = "RuvoClassic/1778");

}  // namespace ruvo
