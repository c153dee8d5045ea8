// One HTTP(S) GET into memory for the CD database and MusicBrainz clients.
#pragma once

#include <string>

namespace ruvo {

// The whole answer (at most kCDDBMaxAnswer bytes); false for any failure, an
// HTTP error status included. Short time-outs: a look-up can hold up the
// player.
bool HttpGet(const std::string& url, std::string& answer, const char* userAgent = "RuvoClassic/1778");

}  // namespace ruvo
