# The Ogg Vorbis, FLAC and ASF (WMA) tag readers, each with a write-and-reread check, and the picture bodies.
foreach(name fuzz_ogg fuzz_flac fuzz_asf fuzz_pictures)
  ruvo_fuzz_target(${name} LIBS ruvo_tags)
endforeach()
