// A conversion output's name from the source's tags: any tags give a name
// that is one file of the output folder, never a folder level or "..".
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ruvo/common/Unicode.h"
#include "ruvo/utils/OutputNames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 4096) return 0;
    const int pattern = data[0] % (ruvo::kOutputPatternCount + 1);
    const int number = data[1];
    std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
    auto field = [&text] {
        const size_t end = text.find('\0');
        const ruvo::WideString out = ruvo::Utf8ToWide(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        return out;
    };
    ruvo::TRuvoCodecTags tags;
    tags.Artist = field();
    tags.Album = field();
    tags.Title = field();
    const ruvo::WideString source = u"/in/song.flac";
    const ruvo::WideString name = ruvo::OutputPatternName(pattern, number, tags, source);
    if (name == u"song") return 0;
    if (name.find_first_of(std::u16string_view(u"\\/<>*:?|")) != ruvo::WideString::npos) std::abort();
    if (name.find_first_not_of(u'.') == ruvo::WideString::npos) std::abort();
    return 0;
}
