// The input's first line is a CD track path, as playlists hold them; the
// rest is a table of contents: the first track number, then 4 bytes per track
// (a 24-bit start and an audio flag), then a 24-bit lead-out. Contracts: the
// numbers read from any text are -1 or more, and a path made from them reads
// back the same; a table that passes the checks has positive lengths that add
// up, and its query text reads back as the id, the count, the offsets with the
// lead-in and the seconds.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "CdSource.h"

using namespace ruvo::audio;

namespace {

void CheckPath(const std::string& path)
{
    // The numbers are read from any text, whether or not it has the form.
    int drive = -2, track = -2;
    ParseCdTrackPath(path, drive, track);
    if (drive < -1 || track < -1) std::abort();
    if (drive < 0 || track < 0) return;
    int d = -1, t = -1;
    if (!ParseCdTrackPath(CdTrackPath(drive, track), d, t) || d != drive || t != track) std::abort();
}

int32_t Get24(const uint8_t* p)
{
    return p[0] | p[1] << 8 | p[2] << 16;
}

void CheckToc(const uint8_t* data, size_t size)
{
    if (size < 4) return;
    const int first = data[0];
    std::vector<int32_t> starts;
    std::vector<bool> audio;
    size_t at = 1;
    for (; at + 4 + 3 <= size && starts.size() < 120; at += 4) {
        starts.push_back(Get24(data + at));
        audio.push_back(data[at + 3] & 1);
    }
    if (at + 3 > size) return;
    const int32_t leadout = Get24(data + at);
    CdToc toc;
    if (!MakeToc(first, starts, audio, leadout, toc)) return;
    if (toc.tracks.empty() || toc.tracks.size() > 99) std::abort();
    int64_t total = 0;
    for (const CdTrack& t : toc.tracks) {
        if (t.sectors <= 0) std::abort();
        total += t.sectors;
    }
    if (toc.tracks[0].lsn + total != toc.leadout) std::abort();

    // With a second session somewhere, the lengths only shrink.
    CdToc extra;
    if (!MakeToc(first, starts, audio, leadout, extra, leadout / 2 + data[0])) std::abort();
    for (size_t i = 0; i < toc.tracks.size(); ++i)
        if (extra.tracks[i].sectors <= 0 || extra.tracks[i].sectors > toc.tracks[i].sectors) std::abort();

    std::istringstream q(CddbQuery(toc));
    std::string id;
    size_t count = 0;
    q >> id >> count;
    if (id.size() != 8 || id.find_first_not_of("0123456789abcdef") != std::string::npos) std::abort();
    if (count != toc.tracks.size() || std::strtoul(id.c_str(), nullptr, 16) % 256 != count) std::abort();
    for (const CdTrack& t : toc.tracks) {
        int64_t offset = -1;
        q >> offset;
        if (offset != t.lsn + kCdLeadIn) std::abort();
    }
    int64_t seconds = -1;
    q >> seconds;
    std::string rest;
    if (seconds != (toc.leadout + kCdLeadIn) / 75 || (q >> rest)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t eol = 0;
    while (eol < size && data[eol] != '\n') ++eol;
    CheckPath(std::string(reinterpret_cast<const char*>(data), eol));
    if (eol < size) CheckToc(data + eol + 1, size - eol - 1);
    return 0;
}
