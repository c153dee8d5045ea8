// The name of an X keysym ("k", "F5", "XF86AudioPlay"), kept apart because
// Xlib's header defines macros that clash with Qt's names.
#pragma once

#include <cstdint>

namespace ruvo {

// Null for a keysym without a name.
const char* KeysymName(uint32_t keysym);

}  // namespace ruvo
