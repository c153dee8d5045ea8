// The player's side of the add-on control interface, the Winamp emulation
// and the remote control: the host they reach the main window through, and
// the objects that live from before the plug-ins load until the window goes.
#pragma once

#include <memory>

namespace ruvo {

class TRuvo_Classic;

// Made before the window loads its plug-ins (RunPlayer's set-up step): the
// control object, the emulation window, the remote block and socket, the
// hooks of the plug-in host and the engine's notices. Freed with the window.
void StartAddons(TRuvo_Classic& window);

}  // namespace ruvo
