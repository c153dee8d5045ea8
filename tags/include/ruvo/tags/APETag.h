// The APEv2 tag before the trailing ID3v1 tag and Lyrics3 block (read only).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ruvo/common/WideString.h"

namespace ruvo {
class TRuvoStream;
}

namespace ruvo::tags {

struct TAPEField {
    std::string Name;    // item key
    std::string Value;   // item value as raw bytes (UTF-8 text for text items)
    uint32_t Flags = 0;  // item flags; bits 1-2 give the value type (0 text, 1 binary, 2 link)
};

struct TAPETag {
    bool Exists = false;
    uint32_t Version = 0;  // 1000 or 2000
    uint32_t Size = 0;     // items + footer, as the footer gives it
    int64_t Offset = 0;    // where the items begin in the file
    std::vector<TAPEField> Fields;
};

// Fills tag from the footer found just before the Lyrics3 block and the
// ID3v1 tag (or at the end of the file). Never fails on bad contents: items
// that run past the tag end the list. True when a tag was found.
bool ReadAPETag(TRuvoStream& stream, TAPETag& tag);
bool ReadAPETag(const std::string& fileName, TAPETag& tag);

// The value of the first item named key (ignoring ASCII case), decoded from
// UTF-8; empty when there is none.
WideString FindAPEValue(const TAPETag& tag, std::string_view key);

}  // namespace ruvo::tags
