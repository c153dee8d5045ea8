// Reading the answers of a CDDB server (protocol level 5: ISO-8859-1 text)
// and writing its request addresses. Everything here works on bytes and
// lines in memory, so it is tested and fuzzed without a server.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ruvo/cddb/CDDB.h"

namespace ruvo {

// Answers larger than this are refused whole.
inline constexpr size_t kCDDBMaxAnswer = 1 << 20;

// Latin-1 bytes split into lines at each LF: a CR before the LF is dropped
// (no other character), and text after the last LF is a line too.
std::vector<WideString> SplitCDDBAnswer(std::string_view bytes);

// The matches of a query answer: the rest of a "200" line, or the lines after
// a "210"/"211" line up to the "." line.
std::vector<WideString> ParseCDDBMatches(const std::vector<WideString>& lines);

// Parses a read answer into the album; true for status 210 with at least one
// track title. Continued lines of the same key are joined; the tracks are the
// distinct TTITLE numbers (below 100), each found by its number.
bool ParseCDDBEntry(const std::vector<WideString>& lines, TCDDBAlbum& album);

// Splits "Artist / Title" at the first " / ", else at the first "/", both
// parts trimmed; false (and nothing set) without a slash.
bool SplitCDDBTitle(WideStringView text, WideString& artist, WideString& title);

// One field of a request: unreserved characters stay, a blank becomes "+",
// everything else (a '"' or a '+' too) is %-escaped from its UTF-8 bytes.
std::string EscapeCDDBField(WideStringView field);

// The request address of a command ("cddb query ...", "cddb read CAT ID"):
// each blank-separated word escaped, joined by "+", and the greeting.
std::string CDDBRequestUrl(const TCDDBInfo& info, const std::vector<WideString>& words);

}  // namespace ruvo
