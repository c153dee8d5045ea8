// What the table of contents gives without a drive: checks, lengths, the
// CDDB query text, and track paths.
#include <cstdio>

#include "CdSource.h"

namespace ruvo::audio {

namespace {
constexpr int32_t kMaxSectors = 75 * 60 * 60 * 24;  // a day of sound: beyond any disc
constexpr int32_t kSessionGap = 11400;              // lead-out, lead-in and pregap between sessions
}  // namespace

bool MakeToc(int firstTrack, const std::vector<int32_t>& starts, const std::vector<bool>& audio,
             int32_t leadout, CdToc& out, int32_t lastSession)
{
    const size_t n = starts.size();
    if (n == 0 || n > 99 || audio.size() != n || firstTrack < 1 || firstTrack + static_cast<int>(n) - 1 > 99)
        return false;
    if (leadout <= 0 || leadout > kMaxSectors) return false;
    CdToc toc;
    toc.firstTrack = firstTrack;
    toc.leadout = leadout;
    for (size_t i = 0; i < n; ++i) {
        const int32_t end = i + 1 < n ? starts[i + 1] : leadout;
        if (starts[i] < 0 || end <= starts[i]) return false;
        int32_t usable = end;
        if (audio[i] && lastSession > starts[i] && lastSession <= end &&
            lastSession - kSessionGap > starts[i])
            usable = lastSession - kSessionGap;
        toc.tracks.push_back(CdTrack{starts[i], usable - starts[i], audio[i]});
    }
    out = std::move(toc);
    return true;
}

std::string CddbQuery(const CdToc& toc)
{
    auto seconds = [](int32_t lsn) { return (lsn + kCdLeadIn) / 75; };
    unsigned sum = 0;
    std::string offsets;
    for (const CdTrack& t : toc.tracks) {
        for (int s = seconds(t.lsn); s > 0; s /= 10) sum += static_cast<unsigned>(s % 10);
        offsets += ' ' + std::to_string(t.lsn + kCdLeadIn);
    }
    const int32_t length = toc.tracks.empty() ? 0 : seconds(toc.leadout) - seconds(toc.tracks[0].lsn);
    const uint32_t id =
        ((sum % 255) << 24) | (static_cast<uint32_t>(length) << 8) | static_cast<uint32_t>(toc.tracks.size());
    char head[16];
    std::snprintf(head, sizeof head, "%08x", id);
    return std::string(head) + ' ' + std::to_string(toc.tracks.size()) + offsets + ' ' +
           std::to_string(seconds(toc.leadout));
}

bool ParseCdTrackPath(std::string_view path, int& drive, int& track)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (path.size() < 4) return false;
    for (size_t i = 0; i < 4; ++i)
        if (lower(path[i]) != "cda:"[i]) return false;
    path.remove_prefix(4);
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/' && path[i] != '\\') continue;
        if (i > start) parts.push_back(path.substr(start, i - start));
        start = i + 1;
    }
    // Nothing but the separators may stand before the drive.
    if (parts.size() != 3 || (path.empty() || (path[0] != '/' && path[0] != '\\'))) return false;
    const std::string_view name = parts[2];
    if (name.size() < 4) return false;
    for (size_t i = 0; i < 4; ++i)
        if (lower(name[name.size() - 4 + i]) != ".cda"[i]) return false;
    auto number = [](std::string_view s) {
        if (s.empty() || s.size() > 6) return -1;
        int v = 0;
        for (char c : s) {
            if (c < '0' || c > '9') return -1;
            v = v * 10 + (c - '0');
        }
        return v;
    };
    drive = number(parts[0]);
    track = number(parts[1]);
    return true;
}

std::string CdTrackPath(int drive, int track)
{
    return "cda://" + std::to_string(drive) + "/" + std::to_string(track) + "/AudioTrack " +
           std::to_string(track + 1) + ".cda";
}

}  // namespace ruvo::audio
