# The tag editor's rename journal, which an undo reads back.
if(TARGET ruvo_tageditor_core)
  ruvo_fuzz_target(fuzz_rename_journal LIBS ruvo_tageditor_core)
endif()

# The rename patterns typed by the user, filled with the files' tag values,
# and the pattern presets read back from the configuration.
if(TARGET ruvo_tageditor_core)
  ruvo_fuzz_target(fuzz_rename_pattern LIBS ruvo_tageditor_core)
  ruvo_fuzz_target(fuzz_rename_presets LIBS ruvo_tageditor_core)
endif()
