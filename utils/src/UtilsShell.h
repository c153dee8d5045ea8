// Small services the child windows of the utilities program share: the
// folder shown first by their file dialogs, what a path given to the
// converter is, the report window, and the frame's about box.
#pragma once

#include "ruvo/common/WideString.h"

class QWidget;

namespace ruvo {

class TRuvoPluginManager;

// The folder every open and save dialog starts in; set from the folder of
// the file chosen last.
WideString LastDir();
void SetLastDir(const WideString& folder);

// 1 an existing folder, 0 a file of a decodable extension (inputs: the
// SupportedInputs list), 2 a playlist (kPlaylistMasks), 3
// anything else. A .desktop link or a symbolic link is replaced by its
// target first.
int ClassifyPath(const WideString& path, const WideString& inputs);

// The save dialog's filter of the playlist formats the writer knows:
// "PLC - Playlist|*.PLC|PLS - Playlist|*.PLS|...".
WideString PlaylistSaveFilter();
// Writes the files as the playlist: the name gets the extension of the
// filter entry chosen (1-based), LastDir becomes its folder. False when it
// could not be written (an old file stays).
bool WriteListAsPlaylist(const TWideStrArr& files, WideString fileName, int filterIndex);
// Asks for the name in a save dialog starting in LastDir, then writes; a
// cancelled dialog writes nothing.
bool SaveListAsPlaylist(QWidget* parent, const TWideStrArr& files);

// A modal window "Report" with the text in a read-only box and an "Ok"
// button, after a warning beep.
void ShowReport(QWidget* parent, const WideString& text);

void ShowAbout(QWidget* parent);

}  // namespace ruvo
