// A MusicBrainz disc answer read as the look-up reads it, with the promises
// the cache relies on checked: one artist per title, bounded tracks, texts
// within their stored lengths and free of line breaks, and the same result
// when read again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ruvo/cddb/CDDBAnswer.h"
#include "ruvo/cddb/MusicBrainz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > ruvo::kCDDBMaxAnswer) return 0;
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    const std::string id = "I.LAfsGCHWPQ.Oig1fqETpnWaQ4-";
    ruvo::TCDDBAlbum album;
    if (!ruvo::ParseMusicBrainzAnswer(json, id, album)) {
        if (!(album == ruvo::TCDDBAlbum())) std::abort();
        return 0;
    }
    if (album.Titles.empty() || album.Titles.size() > 99 || album.Artists.size() != album.Titles.size())
        std::abort();
    auto check = [](const ruvo::WideString& text, size_t max) {
        if (text.size() > max) std::abort();
        for (char16_t c : text)
            if (c < 0x20) std::abort();
    };
    for (size_t i = 0; i < album.Titles.size(); ++i) {
        check(album.Titles[i], ruvo::TCDDBAlbum::kMaxText);
        check(album.Artists[i], ruvo::TCDDBAlbum::kMaxText);
    }
    check(album.Album, ruvo::TCDDBAlbum::kMaxText);
    check(album.Year, ruvo::TCDDBAlbum::kMaxYear);
    ruvo::TCDDBAlbum again;
    if (!ruvo::ParseMusicBrainzAnswer(json, id, again) || !(again == album)) std::abort();
    return 0;
}
