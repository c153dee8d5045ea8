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
        switch (c) {
            case u'&':
                out += u"&amp;";
                break;
            case u'<':
                out += u"&lt;";
                break;
            case u'>':
                out += u"&gt;";
                break;
            case u'"':
                out += u"&quot;";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

}  // namespace ruvo
