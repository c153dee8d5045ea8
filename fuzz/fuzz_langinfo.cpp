// Language file info reader: any bytes load, only File sections survive, and
// reading the same bytes twice gives the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ruvo/common/Lang.h"
#include "ruvo/common/Stream.h"
#include "ruvo/common/Unicode.h"

namespace {

struct Values {
    ruvo::WideString name, author, version;
    std::vector<uint8_t> icon;
    bool operator==(const Values&) const = default;
};

Values Read(const uint8_t* data, size_t size)
{
    ruvo::TRuvoMemoryStream stream(data, size);
    ruvo::TRuvoLangInfo info;
    info.LoadFromStream(stream);
    for (int i = 0; i < info.SectionCount(); ++i)
        if (!ruvo::WideSameText(info.SectionName(i), u"File")) std::abort();
    Values v;
    v.name = info.ReadString(u"File", u"Name", u"noname");
    v.author = info.ReadString(u"File", u"Author", u"Unknown");
    v.version = info.ReadString(u"File", u"Version", u"unknown");
    ruvo::TRuvoMemoryStream icon;
    info.ReadBinaryStream(u"File", u"Icon", &icon);
    v.icon = icon.Bytes();
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!(Read(data, size) == Read(data, size))) std::abort();
    return 0;
}
