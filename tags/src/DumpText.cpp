#include "DumpText.h"

#include <cstdio>

namespace ruvo::tags {

std::string JsonQuote(std::string_view utf8)
{
    std::string out = "\"";
    for (unsigned char c : utf8) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += char(c);
                }
        }
    }
    return out + "\"";
}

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
    return "{\"format\":" + JsonQuote(format) + ",\"kind\":" + JsonQuote(kind) +
           ",\"name\":" + JsonQuote(name) + ",\"value\":" + JsonQuote(value) + "}";
}

}  // namespace ruvo::tags
