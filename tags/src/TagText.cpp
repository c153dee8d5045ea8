#include "TagText.h"

#include "ruvo/common/Unicode.h"

namespace ruvo::tags {

WideString TagTextToWide(std::string_view bytes)
{
    return CodePageToWide(bytes, TagCodePage());
}

std::string WideToTagText(WideStringView text)
{
    return WideToCodePage(text, TagCodePage());
}

long LeadingNumber(WideStringView text)
{
    size_t i = 0;
    while (i < text.size() && text[i] == u' ') ++i;
    if (i >= text.size() || text[i] < u'0' || text[i] > u'9') return -1;
    long n = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        if (n < 100000000) n = n * 10 + (text[i] - u'0');
    }
    return n;
}

}  // namespace ruvo::tags
