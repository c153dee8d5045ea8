// A folder scan by extension mask list.
#pragma once

#include <functional>
#include <utility>

#include "ruvo/common/StringList.h"
#include "ruvo/common/WideString.h"

namespace ruvo {

class TRuvoSearch {
public:
    using FoundEvent = std::function<void(TRuvoSearch& search, const WideString& fileName)>;

    explicit TRuvoSearch(FoundEvent onFound = {}) : OnFound(std::move(onFound)) {}

    // Clears Results, sets Active and scans Folder: every file (names
    // beginning with "." skipped) whose extension is in Masks, ignoring case,
    // goes to OnFound when set, else to Results. With recursive, sub-folders
    // follow, but never through a symbolic link. Clearing Active (from
    // OnFound or the message hook) stops the scan.
    void Start(bool recursive);

    WideString Masks;  // "*.mp3;*.ogg;"
    bool Active = false;
    FoundEvent OnFound;
    WideString Folder;  // a "/" is added when missing
    bool Recursive = false;
    TRuvoStringListW Results;

private:
    void Scan(const WideString& folder);
};

// Called once per scanned folder so a window can handle pending events while
// a long scan runs (a Stop button clears Active). The window layer sets it;
// an empty function (the default) does nothing.
void SetSearchMessageHook(std::function<void()> hook);

}  // namespace ruvo
