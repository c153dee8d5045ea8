// Title templates with %-codes, and the duration and size formatters.
#pragma once

#include <cstdint>

#include "ruvo/common/WideString.h"
#include "ruvo/playlist/Address.h"  // IsNetworkAddress
#include "ruvo/playlist/Entry.h"

namespace ruvo {

// One template code: the letters after "%" and the text the options dialog
// shows beside it. The codes are applied in this order.
struct TTemplateCode {
    const char16_t* Code;
    const char16_t* Description;
};
extern const TTemplateCode kTemplateCodes[15];

// Replaces the codes of the template by the entry's values and strips leading
// spaces and "-". An entry without a title gets its file name (no folder, no
// extension) as title first, in the entry itself.
WideString FormatEntry(WideStringView pattern, TRuvoPlaylistEntry& entry);

// "mm:ss", minutes not folded into hours; a positive value below a second
// shows as "00:01".
WideString FormatDuration(int64_t ms);
// "dd:hh:mm:ss" for playlist totals.
WideString FormatLongDuration(int64_t ms);
// "b", "Kb", "Mb" and, when allowed, "Gb" with two decimals.
WideString FormatSize(int64_t bytes, bool allowGigabytes);
// Two digits below 10, else the plain number.
WideString ZeroPad2(int64_t number);

// The file name of a path or address without folder and extension.
WideString FileNameWithoutExt(WideStringView name);

}  // namespace ruvo
