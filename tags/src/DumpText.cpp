/*
 * Builds one entry of a tag dump as JSON or plain text, with no line end.
 */
#include "DumpText.h"

#include "ruvo/common/Json.h"

namespace ruvo::tags {

std::string DumpLine(bool json, std::string_view format, std::string_view kind, std::string_view name,
                     std::string_view value)
{
    if (!json && name.empty()) return std::string(kind) + " " + std::string(value);
    if (!json) return std::string(kind) + " " + std::string(name) + "=" + std::string(value);
    // JsonString has to supply the quotes, since none are added around the values here.
    return "{\"format\":" + JsonString(format) + ",\"kind\":" + JsonString(kind) +
           ",\"name\":" + JsonString(name) + ",\"value\":" + JsonString(value) + "}";
}

}  // namespace ruvo::tags
