// The raw dump of Ogg Vorbis files, for the tag command.
#include "DumpText.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/tags/OggVorbis.h"

namespace ruvo {

std::vector<std::string> DumpOggTags(const std::string& utf8FileName, bool json)
{
    std::vector<std::string> lines;
    TOggVorbis ogg;
    // ReadTag succeeds for any file it can open, Ogg or not, so HeadersComplete has to decide
    // whether there is something to dump.
    if (!ogg.ReadTag(utf8FileName) || !ogg.HeadersComplete()) return lines;
    auto clean = [](std::string_view s) { return WideToUtf8(Utf8ToWide(s)); };
    lines.push_back(tags::DumpLine(json, "vorbis", "vendor", "", clean(ogg.Vendor())));
    for (const std::string& item : ogg.Comments().Items) {
        size_t eq = item.find('=');
        std::string_view name(item.data(), eq == std::string::npos ? item.size() : eq);
        // Only the first '=' splits: "A=b=c" gives A and "b=c". An item without one is shown as a
        // name with an empty value.
        std::string_view value =
            eq == std::string::npos ? std::string_view() : std::string_view(item).substr(eq + 1);
        lines.push_back(tags::DumpLine(json, "vorbis", "comment", clean(name), clean(value)));
    }
    return lines;
}

}  // namespace ruvo
