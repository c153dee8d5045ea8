#include "DumpText.h"

#include "ruvo/common/Json.h"

namespace ruvo::tags {

CommonField ParseCommonField(std::string_view name)
{
    static const std::pair<const char*, CommonField> names[] = {
        {"title", CommonField::Title}, {"artist", CommonField::Artist}, {"album", CommonField::Album},
        {"year", CommonField::Year},   {"genre", CommonField::Genre},   {"comment", CommonField::Comment},
        {"track", CommonField::Track}};
    for (const auto& [text, field] : names)
        if (name == text) return field;
    return CommonField::Unknown;
}

std::string DumpLine(bool json, std::string_view format, std::string_view kind, std::string_view name,
                     std::string_view value)
{
    if (!json && name.empty()) return std::string(kind) + " " + std::string(value);
    if (!json) return std::string(kind) + " " + std::string(name) + "=" + std::string(value);
    return "{\"format\":" + JsonString(format) + ",\"kind\":" + JsonString(kind) +
           ",\"name\":" + JsonString(name) + ",\"value\":" + JsonString(value) + "}";
}

}  // namespace ruvo::tags
