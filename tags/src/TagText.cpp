/*
 * Converts tag text between 8-bit and wide strings and reads numbers out of it; TrackOf builds on
 * LeadingNumber and turns its -1 into 0.
 */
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
        // Once n has nine digits the rest are skipped, so it cannot overflow: "1234567890" gives
        // 123456789.
        if (n < 100000000) n = n * 10 + (text[i] - u'0');
    }
    return n;
}

int32_t TrackOf(WideStringView text)
{
    const long n = LeadingNumber(text);
    return n > 0 && n <= INT32_MAX ? int32_t(n) : 0;
}

uint32_t ClampU32(double v)
{
    return v <= 0 ? 0 : v >= double(UINT32_MAX) ? UINT32_MAX : uint32_t(v);
}

}  // namespace ruvo::tags
