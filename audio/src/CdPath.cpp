#include "ruvo/audio/CdPath.h"

#include <vector>

namespace ruvo::audio {

namespace {

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// Only `a` is lowered, so `b` must already be lower case.
bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != b[i]) return false;
    return true;
}

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

int Number(std::string_view s)
{
    // Six digits at most keep the value below 1,000,000, so the int cannot overflow.
    if (s.empty() || s.size() > 6) return -1;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

}  // namespace

bool ParseCdTrackPath(std::string_view path, int& drive, int& track)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && !IsSeparator(path[i])) continue;
        if (i > start) parts.push_back(path.substr(start, i - start));
        start = i + 1;
    }
    const size_t n = parts.size();
    track = n >= 2 ? Number(parts[n - 2]) : -1;
    drive = n >= 3 ? Number(parts[n - 3]) : -1;

    // "cda:" and a separator, so parts[0] is the prefix; nothing but the
    // drive, the index and the name after it.
    if (path.size() < 5 || !EqualsIgnoringCase(path.substr(0, 4), "cda:") || !IsSeparator(path[4]))
        return false;
    if (n != 4) return false;
    const std::string_view name = parts[3];
    return name.size() >= 4 && EqualsIgnoringCase(name.substr(name.size() - 4), ".cda");
}

std::string CdTrackPath(int drive, int track)
{
    return "cda://" + std::to_string(drive) + "/" + std::to_string(track) + "/AudioTrack " +
           std::to_string(track + 1) + ".cda";
}

}  // namespace ruvo::audio
