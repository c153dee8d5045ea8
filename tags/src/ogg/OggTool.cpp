// The raw dump and the common-field setter of Ogg Vorbis files, for the tag command.
#include "DumpText.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/tags/OggVorbis.h"

namespace ruvo {

using tags::CommonField;

std::vector<std::string> DumpOggTags(const std::string& utf8FileName, bool json)
{
    std::vector<std::string> lines;
    TOggVorbis ogg;
    if (!ogg.ReadTag(utf8FileName) || !ogg.HeadersComplete()) return lines;
    auto clean = [](std::string_view s) { return WideToUtf8(Utf8ToWide(s)); };
    lines.push_back(tags::DumpLine(json, "vorbis", "vendor", "", clean(ogg.Vendor())));
    for (const std::string& item : ogg.Comments().Items) {
        size_t eq = item.find('=');
        std::string_view name(item.data(), eq == std::string::npos ? item.size() : eq);
        std::string_view value =
            eq == std::string::npos ? std::string_view() : std::string_view(item).substr(eq + 1);
        lines.push_back(tags::DumpLine(json, "vorbis", "comment", clean(name), clean(value)));
    }
    return lines;
}

bool SetOggFields(const std::string& utf8FileName,
                  const std::vector<std::pair<std::string, std::string>>& fields, std::string* error)
{
    TOggVorbis ogg;
    ogg.ReadTag(utf8FileName);
    if (!ogg.HeadersComplete()) {
        *error = utf8FileName + ": not an Ogg Vorbis file that can be written";
        return false;
    }
    for (const auto& [name, value] : fields) {
        WideString text = Utf8ToWide(value);
        switch (tags::ParseCommonField(name)) {
            case CommonField::Title:
                ogg.Title = text;
                break;
            case CommonField::Artist:
                ogg.Artist = text;
                break;
            case CommonField::Album:
                ogg.Album = text;
                break;
            case CommonField::Year:
                ogg.Date = text;
                break;
            case CommonField::Genre:
                ogg.Genre = text;
                break;
            case CommonField::Comment:
                ogg.Comment = text;
                break;
            case CommonField::Track:
                ogg.TrackText = text;
                break;
            case CommonField::Unknown:
                *error = "unknown field: " + name;
                return false;
        }
    }
    if (ogg.WriteTag(utf8FileName)) return true;
    *error = ogg.LastError();
    return false;
}

}  // namespace ruvo
