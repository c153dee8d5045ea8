// The raw dump of WMA files, for the tag command.
#include "DumpText.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/tags/WmaFile.h"

namespace ruvo {

// Lists the non-empty content description texts first, then the attributes in the order
// Attributes() holds them. A file that cannot be read, or in which no WMA header was found, gives
// an empty list and no error text.
std::vector<std::string> DumpAsfAttributes(const std::string& utf8FileName, bool json)
{
    std::vector<std::string> lines;
    TWMAFile wma;
    if (!wma.ReadTag(utf8FileName) || !wma.Exists()) return lines;
    const std::pair<const char*, const WideString*> content[] = {{"Title", &wma.Title},
                                                                 {"Author", &wma.Artist},
                                                                 {"Copyright", &wma.Copyright},
                                                                 {"Description", &wma.Comment},
                                                                 {"Rating", &wma.Rating}};
    // Empty texts are left out, while an attribute gets a line even when its value is empty.
    for (const auto& [name, value] : content)
        if (!value->empty())
            lines.push_back(tags::DumpLine(json, "asf", "content", name, WideToUtf8(*value)));
    for (const TAsfAttribute& a : wma.Attributes()) {
        // Type 1 is a byte array, so its length is shown instead of its content.
        std::string value =
            a.type == 1 ? "(" + std::to_string(a.ValueSize()) + " bytes of data)" : WideToUtf8(a.Text());
        lines.push_back(tags::DumpLine(json, "asf", "attribute", WideToUtf8(a.name), value));
    }
    return lines;
}

}  // namespace ruvo
