# The utilities program's command lines, which other programs send it.
ruvo_fuzz_target(fuzz_utils_commands LIBS ruvo_utils_core)
