# Internet streams: the ICY metadata de-interleaver with the stream-title
# reader, and the HTTP/ICY header lines.
foreach(name fuzz_icy_meta fuzz_http_headers)
  ruvo_fuzz_target(${name} LIBS ruvo_audio)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/audio/src)
endforeach()
# The internet-stream decoder fed through the ICY de-interleaver, as a
# station's body reaches it.
ruvo_fuzz_target(fuzz_url_decoder LIBS ruvo_audio)
target_include_directories(fuzz_url_decoder PRIVATE ${CMAKE_SOURCE_DIR}/audio/src)
