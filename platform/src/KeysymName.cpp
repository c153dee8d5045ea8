/*
 * Asks Xlib for a keysym's name; callers must not free it.
 */
#include "KeysymName.h"

#include <X11/Xlib.h>

namespace ruvo {

const char* KeysymName(uint32_t keysym)
{
    return XKeysymToString(KeySym(keysym));
}

}  // namespace ruvo
