// The target of a freedesktop link file (".desktop", Type=Link). Kept free of
// Qt so the fuzz build can take it alone.
#pragma once

#include <string>
#include <string_view>

namespace ruvo {

// The local path a link file's text points at: the URL key of its
// "[Desktop Entry]" group when Type is Link and the URL is a "file:" URL or
// an absolute path (percent escapes and the value escapes decoded). Empty
// for anything else.
std::string DesktopLinkTarget(std::string_view text);

// A "file:" URL ("file:///a%20b", "file://localhost/a") or an absolute path
// as a local path ("/a b"); empty for other hosts, other schemes, relative
// names and names holding NUL.
std::string LocalPathOfUrl(const std::string& url);

}  // namespace ruvo
