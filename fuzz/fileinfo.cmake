# The file information readers: WAV and Monkey's Audio headers, the content check, the MPEG frame scan.
foreach(name fuzz_wavinfo fuzz_apeinfo fuzz_file_format)
  ruvo_fuzz_target(${name} LIBS ruvo_tags)
endforeach()
ruvo_fuzz_target(fuzz_mpegscan LIBS ruvo_audio)
target_include_directories(fuzz_mpegscan PRIVATE ${CMAKE_SOURCE_DIR}/audio/src)
