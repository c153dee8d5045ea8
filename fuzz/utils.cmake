# The utilities program's command lines, which other programs send it.
ruvo_fuzz_target(fuzz_utils_commands LIBS ruvo_utils_core)

# The encoders' packed settings, read back from the configuration.
if(TARGET ruvo_utils_encoders)
  ruvo_fuzz_target(fuzz_encoder_settings LIBS ruvo_utils_encoders)
endif()

# The conversion outputs' names, made from the sources' tags.
ruvo_fuzz_target(fuzz_output_names LIBS ruvo_utils_core)
