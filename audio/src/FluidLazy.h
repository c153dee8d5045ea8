// FluidSynth's functions, opened at their first use (LazyLibrary.h). Include
// after FluidSynth's own headers.
#pragma once
#include <fluidsynth.h>

// Replaces the listed FluidSynth names with macros that fetch the function's address when a call
// is first reached, so the calling code reads like ordinary FluidSynth code. The real declarations
// have to be seen first, because the macros take each function's type from them.
static_assert(FLUIDSYNTH_VERSION_MAJOR == 2, "FluidSynth 2 is libfluidsynth.so.3");
#include "LazyLibrary.h"

// The soname is fixed to the major version asserted above, since the declared types are used to
// call whatever this library holds.
#define RUVO_FLUID(fn) RUVO_LAZY(fn, "libfluidsynth.so.3")

#define delete_fluid_player RUVO_FLUID(delete_fluid_player)
#define delete_fluid_settings RUVO_FLUID(delete_fluid_settings)
#define delete_fluid_synth RUVO_FLUID(delete_fluid_synth)
#define fluid_player_add_mem RUVO_FLUID(fluid_player_add_mem)
#define fluid_player_play RUVO_FLUID(fluid_player_play)
#define fluid_player_seek RUVO_FLUID(fluid_player_seek)
#define fluid_set_log_function RUVO_FLUID(fluid_set_log_function)
#define fluid_settings_setint RUVO_FLUID(fluid_settings_setint)
#define fluid_settings_setnum RUVO_FLUID(fluid_settings_setnum)
#define fluid_settings_setstr RUVO_FLUID(fluid_settings_setstr)
#define fluid_synth_all_sounds_off RUVO_FLUID(fluid_synth_all_sounds_off)
#define fluid_synth_sfload RUVO_FLUID(fluid_synth_sfload)
#define fluid_synth_sfunload RUVO_FLUID(fluid_synth_sfunload)
#define fluid_synth_write_float RUVO_FLUID(fluid_synth_write_float)
#define new_fluid_player RUVO_FLUID(new_fluid_player)
#define new_fluid_settings RUVO_FLUID(new_fluid_settings)
#define new_fluid_synth RUVO_FLUID(new_fluid_synth)
