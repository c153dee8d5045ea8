// Text in memory is UTF-16, as the files the system owns store it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ruvo {

using WideString = std::u16string;
using WideStringView = std::u16string_view;
using TWideStrArr = std::vector<WideString>;

}  // namespace ruvo
