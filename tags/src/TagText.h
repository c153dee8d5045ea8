// Small text helpers shared by the tag readers and writers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ruvo/common/WideString.h"

namespace ruvo::tags {

// Trims characters up to code 32 from both ends / the end.
template <typename S>
S TrimControl(const S& s)
{
    size_t b = 0, e = s.size();
    while (b < e &&
           static_cast<uint32_t>(static_cast<std::make_unsigned_t<typename S::value_type>>(s[b])) <= 32)
        ++b;
    while (e > b &&
           static_cast<uint32_t>(static_cast<std::make_unsigned_t<typename S::value_type>>(s[e - 1])) <= 32)
        --e;
    return s.substr(b, e - b);
}
template <typename S>
S TrimControlRight(const S& s)
{
    size_t e = s.size();
    while (e > 0 &&
           static_cast<uint32_t>(static_cast<std::make_unsigned_t<typename S::value_type>>(s[e - 1])) <= 32)
        --e;
    return s.substr(0, e);
}

// 8-bit tag text in the tag code page, both ways.
WideString TagTextToWide(std::string_view bytes);
std::string WideToTagText(WideStringView text);

// The leading decimal number of a text ("3/12" gives 3); -1 when it does not start with a digit.
long LeadingNumber(WideStringView text);
// A track number from its text ("3/12" gives 3); 0 when there is none.
int32_t TrackOf(WideStringView text);

// A non-negative double clamped into uint32_t (truncated).
uint32_t ClampU32(double v);

}  // namespace ruvo::tags
