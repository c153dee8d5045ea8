/* Compiled by the test suite for a 32-bit target: the static assertions of
 * the headers then check the documented byte offsets and sizes. */
#include "ruvo_addon.h"
#include "ruvo_codec.h"
#include "ruvo_player.h"

RUVO_STATIC_ASSERT(sizeof(void*) == 4 || sizeof(void*) == 8, "a 32- or 64-bit target");

#include "winamp/ruvo_winamp.h"
/* The published 32-bit sizes of the Winamp records. */
RUVO_CHECK_SIZE(Out_Module, 80, 160);
RUVO_CHECK_OFFSET(In_Module, UsesOutputPlug, 24, 44);
RUVO_CHECK_OFFSET(In_Module, outMod, 148, 288);
RUVO_CHECK_SIZE(winampGeneralPurposePlugin, 28, 56);
RUVO_CHECK_SIZE(winampDSPModule, 32, 64);
