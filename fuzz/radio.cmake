# Internet radio: the station header lines and the first address of a
# downloaded station playlist.
ruvo_fuzz_target(fuzz_radio LIBS ruvo_playback)
