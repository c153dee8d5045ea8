// The raw dump and the common-field setter of WMA files, for the tag command.
#include "DumpText.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/tags/WmaFile.h"

namespace ruvo {

using tags::CommonField;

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
    for (const auto& [name, value] : content)
        if (!value->empty())
            lines.push_back(tags::DumpLine(json, "asf", "content", name, WideToUtf8(*value)));
    for (const TAsfAttribute& a : wma.Attributes()) {
        std::string value =
            a.type == 1 ? "(" + std::to_string(a.ValueSize()) + " bytes of data)" : WideToUtf8(a.Text());
        lines.push_back(tags::DumpLine(json, "asf", "attribute", WideToUtf8(a.name), value));
    }
    return lines;
}

bool SetAsfFields(const std::string& utf8FileName,
                  const std::vector<std::pair<std::string, std::string>>& fields, std::string* error)
{
    TWMAFile wma;
    wma.ReadTag(utf8FileName);
    if (!wma.Exists()) {
        *error = utf8FileName + ": not a WMA file";
        return false;
    }
    for (const auto& [name, value] : fields) {
        WideString text = Utf8ToWide(value);
        switch (tags::ParseCommonField(name)) {
            case CommonField::Title:
                wma.Title = text;
                break;
            case CommonField::Artist:
                wma.Artist = text;
                break;
            case CommonField::Album:
                wma.Album = text;
                break;
            case CommonField::Year:
                wma.Year = text;
                break;
            case CommonField::Genre:
                wma.Genre = text;
                break;
            case CommonField::Comment:
                wma.Comment = text;
                break;
            case CommonField::Track:
                wma.Track = text;
                break;
            case CommonField::Unknown:
                *error = "unknown field: " + name;
                return false;
        }
    }
    if (wma.WriteTag(utf8FileName)) return true;
    *error = wma.LastError();
    return false;
}

}  // namespace ruvo
