# The MIDI file tempo-map reader, and tracker module loading through
# libopenmpt (with a short render).
foreach(name fuzz_midi_tempo fuzz_module_load)
  ruvo_fuzz_target(${name} LIBS ruvo_audio)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/audio/src)
endforeach()
