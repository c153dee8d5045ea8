// Small text helpers of the raw tag dumps.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ruvo/common/WideString.h"

namespace ruvo::tags {

// A JSON line {"format":..., "kind":..., "name":..., "value":...} or the
// plain line "kind name=value" ("kind value" when there is no name).
std::string DumpLine(bool json, std::string_view format, std::string_view kind, std::string_view name,
                     std::string_view value);

}  // namespace ruvo::tags
