/* Compiled by the test suite for a 32-bit target: the static assertions of
 * the headers then check the documented byte offsets and sizes. */
#include "ruvo_addon.h"
#include "ruvo_codec.h"
#include "ruvo_player.h"

RUVO_STATIC_ASSERT(sizeof(void*) == 4 || sizeof(void*) == 8, "a 32- or 64-bit target");
