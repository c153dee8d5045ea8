// Named fields outside the common ones (ReplayGain values, MusicBrainz ids):
// ID3v2 TXXX frames by their description, Vorbis and FLAC comments, WMA
// attributes. Written losslessly: every other frame, comment, attribute and
// picture keeps its bytes.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ruvo/common/WideString.h"

namespace ruvo::tags {

using TUserFields = std::vector<std::pair<std::string, WideString>>;

// The value of a field (names ignore case); empty when the file has none.
WideString ReadUserField(const WideString& fileName, std::string_view name);
// Sets each field to its value, replacing every item of that name; an empty
// value removes them. False with *error set (the writer's own reason) when
// the file is read-only, cannot be written or holds no such tag.
bool WriteUserFields(const WideString& fileName, const TUserFields& fields, std::string* error = nullptr);

}  // namespace ruvo::tags
