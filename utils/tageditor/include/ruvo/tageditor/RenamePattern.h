// The rename pattern language of the tag editor: codes replaced by tag
// values, the case modes, and the default presets.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ruvo/common/WideString.h"
#include "ruvo/tags/FullInfo.h"

namespace ruvo {

// The case box: 0 as written, 1 each word capitalised, 2 first letter
// capitalised, 3 upper case, 4 lower case.
enum TCaseMode { cmAsIs = 0, cmWords = 1, cmFirst = 2, cmUpper = 3, cmLower = 4 };
WideString ApplyCaseMode(const WideString& text, int mode);

// The new name of a file, relative to the target folder, with "/" between
// folder levels: "%1" artist, "%2" the number in the run, "%3" the track (or
// the number), "%T" title, "%A" album, "%Y" year, "%G" genre, "%C" comment,
// "%F" the present name; codes ignore case. A "\" or "/" in the pattern
// starts a sub-folder; values lose both (and "<>*:?|"), so a tag never adds
// a folder level. The present name (without folder) when no tag text went
// in, or a folder level would be empty or only dots.
WideString BuildName(const WideString& pattern, const WideString& fileName, const TFullInfo& info,
                     int caseMode, int number);

// The presets a new configuration starts with, and those restored when the last one is deleted.
const std::vector<WideString>& DefaultRenamePresets();

// The pattern presets of the pattern box: a pattern is added only when it
// is not one yet, deleted only when it is; deleting the last one restores
// the defaults. Stored as 8-bit lines separated by CR LF.
class TRenamePresets {
public:
    TRenamePresets() : Items(DefaultRenamePresets()) {}
    std::vector<WideString> Items;

    bool Contains(const WideString& pattern) const;
    bool CanAdd(const WideString& pattern) const { return !pattern.empty() && !Contains(pattern); }
    bool CanDelete(const WideString& pattern) const { return Contains(pattern); }
    void Add(const WideString& pattern);
    void Delete(const WideString& pattern);

    std::string ToText() const;
    // An empty text (or one of empty lines) gives the defaults.
    void FromText(std::string_view text);
};

}  // namespace ruvo
