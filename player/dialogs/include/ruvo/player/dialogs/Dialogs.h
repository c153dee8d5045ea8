// Connects the player's dialogs to the main window's commands: options,
// plug-ins, queue manager, bookmarks, search, quick tag editor, address,
// jump to time, send to, track information, about, and the skin, language
// and output device menus.
#pragma once

namespace ruvo {

class TRuvo_Classic;

void InstallPlayerDialogs(TRuvo_Classic& window);

}  // namespace ruvo
