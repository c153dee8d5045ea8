// The shared body of the playlist reader targets: parse, write the entries
// back, parse again; the second reading must give the same entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ruvo/common/Stream.h"
#include "ruvo/playlist/PlsManager.h"

namespace ruvo::fuzz {

inline std::vector<TRuvoPlaylistEntry> ParsePlaylist(const WideString& name, const uint8_t* data, size_t size)
{
    auto handler = CreatePlsHandler(name, false, true);
    TRuvoMemoryStream in(data, size);
    handler->ReadFrom(in);
    std::vector<TRuvoPlaylistEntry> out;
    TRuvoPlaylistEntry e;
    if (handler->EntryCount() < 0) std::abort();
    while (handler->TransferEntry(e)) out.push_back(std::move(e));
    return out;
}

// sameNames: the format keeps names exactly (the UTF-16 formats).
inline void RoundTrip(const WideString& name, const uint8_t* data, size_t size, bool sameNames)
{
    const auto first = ParsePlaylist(name, data, size);
    auto writer = CreatePlsHandler(name, true, true);
    for (const auto& e : first) writer->Append(e);
    TRuvoMemoryStream out;
    writer->WriteTo(out);
    const auto second = ParsePlaylist(name, out.Bytes().data(), out.Bytes().size());
    if (second.size() != first.size()) std::abort();
    if (sameNames)
        for (size_t i = 0; i < first.size(); ++i)
            if (first[i].GetText(slFileName) != second[i].GetText(slFileName)) std::abort();
}

}  // namespace ruvo::fuzz
