// A CDDB server's answer read as a query answer and as a disc entry, with
// the reader's promises checked: bounded tracks, texts within their lengths,
// one artist per title, and the same result when read again.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ruvo/cddb/CDDBAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > ruvo::kCDDBMaxAnswer) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto lines = ruvo::SplitCDDBAnswer(bytes);
    for (const auto& line : lines)
        if (line.find(u'\n') != ruvo::WideString::npos) std::abort();

    const auto matches = ruvo::ParseCDDBMatches(lines);
    if (matches.size() > lines.size()) std::abort();

    ruvo::TCDDBAlbum album;
    if (ruvo::ParseCDDBEntry(lines, album)) {
        if (album.Titles.empty() || album.Titles.size() > 100 || album.Artists.size() != album.Titles.size())
            std::abort();
        for (size_t i = 0; i < album.Titles.size(); ++i)
            if (album.Titles[i].size() > ruvo::TCDDBAlbum::kMaxText ||
                album.Artists[i].size() > ruvo::TCDDBAlbum::kMaxText)
                std::abort();
        if (album.Album.size() > ruvo::TCDDBAlbum::kMaxText ||
            album.Year.size() > ruvo::TCDDBAlbum::kMaxYear ||
            album.Genre.size() > ruvo::TCDDBAlbum::kMaxGenre ||
            album.Generated.size() > ruvo::TCDDBAlbum::kMaxGenerated ||
            album.DiscLength.size() > ruvo::TCDDBAlbum::kMaxDiscLength)
            std::abort();
        // The texts go into a line-based cache.
        for (const auto* list : {&album.Titles, &album.Artists})
            for (const auto& text : *list)
                for (char16_t c : text)
                    if (c < 0x20) std::abort();
        ruvo::TCDDBAlbum again;
        if (!ruvo::ParseCDDBEntry(lines, again) || !(again == album)) std::abort();
    } else if (!(album == ruvo::TCDDBAlbum())) {
        std::abort();
    }
    return 0;
}
