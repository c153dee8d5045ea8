// The settings the playlist code reads, with their defaults. The owner fills
// them from the configuration at start-up; they are read on its thread only.
#pragma once

#include <utility>
#include <vector>

#include "ruvo/common/WideString.h"

namespace ruvo {

struct TPlaylistSettings {
    WideString FmtPlsItem = u"%a - %N";  // FmtStrings/FmtPlsItem
    WideString SortPatterns = u"<Artist - Title> %a - %N|<Creation Date> %Dc";
    bool AutoScan = true;           // PlsSettings/AutoScan
    bool SaveFullPath = true;       // PlsSettings/SaveFullPath
    bool QueryAtFileDelete = true;  // Events/QueryAtFileDelete
};

TPlaylistSettings& PlaylistSettings();

struct TRuvoSettings;
// Takes the playlist keys from the loaded configuration.
void ApplyPlaylistSettings(const TRuvoSettings& settings);

// The user's sort patterns: "<Name> template" items separated by "|".
std::vector<std::pair<WideString, WideString>> ParseSortPatterns(WideStringView text);

}  // namespace ruvo
