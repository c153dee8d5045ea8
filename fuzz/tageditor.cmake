# The tag editor's rename journal, which an undo reads back.
if(TARGET ruvo_tageditor_core)
  ruvo_fuzz_target(fuzz_rename_journal LIBS ruvo_tageditor_core)
endif()
