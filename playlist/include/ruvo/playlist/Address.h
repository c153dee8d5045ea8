// Network addresses and "file:" URIs as playlists, the scanner and the engine
// meet them: one set of rules for all three.
#pragma once

#include "ruvo/common/WideString.h"

namespace ruvo {

// An internet address as the playlist treats it: "HTTP:/", "HTTPS:/" or
// "FTP://" anywhere in the text, ignoring case.
bool IsNetworkAddress(WideStringView text);
// The extension of a file name or address (with its dot, as
// WideExtractFileExt); for an address the query string and fragment are
// dropped first, so "https://host/live.mp3?id=1" gives ".mp3".
WideString SourceExtension(WideStringView name);
// A "file:" URI ("file:///m/a%20b.mp3", "file://localhost/m/a.mp3") as a
// path: its %-escapes are bytes of the file name (PathFromNative). Any other
// text comes back unchanged.
WideString FileUriToPath(WideStringView text);
// A URI reference of a playlist (XSPF "location"): "file:" URIs and relative
// references (%-escapes decoded) become paths, addresses stay as they are.
WideString UriToPath(WideStringView uri);
// And back: an absolute path as a "file:" URI, a relative one as a relative
// reference, %-escaping every byte but letters, digits, "-._~/"; addresses
// stay as they are.
WideString PathToUri(WideStringView path);

}  // namespace ruvo
