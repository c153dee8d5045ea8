// Rename patterns (typed by the user) filled with tag values (from the
// files): a new name never leaves the target folder, has no empty or
// dots-only level and none of the characters a name may not hold.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ruvo/common/Unicode.h"
#include "ruvo/tageditor/RenamePattern.h"

namespace {

// The next field of the input, up to a NUL byte.
ruvo::WideString Field(std::string_view& text)
{
    const size_t end = text.find('\0');
    const std::string_view field = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return ruvo::Utf8ToWide(field);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 4096) return 0;
    const int caseMode = data[0] % 6;
    const int number = data[1];
    std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
    const ruvo::WideString pattern = Field(text);
    const ruvo::WideString fileName = u"/music/" + Field(text);
    ruvo::TFullInfo info;
    for (ruvo::WideString* v :
         {&info.Artist, &info.Title, &info.Album, &info.Year, &info.Genre, &info.Comment})
        *v = Field(text);
    info.Numbers.Track = static_cast<int8_t>(number ^ 0x55);

    const ruvo::WideString name = ruvo::BuildName(pattern, fileName, info, caseMode, number);
    const ruvo::WideString present = fileName.substr(fileName.find_last_of(u'/') + 1);
    if (name == present) return 0;
    // The new name keeps the present one's extension, whatever it holds.
    const size_t dot = present.find_last_of(u'.');
    const size_t extension = dot == ruvo::WideString::npos || dot == 0 ? 0 : present.size() - dot;
    if (name.size() <= extension ||
        (extension && name.compare(name.size() - extension, extension, present, dot) != 0))
        std::abort();
    const std::u16string_view made = std::u16string_view(name).substr(0, name.size() - extension);
    if (made.front() == u'/') std::abort();
    if (made.find_first_of(std::u16string_view(u"\\<>*:?|\0", 8)) != std::u16string_view::npos) std::abort();
    for (size_t from = 0; from <= made.size();) {
        size_t end = made.find(u'/', from);
        if (end == std::u16string_view::npos) end = made.size();
        const std::u16string_view level = made.substr(from, end - from);
        if (level.find_first_not_of(u'.') == std::u16string_view::npos) std::abort();
        from = end + 1;
    }
    return 0;
}
