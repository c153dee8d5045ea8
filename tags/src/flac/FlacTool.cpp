// The raw dump of FLAC files, for the tag command.
#include "DumpText.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/tags/FlacFile.h"

namespace ruvo {

// Lists the blocks in file order, then the vendor text, then the comment items. A file that cannot
// be opened or has no usable block gives an empty list.
std::vector<std::string> DumpFlacBlocks(const std::string& utf8FileName, bool json)
{
    static const char* const names[] = {"STREAMINFO",     "PADDING",  "APPLICATION", "SEEKTABLE",
                                        "VORBIS_COMMENT", "CUESHEET", "PICTURE"};
    std::vector<std::string> lines;
    TFLACfile flac;
    if (!flac.ReadTag(utf8FileName) || flac.Blocks().empty()) return lines;
    for (const TFlacBlockInfo& b : flac.Blocks()) {
        // The table covers types 0 to 6; a type 9 block is shown as RESERVED_9.
        std::string name = b.type < 7 ? names[b.type] : "RESERVED_" + std::to_string(b.type);
        // The offset is that of the block's header, while the size leaves out those 4 header
        // bytes.
        lines.push_back(tags::DumpLine(json, "flac", "block", name,
                                       "size " + std::to_string(b.size) + " offset " +
                                           std::to_string(b.offset) + (b.last ? " last" : "")));
    }
    auto clean = [](std::string_view s) { return WideToUtf8(Utf8ToWide(s)); };
    lines.push_back(tags::DumpLine(json, "flac", "vendor", "", clean(flac.Vendor())));
    for (const std::string& item : flac.Comments().Items) {
        // Only the first '=' splits: "A=b=c" gives the name "A" and the value "b=c". An item
        // without one is shown as a name with an empty value.
        size_t eq = item.find('=');
        std::string_view name(item.data(), eq == std::string::npos ? item.size() : eq);
        std::string_view value =
            eq == std::string::npos ? std::string_view() : std::string_view(item).substr(eq + 1);
        lines.push_back(tags::DumpLine(json, "flac", "comment", clean(name), clean(value)));
    }
    return lines;
}

}  // namespace ruvo
