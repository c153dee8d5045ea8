# The playlist file readers (PLC, PLA, M3U, PLS), each with a write-and-reread
# check.
foreach(name fuzz_plc fuzz_pla fuzz_m3u fuzz_pls)
  ruvo_fuzz_target(${name} LIBS ruvo_playlist)
endforeach()
