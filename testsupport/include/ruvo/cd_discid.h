// libdiscid as the oracle of a CD image's disc id. Header-only, so only the
// tests that include it link libcdio and libdiscid.
#pragma once

#include <cdio/cdio.h>
#include <discid/discid.h>

#include <filesystem>
#include <string>

namespace ruvo::test {

// The CDDB query text ("id count offsets... seconds") that libdiscid gives
// for the table of contents libcdio reads from the CUE sheet, or with
// musicBrainzId its MusicBrainz disc id; empty when the image does not open.
inline std::string LibdiscidQuery(const std::filesystem::path& cue, bool musicBrainzId = false)
{
    CdIo_t* cdio = cdio_open(cue.c_str(), DRIVER_UNKNOWN);
    if (!cdio) return {};
    const int first = cdio_get_first_track_num(cdio), count = cdio_get_num_tracks(cdio);
    int offsets[100] = {cdio_get_track_lsn(cdio, CDIO_CDROM_LEADOUT_TRACK) + 150};
    for (int t = 0; t < count && t < 99; ++t)
        offsets[t + 1] = cdio_get_track_lsn(cdio, static_cast<track_t>(first + t)) + 150;
    cdio_destroy(cdio);
    DiscId* d = discid_new();
    std::string query;
    if (musicBrainzId) {
        if (discid_put(d, first, first + count - 1, offsets)) query = discid_get_id(d);
    } else if (discid_put(d, first, first + count - 1, offsets)) {
        query = discid_get_freedb_id(d) + std::string(" ") + std::to_string(count);
        for (int t = 1; t <= count; ++t) query += " " + std::to_string(discid_get_track_offset(d, t));
        query += " " + std::to_string(discid_get_sectors(d) / 75);
    }
    discid_free(d);
    return query;
}

}  // namespace ruvo::test
