/* A library that exports the entry names of player and add-on plug-ins as
 * data, not functions: calling either would jump into its bytes. The host
 * must see no plug-in in it. */
#define EXPORT __attribute__((visibility("default")))

EXPORT const unsigned char RUVO_QueryPlayer[64] = {0};
EXPORT const unsigned char RUVO_QueryAddon[64] = {0};
EXPORT const unsigned char winampGetGeneralPurposePlugin[64] = {0};
