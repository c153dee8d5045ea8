# The equalizer's preset library and stored records.
ruvo_fuzz_target(fuzz_eq_presets LIBS ruvo_playback)
