// The Vorbis comment list shared by Ogg Vorbis and FLAC: a vendor string and
// NAME=value items in UTF-8. Items are kept as their raw bytes, so a write
// changes only the items whose field changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ruvo/common/WideString.h"

namespace ruvo {

class TVorbisComments {
public:
    std::string Vendor;              // UTF-8, as stored
    std::vector<std::string> Items;  // "NAME=value" in UTF-8, as stored

    // Parses vendor, count and items from bytes; a count or length larger
    // than the bytes ends the list with what was read. Returns the number of
    // bytes taken (the position after the last item).
    size_t Parse(const uint8_t* data, size_t size);
    // Vendor, count and items, as Parse reads them.
    std::vector<uint8_t> Render() const;

    // The name of an item (before the first "="), upper-cased ASCII.
    static std::string ItemName(std::string_view item);
    // The value of an item decoded from UTF-8 and trimmed; empty when there is no "=".
    static WideString ItemValue(std::string_view item);

    // Index of the first (or last) item with that name, ignoring case; -1 when none.
    int Find(std::string_view name, bool last = false) const;
    // Sets a field: an empty value removes every item of that name; otherwise
    // the item at 'index' (from Find) gets the new value, or one is appended.
    void Set(std::string_view name, const WideString& value, int index);
    // Sets a field to one value: the first item of the name gets it (its
    // spelling of the name kept), the other items of the name go; an empty
    // value removes them all.
    void SetAll(std::string_view name, const WideString& value);
};

}  // namespace ruvo
