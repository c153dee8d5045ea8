# The text layer: string list text and the INI store, each with a
# save-and-reload check.
foreach(name fuzz_stringlist fuzz_inifile)
  ruvo_fuzz_target(${name} LIBS ruvo_common)
endforeach()
