# Internet streams: the ICY metadata de-interleaver with the stream-title
# reader, and the HTTP/ICY header lines.
foreach(name fuzz_icy_meta fuzz_http_headers)
  ruvo_fuzz_target(${name} LIBS ruvo_audio)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/audio/src)
endforeach()
