// The ID3v1 genre table (with the later extensions) and the grouping of
// genres into equalizer presets.
#pragma once

#include <array>
#include <cstdint>

#include "ruvo/common/WideString.h"

namespace ruvo {
class TRuvoStringListW;
}

namespace ruvo::tags {

constexpr int kGenreCount = 148;
constexpr uint8_t kNoGenre = 255;

extern const std::array<const char16_t*, kGenreCount> GenreNames;
// Preset names by preset group; group 0 is no preset.
extern const std::array<const char16_t*, 9> GenrePresetNames;

// The index of the first name equal to `name` ignoring ASCII case (no
// trimming); 255 when there is none.
uint8_t GenreIndex(WideStringView name);
// Clears the list and appends the 148 names in index order.
void FillGenreList(TRuvoStringListW& list);
// The preset group of a genre name; 0 for names not in the table.
int GenrePresetGroup(WideStringView name);
// The genre name of an index; empty for 148 and above.
WideString GenreName(int index);

}  // namespace ruvo::tags
