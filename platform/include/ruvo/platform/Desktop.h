// Desktop services with UTF-16 names: copying files, the trash, the
// clipboard and links.
#pragma once

#include "ruvo/common/WideString.h"

namespace ruvo {

// Copies every file or folder of a CR LF separated list into the folder
// destination (created when missing), overwriting, without dialogs. Links
// are copied as links. True when nothing failed.
bool CopyFilesShell(const WideString& files, const WideString& destination);

// Moves one file or folder to the freedesktop.org Trash, silently. True when
// it is there.
bool RecycleFile(const WideString& fileName);

// Puts a CR LF separated file list on the clipboard as a file drop
// (text/uri-list, the GNOME copied-files form, and the names as text/plain).
// Shows "Can't copy data to clipboard!" when that fails.
bool FilesToClipboard(const WideString& files);
// Puts a text on the clipboard; the same warning on failure.
bool TextToClipboard(const WideString& text);

// The target of a link: a symbolic link's target (made absolute against the
// link's folder) or a ".desktop" link's local URL. Empty on any failure.
WideString ResolveShortcut(const WideString& fileName);

}  // namespace ruvo
