// A 100,000-entry playlist with every field set, as a big library gives.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ruvo/common/Unicode.h"
#include "ruvo/playlist/Entry.h"

namespace ruvo::bench {

// Builds entries purely from their index, so each run gets the same list and timings can be
// compared. Artists, albums and years repeat at different intervals, which gives sorting and
// searching both equal and distinct values.
inline std::vector<std::unique_ptr<TRuvoPlaylistEntry>> MakeEntries(int count)
{
    std::vector<std::unique_ptr<TRuvoPlaylistEntry>> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        auto e = std::make_unique<TRuvoPlaylistEntry>();
        const std::string artist = "Artist Name " + std::to_string(i % 997);
        const std::string album = "Album Title " + std::to_string(i % 4999);
        // For a count of 100000 the prime factor gives each title number once, in scattered order:
        // entry 1 gets 7919, entry 13 gets 2947. The product must fit an int, which holds up to a
        // count of about 271,000.
        const std::string title = "Song Title Number " + std::to_string((i * 7919) % count);
        e->Available = true;
        e->SetText(slFileName, Utf8ToWide("/home/user/Music/" + artist + "/" + album + "/" +
                                          std::to_string(i % 20 + 1) + " - " + title + ".mp3"));
        e->SetText(slArtist, Utf8ToWide(artist));
        e->SetText(slAlbum, Utf8ToWide(album));
        e->SetText(slGenre, u"Rock");
        e->SetText(slTitle, Utf8ToWide(title));
        e->SetText(slYear, Utf8ToWide(std::to_string(1960 + i % 60)));
        e->Numbers = {2,
                      static_cast<uint8_t>(i % 6),
                      320,
                      static_cast<uint32_t>(60000 + (i * 37) % 400000),
                      44100,
                      i % 20 + 1,
                      3000000 + (i * 1013) % 9000000};
        out.push_back(std::move(e));
    }
    return out;
}

}  // namespace ruvo::bench
