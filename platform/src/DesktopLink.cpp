#include "ruvo/platform/DesktopLink.h"

#include <cstddef>
#include <cstdlib>

#include "ruvo/common/FileUtils.h"

namespace ruvo {

namespace {

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string LocalPathOfUrl(const std::string& url)
{
    std::string_view rest = url;
    if (rest.substr(0, 5) == "file:") {
        rest.remove_prefix(5);
        if (rest.substr(0, 2) == "//") {
            rest.remove_prefix(2);
            const size_t slash = rest.find('/');
            if (slash == std::string_view::npos) return {};
            const std::string_view host = rest.substr(0, slash);
            if (!host.empty() && host != "localhost") return {};
            rest.remove_prefix(slash);
        }
        std::string path;
        for (size_t i = 0; i < rest.size(); ++i) {
            int hi = 0, lo = 0;
            if (rest[i] == '%' && i + 2 < rest.size() && (hi = HexValue(rest[i + 1])) >= 0 &&
                (lo = HexValue(rest[i + 2])) >= 0) {
                path += static_cast<char>(hi << 4 | lo);
                i += 2;
            } else {
                path += rest[i];
            }
        }
        if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) return {};
        return path;
    }
    if (rest.empty() || rest.front() != '/' || rest.find('\0') != std::string_view::npos) return {};
    return url;
}

namespace {

// "$HOME/..." and "~/..." in the home folder; other variables stay as text.
std::string ExpandHome(const std::string& value)
{
    const char* home = std::getenv("HOME");
    if (!home || !*home) return value;
    for (std::string_view prefix : {std::string_view("$HOME/"), std::string_view("~/"),
                                    std::string_view("file://$HOME/"), std::string_view("file://~/")}) {
        if (value.compare(0, prefix.size(), prefix) != 0) continue;
        const bool url = prefix.front() == 'f';
        return (url ? "file://" : "") + std::string(home) + "/" + value.substr(prefix.size());
    }
    return value;
}

}  // namespace

std::string DesktopLinkTarget(std::string_view text)
{
    bool inEntry = false;
    bool isLink = false;
    std::string url;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry) continue;
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view key = Trim(line.substr(0, eq));
        const std::string_view value = Trim(line.substr(eq + 1));
        if (key == "Type") isLink = value == "Link";
        if (key == "URL") url = UnescapeBackslashes(value);
        // KDE writes links into the home folder with shell-style expansion.
        if (key == "URL[$e]") url = ExpandHome(UnescapeBackslashes(value));
    }
    if (!isLink || url.empty()) return {};
    return LocalPathOfUrl(url);
}

}  // namespace ruvo
