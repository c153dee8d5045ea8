#include "ruvo/common/Json.h"

#include <cstdio>

#include "ruvo/common/Unicode.h"

namespace ruvo {

std::string JsonEscape(std::string_view utf8)
{
    // Bytes that are not UTF-8 (a file name from the disk or the command
    // line) are shown as their reserved code points, so the output stays JSON.
    if (!IsValidUtf8(utf8)) return JsonEscape(WideToUtf8(PathFromNative(utf8)));
    std::string out;
    out.reserve(utf8.size());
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
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                    out += buffer;
                } else {
                    out.push_back(static_cast<char>(c));
                }
        }
    }
    return out;
}

std::string JsonString(std::string_view utf8)
{
    return "\"" + JsonEscape(utf8) + "\"";
}

std::string JsonString(WideStringView text)
{
    return JsonString(WideToUtf8(text));
}

}  // namespace ruvo
