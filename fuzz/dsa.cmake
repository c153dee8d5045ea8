# ruvo_dsa's decoder: FFmpeg over any file the host hands it.
if(TARGET ruvo_dsa_core)
  ruvo_fuzz_target(fuzz_dsa_decoder LIBS ruvo_dsa_core)
endif()
