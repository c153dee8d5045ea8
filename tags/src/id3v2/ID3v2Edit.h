// Frame-level changes to a file's ID3v2 tag (pictures, user text frames),
// written with the same rules as the field writer: the other frames keep
// their bytes, the tag keeps its version, and the audio stays where it is
// when the new frames fit the old tag's room.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ID3v2Frames.h"

namespace ruvo::tags::id3v2 {

// Calls edit with the tag's version (3 for a new tag) and its frames; when
// edit returns true, the changed frames are written. False with *error set
// when the file cannot be written or its tag cannot be rewritten.
bool EditFrames(const std::string& fileName, const std::function<bool(uint8_t, std::vector<TFrame>&)>& edit,
                std::string* error);

}  // namespace ruvo::tags::id3v2
