// What the table of contents gives without a drive: checks, lengths, the
// CDDB query text.
#include <cstdio>

#include "CdSource.h"

namespace ruvo::audio {

namespace {
constexpr int32_t kMaxSectors = 75 * 60 * 60 * 24;  // a day of sound: beyond any disc
constexpr int32_t kSessionGap = 11400;              // lead-out, lead-in and pregap between sessions
}  // namespace

// Each track runs to the next start, the last one to the lead-out; out is written only once every
// check has passed.
bool MakeToc(int firstTrack, const std::vector<int32_t>& starts, const std::vector<bool>& audio,
             int32_t leadout, CdToc& out, int32_t lastSession)
{
    const size_t n = starts.size();
    // The last track number is bound too: ten tracks from 90 end at 99 and pass, eleven fail.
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
        // Only an audio track that the last session's start falls in or ends loses the gap: from 0
        // to 211400, with lastSession 211400, it keeps 200000 sectors. Where the gap would leave
        // nothing, the track stays whole.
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
        // Adds the decimal digits of the start second: 183 gives 3 + 8 + 1 = 12.
        for (int s = seconds(t.lsn); s > 0; s /= 10) sum += static_cast<unsigned>(s % 10);
        offsets += ' ' + std::to_string(t.lsn + kCdLeadIn);
    }
    // Both ends are cut to whole seconds before subtracting, so this can differ by one from the
    // sector distance over 75.
    const int32_t length = toc.tracks.empty() ? 0 : seconds(toc.leadout) - seconds(toc.tracks[0].lsn);
    const uint32_t id =
        ((sum % 255) << 24) | (static_cast<uint32_t>(length) << 8) | static_cast<uint32_t>(toc.tracks.size());
    char head[16];
    std::snprintf(head, sizeof head, "%08x", id);
    return std::string(head) + ' ' + std::to_string(toc.tracks.size()) + offsets + ' ' +
           std::to_string(seconds(toc.leadout));
}

}  // namespace ruvo::audio
