# The typed configuration settings and the stored hotkey table, with a
# save-and-reload check.
ruvo_fuzz_target(fuzz_settings LIBS ruvo_common)
