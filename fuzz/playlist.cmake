# The playlist file readers (PLC, PLA, M3U, PLS, XSPF), each with a
# write-and-reread check.
foreach(name fuzz_plc fuzz_pla fuzz_m3u fuzz_pls fuzz_xspf)
  ruvo_fuzz_target(${name} LIBS ruvo_playlist)
endforeach()
