// File names as playlist files store them: relative to the playlist's folder
// or whole, and playlists written on Windows.
#pragma once

#include "ruvo/common/WideString.h"

namespace ruvo {

// A name kept as it is: an address ("scheme://") or a Windows "X:" path. A
// plain ":" is not enough, as Linux file names may contain one.
bool IsVerbatimName(WideStringView name);

// The name to store: as it is with fullPath, else the part after the
// playlist file's folder when the name lies below it (compared exactly).
WideString RelativePath(const WideString& name, const WideString& playlistFile, bool fullPath);

// The name a stored one stands for: "\" turned into "/" for a Windows name;
// shorter than 2 characters gives ""; absolute and verbatim names stay, but a
// Windows name with a drive letter that does not exist here is tried as the
// playlist's folder plus its trailing parts (longest first); a relative one is
// tried below "/" and, when no such file exists there, below the playlist
// file's folder.
WideString ResolvePath(const WideString& stored, const WideString& playlistFile);

}  // namespace ruvo
