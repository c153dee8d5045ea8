// Copying the playlist's selected files into a folder (the command
// `SelOutDir`): each file goes to a temporary file in the target folder and
// is renamed over its name only when complete, so a failed or cancelled copy
// never leaves a cut file or loses the one that was there.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "ruvo/common/WideString.h"

namespace ruvo {

enum class TOverwrite { Yes, YesToAll, No, NoToAll, Cancel };

struct TCopyHooks {
    // A file of that name is in the folder already.
    std::function<TOverwrite(const WideString& target)> AskOverwrite;
    // Bytes copied of all; false cancels.
    std::function<bool(int64_t done, int64_t total)> Progress;
};

struct TCopyResult {
    int Copied = 0, Skipped = 0, Failed = 0;
    bool Cancelled = false;
};

TCopyResult CopyToFolder(const std::vector<WideString>& files, const WideString& folder,
                         const TCopyHooks& hooks);

}  // namespace ruvo
