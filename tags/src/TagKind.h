// Which tag a file's free-form items (pictures, named fields) live in,
// decided from its content by DetectFileFormat.
#pragma once

#include <string>

#include "ruvo/common/WideString.h"

namespace ruvo::tags {

enum class TTagKind { None, Id3, Flac, Vorbis, Wma };

// fileName as the caller gave it, file its native form.
TTagKind TagKindOf(const WideString& fileName, const std::string& file);

}  // namespace ruvo::tags
