// Text escaped for HTML and XML, shared by the track list and XSPF.
#pragma once

#include "ruvo/common/WideString.h"

namespace ruvo {

// "&", "<", ">" and '"' as entities.
inline WideString MarkupEscape(WideStringView text)
{
    WideString out;
    out.reserve(text.size());
    for (char16_t c : text) {
        const char16_t* entity = c == u'&'   ? u"&amp;"
                                 : c == u'<' ? u"&lt;"
                                 : c == u'>' ? u"&gt;"
                                 : c == u'"' ? u"&quot;"
                                             : nullptr;
        if (entity)
            out += entity;
        else
            out.push_back(c);
    }
    return out;
}

}  // namespace ruvo
