// JSON string literals for the JSON line output of the tools.
#pragma once

#include <string>
#include <string_view>

#include "ruvo/common/WideString.h"

namespace ruvo {

// The text escaped for use between JSON quotes: '"' and '\' get a
// backslash, newline, return and tab their short forms, other control
// characters \u00XX. Valid UTF-8 passes unchanged; in other text each byte
// that is not UTF-8 is written as its code point of the file-name mapping
// (PathFromNative), so the result is always valid JSON.
std::string JsonEscape(std::string_view utf8);

// A JSON string literal, quotes included.
std::string JsonString(std::string_view utf8);
std::string JsonString(WideStringView text);

}  // namespace ruvo
