// Reads the lines of a text file from a stream a block at a time, with the
// string list's rules (UTF-16 LE after FF FE, else the system code page;
// breaks at CR, LF and U+2028, blank runs after a break skipped), so a big
// playlist is never held twice in memory.
#pragma once

#include <functional>

#include "ruvo/common/Stream.h"
#include "ruvo/common/WideString.h"

namespace ruvo {

void ForEachTextLine(TRuvoStream& stream, const std::function<void(WideString& line)>& onLine);

}  // namespace ruvo
