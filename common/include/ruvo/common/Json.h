// JSON string literals for the JSON line output of the tools.
#pragma once

#include <string>
#include <string_view>

#include "ruvo/common/WideString.h"

namespace ruvo {

// The text escaped for use between JSON quotes: '"' and '\' get a
// backslash, newline, return and tab their short forms, other control
// characters \u00XX. Bytes from 0x80 up pass unchanged (the text is UTF-8).
std::string JsonEscape(std::string_view utf8);

// A JSON string literal, quotes included.
std::string JsonString(std::string_view utf8);
std::string JsonString(WideStringView text);

}  // namespace ruvo
